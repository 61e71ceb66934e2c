kind: ConfigMap
data:
{{- range $name, $setting := .Values }}
{{- if hasPrefix "setting" $name }}
  {{- $labels := include (print $.Chart.Name ".labels") $ | fromYaml }}
  {{ $name }}: |
    {{- tpl (toYaml $setting) $ | fromYaml | merge $labels | toYaml | nindent 4 }}
{{- end }}
{{- end }}
