#!/usr/bin/env bash
# Fails when a layer includes a header of a layer that it does not use. Each line of the given file
# names a folder, followed by the folders beneath it.
status=0
while read -r folder beneath; do
  [[ -d $folder ]] || continue
  allowed="$folder${beneath:+ $beneath}"
  grep -rnE '^#include "' "$folder" | grep -vE "#include \"(${allowed// /|})/" && status=1
done <"$1"
exit $status
