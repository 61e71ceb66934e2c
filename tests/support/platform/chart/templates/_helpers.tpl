{{- define "dorvane.selector" -}}
app.kubernetes.io/name: dorvane
app.kubernetes.io/instance: {{ .Release.Name }}
{{- end }}

{{- define "dorvane.labels" -}}
{{ include "dorvane.selector" . }}
app.kubernetes.io/version: {{ .Chart.AppVersion | quote }}
{{- end }}

{{- define "dorvane.globalMetadata" -}}
labels: {{- include "dorvane.labels" . | nindent 2 }}
{{- if .Values.keepGlobalResources }}
annotations:
  helm.sh/resource-policy: keep
{{- end }}
{{- end }}
