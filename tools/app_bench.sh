#!/usr/bin/env bash
# The real host program measured against the local stack, under Xvfb: start to first frame,
# start to the sign-in screen shown, sign-in to the workspace shown with a chat of 1,000
# stored messages, RSS and PSS on the sign-in screen and in the workspace, and a 20K reply
# streamed through the stack's proxy. Both backends (OpenGL on llvmpipe, Qt Quick's software
# backend); each figure is the median of RUNS runs (default 3).
#   tools/app_bench.sh        BUILD_DIR=... RUNS=... MESSAGES=... REPLY_CHARS=...
#                             BACKENDS="opengl software" TOLVEN_BENCH_SMAPS_DIR=... (see the driver)
#                             WRAP="heaptrack -o FILE" (a command the host runs under)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-3}
messages=${MESSAGES:-1000}
reply_chars=${REPLY_CHARS:-20000}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolven-app-bench-XXXXXX")

# The optimised tree, as run.sh builds it; only what the measurement runs.
TARGETS="Tolven app_bench_driver app_bench_seed" "$root/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }

config=""
upstream_pid=""
cleanup() {
  [ -n "$upstream_pid" ] && kill "$upstream_pid" 2>/dev/null || true
  [ -n "$config" ] && "$root/devstack/stack.sh" down "$config" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

config=$("$root/devstack/stack.sh" up 2>"$work/stack.log" | tail -n 1)
json() { jq -r "$1" "$config"; }
control=$(json .devstack.controlUrl)

# The reply: a long Markdown answer, 10 characters per event, 200 events a second, relayed
# by the stack's proxy from a stand-in upstream.
node "$root/tools/app_bench_upstream.js" "$reply_chars" 10 5 >"$work/upstream.port" &
upstream_pid=$!
for _ in $(seq 50); do [ -s "$work/upstream.port" ] && break; sleep 0.1; done
curl -sf -X POST "$control/proxy" -H 'Content-Type: application/json' \
  -d "{\"upstream\":{\"url\":\"http://127.0.0.1:$(cat "$work/upstream.port")\",\"key\":\"bench\"}}" >/dev/null

# A user of the stack, signed up once; every run gets a fresh home with the long chat seeded.
code=$(curl -sf -X POST "$control/parse/invite-codes" -H 'Content-Type: application/json' -d '{"count":1}' |
  jq -r '.codes[0]')
email="bench$RANDOM$RANDOM@example.com"
password="bench-pass-1"
user_id=$(curl -sf -X POST "$(json .serverUrl)/users" -H "X-Parse-Application-Id: $(json .applicationId)" \
  -H "X-Parse-Client-Key: $(json .clientKey)" -H 'Content-Type: application/json' \
  -d "{\"username\":\"$email\",\"email\":\"$email\",\"password\":\"$password\",\"inviteCode\":\"$code\"}" |
  jq -r .objectId)
[ -n "$user_id" ] && [ "$user_id" != null ] || { echo "app_bench: sign-up failed" >&2; exit 1; }

run_once() { # $1: output file; the rest: extra environment
  local out=$1 home
  shift
  home=$(mktemp -d "$work/home-XXXXXX")
  local environment=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" TOLVEN_BENCH_EMAIL="$email" TOLVEN_BENCH_PASSWORD="$password"
    TOLVEN_BENCH_MESSAGES="$messages" "$@")
  env "${environment[@]}" "$build/bin/app_bench_seed" "$user_id" "$messages" >/dev/null 2>>"$work/seed.log"
  env -u QT_QPA_PLATFORM -u QT_QUICK_BACKEND "${environment[@]}" \
    xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" \
    sh -c 'TOLVEN_BENCH_T0_NS=$(date +%s%N) exec $WRAP "$0" --config "$1"' "$build/bin/app_bench_driver" "$config" \
    >"$out" 2>"$out.err" || { echo "app_bench: a run failed" >&2; tail -n 20 "$out.err" >&2; exit 1; }
}

# The median of each figure over the runs: lines "name: number unit" or "memory, where: RSS
# x MiB, PSS y MiB, Private z MiB, Anonymous w MiB".
medians() {
  python3 - "$@" <<'EOF'
import re, statistics, sys
figures = {}
for path in sys.argv[1:]:
    for line in open(path):
        name, _, rest = line.strip().partition(': ')
        for label, value, unit in re.findall(r'(?:(RSS|PSS|Private|Anonymous) )?([0-9.]+) ?([A-Za-z]*)', rest):
            figures.setdefault((name, label, unit), []).append(float(value))
by_name = {}
for (name, label, unit), values in figures.items():
    text = f"{label + ' ' if label else ''}{statistics.median(values):.1f}{' ' + unit if unit else ''}"
    by_name.setdefault(name, []).append(f"{text} ({', '.join(f'{v:.1f}' for v in values)})")
for name, parts in by_name.items():
    print(f"  {name}: {'; '.join(parts)}")
EOF
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each, median (each run)"
for backend in ${BACKENDS:-opengl software}; do
  files=()
  for i in $(seq "$runs"); do
    files+=("$work/$backend-$i.txt")
    if [ "$backend" = software ]; then run_once "${files[-1]}" QT_QUICK_BACKEND=software; else run_once "${files[-1]}"; fi
  done
  [ "$backend" = software ] && echo "== software backend" || echo "== OpenGL (Xvfb, llvmpipe)"
  medians "${files[@]}"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
