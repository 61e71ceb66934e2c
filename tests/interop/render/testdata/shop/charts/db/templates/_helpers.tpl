{{- define "db.owner" }}nobody{{ end }}
