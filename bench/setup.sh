# What the benchmarks work on. Sourced by bench/run.

# Moves into a throw-away folder that is also the home, with the release build and the peers on PATH. None of
# the user's settings reaches the programs, and nothing that is started here outlives the script.
enter_sandbox() {
  local peer
  for peer in kubectl helm; do
    [[ -x $root/build/peers/$peer ]] || fail "$peer is not in build/peers"
  done
  sandbox=$(mktemp -d)
  trap 'jobs -p | xargs -r kill; wait; rm -rf "$sandbox"' EXIT
  cd "$sandbox"
  unset "${!QUARX_@}" "${!HELM_@}" "${!XDG_@}" "${!KUBE@}" {http,https}_proxy {HTTP,HTTPS}_PROXY
  export HOME=$sandbox PATH=$root/build/release/bin:$root/build/peers:$PATH
}

# repeat_data FILE COUNT [NAMESPACES]
#
# Prints the file COUNT times, with the number of the copy for each @N@ and, of NAMESPACES (one if not given),
# the number of its namespace for each @NS@.
repeat_data() {
  awk -v count="$2" -v namespaces="${3:-1}" '{ text = text $0 "\n" }
    END {
      for (n = 1; n <= count; n++) {
        copy = text
        gsub(/@N@/, n, copy)
        gsub(/@NS@/, n % namespaces + 1, copy)
        printf "%s", copy
      }
    }' "$1"
}

# serve_clusters COUNT [NAMESPACES]
#
# Starts the test API server, which speaks TLS, with the clusters db-1 to db-COUNT in the default namespace, or
# spread over NAMESPACES namespaces (shop-1, shop-2, ...) and each with an instance. A server that an earlier
# group started is stopped first.
serve_clusters() {
  if [[ -n ${server_pid:-} ]]; then
    kill "$server_pid"
    wait "$server_pid" || true
    rm .kube/config
  fi
  if (($# > 1)); then
    sed 's/^  name: db-@N@$/&\n  namespace: shop-@NS@/' "$root/bench/data/cluster.yaml" >cluster.yaml
    cat "$root/bench/data/instance.yaml" >>cluster.yaml
    repeat_data cluster.yaml "$1" "$2" >clusters.yaml
  else
    repeat_data "$root/bench/data/cluster.yaml" "$1" >clusters.yaml
  fi
  mkdir -p .kube
  test-api-server --kubeconfig .kube/config --platform --verbose clusters.yaml 2>server.log &
  server_pid=$!
  until grep -qs '^Serving' server.log; do
    kill -0 "$server_pid" 2>/dev/null || fail "the server did not start: $(<server.log)"
    sleep 0.2
  done
}

requests_served() { grep -c '^GET' server.log; }

# Helm's starter chart, and an umbrella of thirty sub-charts that lean on tpl, merge and toYaml as large public
# charts do.
make_charts() {
  local part
  helm create starter >/dev/null
  cp -r starter umbrella
  for part in umbrella/charts/part{1..30}; do
    helm create "$part" >/dev/null
    repeat_data "$root/bench/data/setting.yaml" 60 >>"$part/values.yaml"
    cp "$root/bench/data/settings.tpl" "$part/templates/settings.yaml"
  done
}

# Prints a schema of COUNT fields, each a disjunction, and a value for every one of them.
cue_schema() {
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

# Gives the home an index of the plug-ins tool-1 to tool-COUNT. With one in place, quarx fetches no other.
add_plugin_index() {
  local number
  mkdir -p index/plugins
  for ((number = 1; number <= $1; number++)); do
    sed "s/@N@/$number/g" "$root/bench/data/plugin.yaml" >"index/plugins/tool-$number.yaml"
  done
  git -C index init --quiet
  git -C index add .
  git -C index -c user.name=bench -c user.email=bench@example.com commit --quiet --message 'Add plug-ins'
  git clone --quiet index .quarx/plugins/index/default
}
