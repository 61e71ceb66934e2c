# Measuring commands and reporting the figures against their budgets. Sourced by bench/run.

fail() {
  echo "bench: $*" >&2
  exit 1
}

# measure ours|peer RUNS COMMAND...
#
# Keeps the output in SIDE.out, and in SIDE.figures the best time, which other work on the machine disturbs
# least, the mean CPU time (both in ms) and the peak memory (in MiB). The first run gives the output and the
# memory, and fills any cache that the command has.
measure() {
  local side=$1 runs=$2
  shift 2
  command time --format %M --output peak "$@" >"$side.out" || fail "$* failed"
  hyperfine --shell=none --style none --runs "$runs" --export-csv times.csv --command-name "$side" "$*" \
    2>hyperfine.log || fail "$(<hyperfine.log)"
  awk -F, -v peak="$(<peak)" 'NR == 2 { print $7 * 1000, ($5 + $6) * 1000, peak / 1024 }' times.csv \
    >"$side.figures"
}

seconds_of() {
  command time --format %e --output seconds "$@" &>command.log || fail "$(tail command.log)"
  cat seconds
}

# The machine's load average over the last minute. Other work on it slows both sides, but rarely by the same share.
load() { cut -d ' ' -f 1 /proc/loadavg; }

# compare WORK PEER 'time=RATIO cpu=RATIO memory=RATIO'
#
# Adds a row for the latest measurements of both sides. Any of the budgets may be left out.
compare() {
  paste ours.figures peer.figures | awk -v work="$1" -v peer="$2" -v budgets="$3" -v load="$(load)" '{
    for (count = split(budgets, words, /[ =]/); count > 0; count -= 2) budget[words[count - 1]] = words[count]
    split("time cpu memory", names)
    for (i = 1; i <= 3; i++) {
      ratio = $i / $(i + 3)
      cell[i] = sprintf("%.2f", ratio)
      if (!(names[i] in budget)) continue
      cell[i] = cell[i] " (" budget[names[i]] ")"
      if (ratio > budget[names[i]] + 0) over = "OVER"
    }
    printf "%s|%s|%s|%s|%s|%.1f / %.1f|%.0f / %.0f|%s|%s\n", work, peer, cell[1], cell[2], cell[3], $1, $4, $3, $6,
      load, over ? over : "ok"
  }' >>ratios
}

# limit WHAT FIGURE BUDGET
limit() {
  awk -v what="$1" -v figure="$2" -v budget="$3" -v load="$(load)" 'BEGIN {
    printf "%s|%s (%s)|%s|%s\n", what, figure, budget, load, (figure + 0 > budget + 0 ? "OVER" : "ok")
  }' >>limits
}

# print_table FILE HEADER: aligns the cells, which are separated by "|".
print_table() {
  [[ -s $1 ]] || return 0
  echo
  cat <(echo "$2") "$1" | awk -F'|' '
    { rows[NR] = $0; for (i = 1; i <= NF; i++) if (length($i) > width[i]) width[i] = length($i) }
    END {
      for (row = 1; row <= NR; row++) {
        count = split(rows[row], cells)
        for (i = 1; i < count; i++) printf "%-" width[i] "s  ", cells[i]
        print cells[count]
      }
    }'
}

# Fails when a figure is over its budget.
report() {
  print_table ratios 'WORK|BESIDE|TIME|CPU|MEMORY|MS|MIB|LOAD|VERDICT'
  print_table limits 'LIMIT|FIGURE|LOAD|VERDICT'
  printf '\nTIME, CPU and MEMORY are ratios, ours to theirs. Budgets are in brackets. LOAD is the machine'"'"'s\n'
  printf 'load average when the row was measured: repeat a row that is over its budget on a busy machine.\n'
  ! grep -qs 'OVER$' ratios limits
}
