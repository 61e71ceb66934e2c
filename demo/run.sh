#!/usr/bin/env bash
# Runs the tour of tour.sh against the test API server. Everything stays on loopback and in a throw-away home,
# so the user's own kubeconfig, settings and clusters are never touched.
set -euo pipefail

if [[ ! -d ${1:-} || ${2:---shell} != --shell || $# -gt 2 ]]; then
  echo "usage: $0 FOLDER_OF_THE_BUILT_PROGRAMS [--shell]" >&2
  exit 2
fi
programs=$(readlink -f "$1")
mode=${2:-}
demo=$(dirname "$(readlink -f "$0")")
platform=$demo/../tests/support/platform

bold='' dim='' cyan='' plain='' pause=0
if [[ -t 1 ]]; then
  pause=1.5
  [[ ${NO_COLOR:-} ]] || bold=$'\e[1m' dim=$'\e[2m' cyan=$'\e[1;36m' plain=$'\e[0m'
fi

fail() {
  printf '\nThe demo FAILED: %s\n' "$1" >&2
  exit 1
}

# A heading, then the lines that explain it.
chapter() {
  printf '\n%s== %s%s\n' "$cyan" "$1" "$plain"
  shift
  (($# == 0)) || printf "$dim   %s$plain\n" "$@"
}

# Shows a command and runs it.
show() {
  printf '\n%s$ %s%s\n' "$bold" "$*" "$plain"
  "$@" </dev/null || fail "\"$*\" ended with status $?"
  sleep "$pause"
}

clean_up() {
  if [[ ${server:-} ]] && kill "$server" 2>/dev/null; then wait "$server" || true; fi
  rm -rf "$home"
}

enter_home() {
  home=$(mktemp -d -t quarx-demo-XXXXXX)
  server=
  trap clean_up EXIT
  unset "${!QUARX_@}" "${!HELM_@}" "${!XDG_@}" DOCKER_CONFIG
  export HOME=$home KUBECONFIG=$home/kubeconfig PATH=$programs:$PATH no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
  cd "$home"
}

# Lays out in a folder what "dorvane install" downloads: a chart repository and the definitions of a release.
publish_platform() {
  local folder=$1 version release
  version=$(sed -n 's/^version: //p' "$platform/chart/Chart.yaml")
  release=$folder/corvel/dorvane/releases/download/v$version
  mkdir -p "$release"
  cp "$platform/dorvane_crds.yaml" "$release"
  tar -czf "$folder/dorvane-$version.tgz" -C "$platform" chart
  cat >"$folder/index.yaml" <<EOT
apiVersion: v1
entries:
  dorvane:
    - {apiVersion: v2, name: dorvane, version: $version, urls: [dorvane-$version.tgz]}
EOT
  echo NZ >"$folder/country"
}

# Returns once the server is ready.
start_server() {
  local folder=$1 log line files
  exec {log}< <(exec test-api-server --kubeconfig "$KUBECONFIG" --platform --controllers --files "$folder" \
    "$demo"/objects/*.yaml 2>&1 </dev/null)
  server=$!
  while read -r -u "$log" line; do
    case $line in
      'Serving files on '*)
        files=${line##* }
        export QUARX_CHART_REPO_URL=$files QUARX_CRDS_HOST_URL=$files QUARX_IP_LOCATION_URL=$files/country
        ;;
      'Serving on '*) return ;;
      *) echo "$line" >&2 ;;
    esac
  done
  fail "the test API server did not start"
}

source "$demo/tour.sh"

enter_home
publish_platform "$home/.downloads"
start_server "$home/.downloads"
tour
if [[ $mode == --shell ]]; then
  invitation
  # The status of the user's last command is not the demo's.
  bash --rcfile "$demo/bashrc" || true
else
  farewell
fi
