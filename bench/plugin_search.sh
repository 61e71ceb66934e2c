#!/bin/bash
# Times `quarx plugin search` over 500 manifests of about 3 KB, the size of those in a public index, and fails when
# it takes more than ten times as long as `quarx --help`. Needs hyperfine, git and a release build, or the program
# as its argument.
set -euo pipefail

quarx=$(realpath "${1:-$(dirname "$0")/../build/release/bin/quarx}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work QUARX_INDEX_REPO_URL=$work/empty QUARX_KREW_INDEX_URL=$work/public

manifest() {
  local name=$1 summary=$2 system
  cat <<END
apiVersion: krew.googlecontainertools.github.com/v1alpha2
kind: Plugin
metadata:
  name: $name
spec:
  version: v1.2.3
  homepage: https://code.example/tools/$name
  shortDescription: $summary
  description: |
END
  printf '    Line %d of a longer account of what the plug-in does, and of how it is called.\n' {1..8}
  printf '  caveats: |\n    It needs the right to list every resource of the cluster.\n  platforms:\n'
  for system in linux/amd64 linux/arm64 darwin/amd64 darwin/arm64 windows/amd64 windows/arm64; do
    cat <<END
  - selector:
      matchLabels:
        os: ${system%/*}
        arch: ${system#*/}
    uri: https://code.example/tools/$name/releases/download/v1.2.3/${name}_${system/\//_}.tar.gz
    sha256: 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
    files:
    - from: $name
      to: .
    - from: LICENSE
      to: .
    bin: $name
END
  done
}

mkdir -p empty public/plugins
subjects=(logs events images quotas routes nodes volumes roles limits pods)
for number in $(seq 500); do
  manifest "tool-$number" "Show the ${subjects[number % 10]} of a namespace" > "public/plugins/tool-$number.yaml"
done
for index in empty public; do
  git -C $index init --quiet --initial-branch=main
  git -C $index add .
  git -C $index -c user.name=bench -c user.email=bench@example.com commit --quiet --allow-empty --message Publish
done

# The first run clones the indexes, and shows that the search finds what it should.
test "$("$quarx" plugin search logs | grep -c tool-)" = 50
hyperfine --shell=none --warmup 3 --runs 20 --export-csv times.csv \
  -n "quarx --help" "$quarx --help" -n "quarx plugin search" "$quarx plugin search logs"
awk -F, 'NR == 2 { help = $4 } NR == 3 { ratio = $4 / help }
         END { printf "By the medians, the search takes %.1f times as long as the help; 10 is allowed.\n", ratio
               exit ratio > 10 }' times.csv
