#!/usr/bin/env bash
# Validates data against CUE schemas of 500 and of 5,000 fields, each a disjunction, and fails when the
# larger takes more than 15 times as long.
#
# usage: bench/cue_scaling.sh [CUE-EXPORT]
set -euo pipefail

tool=${1:-$(dirname "$(readlink -f "$0")")/../build/release/bin/cue-export}
work=$(mktemp -d)
trap 'rm -r "$work"' EXIT

# A schema of that many fields, and a value for every one of them.
generate() {
  awk -v count="$1" 'BEGIN {
    type[0] = "int & >=1 & <=65535 | *3306";                     value[0] = "5432"
    type[1] = "string & \"ON\" | \"OFF\" | \"AUTO\" | *\"OFF\""; value[1] = "\"AUTO\""
    type[2] = "float & >=0 & <=1 | *0.5";                        value[2] = "0.25"
    type[3] = "string & =~\"^[a-z]+$\" | *\"\"";                 value[3] = "\"name\""
    print "#Parameters: {"
    for (i = 0; i < count; i++) printf "\t// Setting %d.\n\tsetting_%d?: %s\n", i, i, type[i % 4]
    print "}\nconfiguration: #Parameters & {"
    for (i = 0; i < count; i++) printf "\tsetting_%d: %s\n", i, value[i % 4]
    print "}"
  }'
}

generate 500 >"$work/500.cue"
generate 5000 >"$work/5000.cue"
hyperfine --shell=none --warmup 3 --export-csv "$work/times.csv" \
  --command-name '500 fields' "'$tool' $work/500.cue" \
  --command-name '5000 fields' "'$tool' $work/5000.cue"

# The fourth column is the median.
awk -F, 'NR == 2 { small = $4 } NR == 3 { ratio = $4 / small }
  END { printf "Ten times the fields take %.1f times as long (limit: 15).\n", ratio; exit ratio > 15 }' "$work/times.csv"
