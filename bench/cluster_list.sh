#!/bin/bash
# Compares the CPU time and the peak memory of `quarx cluster list` with those of `kubectl get`, for 5,000
# clusters on the test API server. Needs GNU time, the peers and a release build (or the one that PRESET names).
set -euo pipefail
shopt -s inherit_errexit

build=$(realpath "$(dirname "$0")/../build")
kubectl=$build/peers/kubectl
programs=$build/${PRESET:-release}/bin
work=$(mktemp -d)
trap 'kill $(jobs -p); rm -rf "$work"' EXIT
cd "$work"
export HOME=$work KUBECONFIG=$work/kubeconfig

for number in $(seq "${CLUSTERS:-5000}"); do
  cat <<END
---
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata:
  name: db-$number
  labels: {app.kubernetes.io/instance: db-$number, team: payments}
spec:
  clusterDef: mysql
  topology: semisync
  terminationPolicy: Delete
  componentSpecs:
    - name: mysql
      componentDef: mysql-8.0
      serviceVersion: 8.0.39
      replicas: 3
      resources: {requests: {cpu: "1", memory: 1Gi}, limits: {cpu: "1", memory: 1Gi}}
      volumeClaimTemplates:
        - {name: data, spec: {accessModes: [ReadWriteOnce], resources: {requests: {storage: 20Gi}}}}
status:
  phase: Running
  components: {mysql: {phase: Running}}
  conditions:
    - {type: ProvisioningStarted, status: "True", reason: PreCheckSucceed, lastTransitionTime: "2024-03-05T14:07:00Z"}
    - {type: Ready, status: "True", reason: ClusterReady, lastTransitionTime: "2024-03-05T14:09:00Z"}
END
done > clusters.yaml

"$programs/test-api-server" --kubeconfig "$KUBECONFIG" --platform clusters.yaml > /dev/null &
until [[ -s $KUBECONFIG ]]; do
  kill -0 $!
  sleep 0.2
done
# Fills kubectl's discovery cache, as any earlier use would have.
"$kubectl" get clusters.apps.dorvane.io db-1 > /dev/null

# Prints the CPU seconds and the MiB of the fastest of three runs.
measure() {
  for _ in 1 2 3; do
    command time --format '%U %S %M' --append --output times "$@" > /dev/null
  done
  awk '{ print $1 + $2, $3 / 1024 }' times | sort -n | sed -n 1p
  rm times
}

printf '%-7s %22s %22s %16s\n' FORMAT QUARX KUBECTL 'CPU, MEMORY'
for format in "" yaml json; do
  ours=$(measure "$programs/quarx" cluster list ${format:+-o $format})
  theirs=$(measure "$kubectl" get clusters.apps.dorvane.io ${format:+-o $format})
  echo "${format:-table} $ours $theirs" |
    awk '{ printf "%-7s %10.2f s %5.0f MiB %10.2f s %5.0f MiB %10.2f, %4.2f\n", $1, $2, $3, $4, $5, $2 / $4, $3 / $5 }'
done
