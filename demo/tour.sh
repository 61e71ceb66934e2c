# What the demo says and runs. run.sh reads this file, and provides "chapter" and "show".

tour() {
  chapter "A tour of quarx" \
    "This is the real program, talking to a stand-in API server on loopback." \
    "No operator runs there: what quarx asks for is stored, but nothing carries it out." \
    "No database starts and no status changes. The pods, settings and backup policy" \
    "that an operator would make for the tour's cluster were laid out beforehand."

  chapter "Install the platform" \
    "quarx checks the Kubernetes cluster, then installs the definitions and the chart."
  show quarx dorvane install
  show quarx version

  chapter "Create a cluster" \
    "Each engine has a chart, whose schema gives the command its flags."
  show quarx cluster create mysql shop --replicas 2 --cpu 2 --memory 4 --storage 50
  show quarx cluster list
  show quarx cluster describe shop

  chapter "Scale it" \
    "A change to a running cluster is a request to the operator."
  show quarx cluster scale-out shop --components mysql --replicas 1 --name one-more-replica --auto-approve
  show quarx cluster vscale shop --components mysql --cpu 4 --memory 8Gi --name larger-servers --auto-approve

  chapter "Configure it" \
    "Parameters are checked against the engine's schema before anything is sent."
  show quarx cluster explain-config shop --param max_connections
  show quarx cluster configure shop --set max_connections=500 --name more-connections --auto-approve

  chapter "Back it up" \
    "A backup follows one of the methods in the cluster's backup policy."
  show quarx cluster list-backup-policies shop
  show quarx cluster backup shop --method xtrabackup --name before-the-sale

  chapter "See what was asked for"
  show quarx cluster list-ops shop --status all
  show quarx cluster describe-ops more-connections
}

farewell() {
  chapter "Delete the cluster"
  show quarx cluster delete shop --auto-approve
  show quarx cluster list

  chapter "That was the tour" \
    "The server and its throw-away home are now removed." \
    "To try commands of your own there: ./dev demo --shell"
}

invitation() {
  chapter "Your turn" \
    "This shell has quarx, with completion, and the cluster \"shop\". Try:" \
    "  quarx cluster --help" \
    "  quarx cluster create redis cache --dry-run" \
    "  quarx cluster configure shop --set max_connections=0" \
    "\"exit\" stops the server and removes the throw-away home."
  echo
}
