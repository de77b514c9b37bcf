#!/usr/bin/env bash
# Local backend stack for development and integration tests.
#   stack.sh up [--config-out FILE]   start a stack; prints the config file path as the last stdout line
#   stack.sh down [CONFIG]            stop that stack (default: the last one started)
# Everything except the config path goes to stderr.
set -euo pipefail

DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PG_BIN="${TOLVEN_PG_BIN:-/usr/lib/postgresql/15/bin}"
LOCK="${TMPDIR:-/tmp}/tolven-devstack-install-$(id -u).lock"

log() { echo "devstack: $*" >&2; }

need_node() {
  if ! command -v node >/dev/null 2>&1; then
    log "node is not installed (Node.js 20.19 or later is needed)"
    exit 1
  fi
  local v
  v="$(node -p 'process.versions.node')"
  if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a===20&&b>=19)?0:1)'; then
    log "node $v is too old: parse-server needs 20.19 or later"
    exit 1
  fi
}

install_postgres() {
  [ -x "$PG_BIN/initdb" ] && return 0
  if [ -n "${TOLVEN_PG_BIN:-}" ]; then
    log "TOLVEN_PG_BIN=$TOLVEN_PG_BIN holds no initdb"
    exit 1
  fi
  if [ "$(id -u)" != 0 ]; then
    log "PostgreSQL 15 is missing ($PG_BIN/initdb); run: sudo apt-get install -y postgresql"
    exit 1
  fi
  log "installing PostgreSQL from apt"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends postgresql >&2; then
    apt-get -o DPkg::Lock::Timeout=300 update >&2
    apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends postgresql >&2
  fi
  [ -x "$PG_BIN/initdb" ] || { log "PostgreSQL install did not provide $PG_BIN/initdb"; exit 1; }
}

install_node_modules() {
  local stamp="$DIR/node_modules/.tolven-lock-sha256" want have=""
  want="$(sha256sum "$DIR/package-lock.json" | cut -d' ' -f1)"
  [ -f "$stamp" ] && have="$(cat "$stamp")"
  [ -d "$DIR/node_modules" ] && [ "$want" = "$have" ] && return 0
  log "installing node modules (npm ci)"
  (cd "$DIR" && npm ci --no-audit --no-fund --loglevel=error >&2)
  echo "$want" >"$DIR/node_modules/.tolven-lock-sha256"
}

ensure_installed() {
  need_node
  # several stacks may start at once on a fresh clone: install only once
  exec 9>"$LOCK"
  flock -w 900 9 || { log "timed out waiting for $LOCK"; exit 1; }
  install_postgres
  install_node_modules
  flock -u 9
  exec 9>&-
}

cmd="${1:-}"
case "$cmd" in
  up)
    shift
    ensure_installed
    exec node "$DIR/lib/cli.js" up "$@"
    ;;
  down)
    shift
    need_node
    exec node "$DIR/lib/cli.js" down "$@"
    ;;
  *)
    echo "usage: $0 up [--config-out FILE] | $0 down [CONFIG]" >&2
    exit 2
    ;;
esac
