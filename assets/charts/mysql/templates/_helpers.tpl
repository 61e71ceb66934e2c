{{/* The reference to the Orchestrator with which the servers register. Takes .Values.orchestrator. */}}
{{- define "mysql.orchestrator" -}}
{{- $selector := dict
      "cluster" .clusterName
      "service" (dict "component" "orchestrator" "service" "orchestrator")
      "credential" (dict "component" "orchestrator" "name" "orchestrator") }}
{{- include "radaz.serviceRef" (dict
      "name" "orchestrator" "namespace" .namespace "selector" $selector "descriptor" .serviceDescriptor
      "flags" "--orchestrator.cluster-name and --orchestrator.service-descriptor") }}
{{- end }}
