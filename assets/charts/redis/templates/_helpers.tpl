{{/* The servers of a component or of a shard. Takes the root context. */}}
{{- define "redis.servers" -}}
serviceVersion: {{ .Values.version | quote }}
replicas: {{ .Values.replicas }}
{{ include "radaz.exporter" . }}
{{ include "radaz.server" .Values }}
{{- include "redis.access" (dict "root" . "values" .Values "service" "redis-advertised") }}
{{- end }}

{{/* The sentinels, which by default follow the servers in version and storage class. Takes the root context. */}}
{{- define "redis.sentinels" -}}
{{- $sentinel := .Values.sentinel }}
{{- $version := $sentinel.version | default .Values.version }}
{{- $class := $sentinel.storageClassName | default .Values.storageClassName -}}
componentDef: redis-sentinel-{{ (semver $version).Major }}
serviceVersion: {{ $version | quote }}
replicas: {{ $sentinel.replicas }}
{{ include "radaz.server" (merge (dict "storageClassName" $class) $sentinel) }}
{{- include "redis.access" (dict "root" . "values" $sentinel "service" "sentinel-advertised") }}
{{- end }}

{{/*
How clients get in; each piece begins a new line. Takes `root`, `service` and `values` (with `customSecretName`
and `customSecretNamespace`).
*/}}
{{- define "redis.access" -}}
{{- if .root.Values.nodePortEnabled }}
{{ include "radaz.nodePorts" .service }}
{{- end }}
{{- if .values.customSecretName }}
systemAccounts:
  {{- include "radaz.account" (dict
        "root" .root "account" "default"
        "secret" .values.customSecretName "namespace" .values.customSecretNamespace) | nindent 2 }}
{{- end }}
{{- end }}
