{{/*
The pieces of a component's spec.

A chart writes `componentDef` itself, as a prefix such as "postgresql-15": the platform takes the newest
definition that begins with it and offers the component's `serviceVersion`.
*/}}

{{/* Takes the root context. */}}
{{- define "radaz.exporter" -}}
disableExporter: {{ .Values.extra.disableExporter }}
{{- end }}

{{/* A resource list. Takes `cpu` in cores and `memory` in Gi. */}}
{{- define "radaz.quantities" -}}
cpu: {{ .cpu | quote }}
memory: {{ .memory }}Gi
{{- end }}

{{/*
Requests equal limits, so that a database is the last to be evicted from a node under pressure.
Takes `cpu` and `memory`.
*/}}
{{- define "radaz.resources" -}}
resources:
  requests:
    {{- include "radaz.quantities" . | nindent 4 }}
  limits:
    {{- include "radaz.quantities" . | nindent 4 }}
{{- end }}

{{/*
An item of volumeClaimTemplates. Takes `name`, `size` in Gi and `class`. An empty class is left out, since to
Kubernetes "" means no class at all and not the default one.
*/}}
{{- define "radaz.volumeClaim" -}}
- name: {{ .name }}
  spec:
    accessModes:
      - ReadWriteOnce
    {{- with .class }}
    storageClassName: {{ . | quote }}
    {{- end }}
    resources:
      requests:
        storage: {{ .size }}Gi
{{- end }}

{{/* The resources and the one volume of a server. Takes `cpu`, `memory`, `storage` and `storageClassName`. */}}
{{- define "radaz.server" -}}
{{ include "radaz.resources" . }}
volumeClaimTemplates:
  {{- include "radaz.volumeClaim" (dict "name" "data" "size" .storage "class" .storageClassName) | nindent 2 }}
{{- end }}

{{/*
Gives every pod a node port of its own, for engines whose clients talk to each instance directly.
Takes the name that the service has in the component's definition.
*/}}
{{- define "radaz.nodePorts" -}}
services:
  - name: {{ . }}
    serviceType: NodePort
    podService: true
{{- end }}

{{/*
An item of systemAccounts whose password comes from a Secret that exists, so that no password is ever a value.
Takes `account`, `secret`, `namespace` (empty for the cluster's own) and `root`, the root context.
*/}}
{{- define "radaz.account" -}}
- name: {{ .account }}
  secretRef:
    name: {{ .secret | quote }}
    namespace: {{ .namespace | default .root.Release.Namespace | quote }}
{{- end }}

{{/*
The serviceRefs of a component that needs one service from outside its cluster. Takes `name` (as the
component's definition declares it), `namespace` (empty for the cluster's own), and either `descriptor` or
`selector`, whose `cluster` is not empty. `flags` names those two for the user.
*/}}
{{- define "radaz.serviceRef" -}}
{{- if eq (empty .selector.cluster) (empty .descriptor) }}
{{- fail (printf "the cluster needs an existing %s: give exactly one of %s" .name .flags) }}
{{- end -}}
serviceRefs:
  - name: {{ .name }}
    {{- with .namespace }}
    namespace: {{ . | quote }}
    {{- end }}
    {{- if .descriptor }}
    serviceDescriptor: {{ .descriptor | quote }}
    {{- else }}
    clusterServiceSelector:
      {{- toYaml .selector | nindent 6 }}
    {{- end }}
{{- end }}
