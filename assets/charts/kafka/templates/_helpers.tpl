{{/* Brokers, with or without the role of a controller. Takes the root context. */}}
{{- define "kafka.brokers" -}}
{{ include "kafka.server" . }}
{{- $mechanisms := include "kafka.saslMechanisms" .Values }}
env:
  {{- include "kafka.heap" (dict "options" .Values.brokerHeap "memory" .Values.memory) | nindent 2 }}
  {{- with $mechanisms }}
  - name: KAFKA_SASL_ENABLED_MECHANISMS
    value: {{ . }}
  {{- end }}
  {{- if .Values.fixedPodIPEnabled }}
  - name: KAFKA_ADVERTISE_POD_IP
    value: "true"
  {{- end }}
{{- if .Values.storageEnable }}
volumeClaimTemplates:
  {{- include "radaz.volumeClaim" (dict "name" "data" "size" .Values.storage "class" .Values.storageClass) | nindent 2 }}
  {{- include "kafka.metadataClaim" .Values | nindent 2 }}
{{- end }}
{{- if .Values.nodePortEnabled }}
{{ include "radaz.nodePorts" "advertised-listener" }}
{{- end }}
{{- if $mechanisms }}
{{- include "kafka.accounts" . }}
{{- end }}
{{- end }}

{{/* Controllers that run apart. They hold no messages and see no clients. Takes the root context. */}}
{{- define "kafka.controllers" -}}
{{ include "kafka.server" . }}
env:
  {{- include "kafka.heap" (dict "options" .Values.controllerHeap "memory" .Values.memory) | nindent 2 }}
{{- if .Values.storageEnable }}
volumeClaimTemplates:
  {{- include "kafka.metadataClaim" .Values | nindent 2 }}
{{- end }}
{{- end }}

{{/* What both have in common. Takes the root context. */}}
{{- define "kafka.server" -}}
serviceVersion: {{ .Values.version | quote }}
{{ include "radaz.exporter" . }}
{{ include "radaz.resources" .Values }}
{{- end }}

{{/*
An item of env. Kafka's own default heap of 1G would not fit a small container, and would waste a large one;
half of the memory leaves the rest to the page cache. Takes `options` and `memory` in Gi.
*/}}
{{- define "kafka.heap" -}}
{{- $half := mulf .memory 512 | int -}}
- name: KAFKA_HEAP_OPTS
  value: {{ .options | default (printf "-Xms%dm -Xmx%dm" $half $half) | quote }}
{{- end }}

{{/* Takes .Values. */}}
{{- define "kafka.metadataClaim" -}}
{{ include "radaz.volumeClaim" (dict "name" "metadata" "size" .metaStorage "class" .metaStorageClass) }}
{{- end }}

{{/* The enabled mechanisms, separated by commas; empty without SASL. Takes .Values. */}}
{{- define "kafka.saslMechanisms" -}}
{{ list (ternary "PLAIN" "" .saslEnable) (ternary .sasl.scramMechanism "" .saslScramEnable) | compact | join "," }}
{{- end }}

{{/* The SASL accounts whose passwords the user brings, beginning on a new line. Takes the root context. */}}
{{- define "kafka.accounts" -}}
{{- $sasl := .Values.sasl }}
{{- if or $sasl.adminSecretName $sasl.clientSecretName }}
systemAccounts:
  {{- range $account, $secret := dict "admin" $sasl.adminSecretName "client" $sasl.clientSecretName }}
  {{- if $secret }}
  {{- include "radaz.account" (dict
        "root" $ "account" $account "secret" $secret "namespace" $sasl.secretNamespace) | nindent 2 }}
  {{- end }}
  {{- end }}
{{- end }}
{{- end }}

{{/* The exporter idles between scrapes, so it requests less than it may use. Takes .Values.monitor. */}}
{{- define "kafka.exporter" -}}
{{- if or (gt (float64 .request.cpu) (float64 .limit.cpu)) (gt (float64 .request.memory) (float64 .limit.memory)) }}
{{- fail "--monitor.request.cpu and --monitor.request.memory must not exceed their limits" }}
{{- end -}}
replicas: {{ .replicas }}
resources:
  requests:
    {{- include "radaz.quantities" .request | nindent 4 }}
  limits:
    {{- include "radaz.quantities" .limit | nindent 4 }}
{{- end }}
