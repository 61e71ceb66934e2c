#!/bin/bash
# Times render-chart against `helm template`: on the starter chart, and on an umbrella of thirty sub-charts that
# lean on tpl, merge and toYaml as large public charts do. Needs hyperfine, the peers and a release build.
set -euo pipefail

build=$(realpath "$(dirname "$0")/../build")
helm=$build/peers/helm
ours=$build/release/bin/render-chart
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$helm" create starter > /dev/null
"$helm" create umbrella > /dev/null
for number in $(seq 30); do
  part=umbrella/charts/part$number
  "$helm" create "$part" > /dev/null
  for setting in $(seq 60); do
    echo "setting$setting: {host: '{{ .Release.Name }}-$setting', port: $setting, tags: [a, b]}"
  done >> "$part/values.yaml"
  cat > "$part/templates/settings.yaml" <<'END'
kind: ConfigMap
data:
{{- range $name, $setting := .Values }}
{{- if hasPrefix "setting" $name }}
  {{- $labels := include (print $.Chart.Name ".labels") $ | fromYaml }}
  {{ $name }}: |
    {{- tpl (toYaml $setting) $ | fromYaml | merge $labels | toYaml | nindent 4 }}
{{- end }}
{{- end }}
END
done

for chart in starter umbrella; do
  cmp <("$helm" template web $chart) <("$ours" web $chart)
  hyperfine --shell=none --warmup 2 --runs 10 -n "render-chart $chart" "$ours web $chart" \
    -n "helm template $chart" "$helm template web $chart"
done
