{{/* What the servers and the proxy's two components have in common. Takes the root context. */}}
{{- define "corvel-mysql.component" -}}
componentDef: corvel-mysql
serviceVersion: {{ .Values.version | quote }}
{{- if and .Values.proxyEnabled (eq .Values.etcd.mode "serviceRef") }}
{{ include "corvel-mysql.etcdRef" .Values.etcd.serviceRef }}
{{- end }}
{{- end }}

{{/* The reference to an etcd outside this cluster. Takes .Values.etcd.serviceRef. */}}
{{- define "corvel-mysql.etcdRef" -}}
{{- $selector := dict "cluster" .cluster.name "service" (pick .cluster "component" "service" "port") }}
{{- include "radaz.serviceRef" (dict
      "name" "etcd" "namespace" .namespace "selector" $selector "descriptor" .serviceDescriptor
      "flags" "--etcd.service-ref.cluster.name and --etcd.service-ref.service-descriptor") }}
{{- end }}
