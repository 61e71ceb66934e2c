{{/*
The head of a Cluster, named after the release. It ends within `metadata`, so a chart may add annotations.
Takes the root context.
*/}}
{{- define "radaz.header" -}}
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata:
  name: {{ .Release.Name | quote }}
  namespace: {{ .Release.Namespace | quote }}
  labels:
    app.kubernetes.io/instance: {{ .Release.Name | quote }}
    helm.sh/chart: {{ .Chart.Name }}-{{ .Chart.Version }}
{{- end }}

{{/* A line of the Cluster's spec. Takes the root context. */}}
{{- define "radaz.terminationPolicy" -}}
terminationPolicy: {{ .Values.extra.terminationPolicy }}
{{- end }}

{{/*
Refuses several replicas in the standalone mode, rather than make fewer than were asked for.
Takes `values` (with `mode` and `replicas`) and `instead`, the mode to suggest.
*/}}
{{- define "radaz.checkStandalone" -}}
{{- if and (eq .values.mode "standalone") (gt (int .values.replicas) 1) }}
{{- fail (printf "the standalone mode has one server; for %d, use --mode %s" (int .values.replicas) .instead) }}
{{- end }}
{{- end }}
