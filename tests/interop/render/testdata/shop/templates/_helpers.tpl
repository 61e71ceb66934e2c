{{- define "db.owner" }}shop{{ end }}
{{- define "common.name" }} {{ end }}
