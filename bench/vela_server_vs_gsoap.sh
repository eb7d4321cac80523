#!/bin/sh
# Side-by-side throughput of vela_server (mirrorone) and the gSOAP
# single-threaded echo peer on this machine: the same request bodies, the
# same wrk driver, interleaved rounds (the order alternates each round),
# and per case the median requests/s of each, the median of the per-round
# ratios (vela over gSOAP) and the errors.
#   usage: bench/vela_server_vs_gsoap.sh [-r ROUNDS] [-d SECS] [BUILD_DIR]
# BUILD_DIR is a release tree (default build-bench, configured and built
# when missing). The peers come from $VELA_PEERS (default ../shared/peers
# next to the source tree). Every server listens on 127.0.0.1 only and is
# stopped by its pid at the end. With three CPUs or more, both servers run
# on CPU 1 and the client on CPUs of its own from CPU 2, one per wrk thread:
# left to the scheduler, where the two ends of a connection land changes a
# one-connection round trip by a quarter from run to run.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
rounds=3 secs=5 slices=5
while getopts r:d:s:h opt; do
  case $opt in
    r) rounds=$OPTARG ;; d) secs=$OPTARG ;; s) slices=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-d SECS] [-s SLICES] [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
[ "$slices" -ge 1 ] && [ "$slices" -le "$secs" ] || { echo "SLICES must be 1..SECS" >&2; exit 2; }
slice_secs=$((secs / slices))
shift $((OPTIND - 1))
BUILD=$(mkdir -p "${1:-$ROOT/build-bench}" && cd "${1:-$ROOT/build-bench}" && pwd)
PEERS=${VELA_PEERS:-$ROOT/../shared/peers}
[ -d "$PEERS" ] || PEERS=/work/shared/peers
BODIES=$PEERS/bench
SOAPBENCH=$PEERS/bench/soapbench.sh

if [ ! -x "$BUILD/transport/server/vela_server" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" -j2 --target vela_server mirrorone
fi
"$PEERS/gsoap/build.sh" "$BUILD/peers/gsoap" >/dev/null

cpus=$(nproc 2>/dev/null || echo 1)
pin_server=""
if [ "$cpus" -ge 3 ] && command -v taskset >/dev/null 2>&1; then pin_server="taskset -c 1"; fi
# The CPUs for a client of $1 connections (one wrk thread each, at most 8).
client_cpus() {
  n=$(( $1 < 8 ? $1 : 8 )) last=$((cpus - 1))
  [ $((1 + n)) -lt "$last" ] && last=$((1 + n))
  echo "2-$last"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
wait_port() {
  i=0
  while [ $i -lt 50 ]; do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$1),0.2)" 2>/dev/null && return 0
    sleep 0.1; i=$((i + 1))
  done
  echo "no server on port $1" >&2; return 1
}

home=$(mktemp -d)
vela="" gsoap=""
cleanup() {
  [ -z "$vela" ] || kill "$vela" 2>/dev/null || true
  [ -z "$gsoap" ] || kill "$gsoap" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT INT TERM

mkdir -p "$home/Vela"
cp -R "$ROOT/deploy/Vela/wsdls" "$home/Vela/"
# The peer keeps no access log; like for like, neither does vela_server here.
grep -v '^VELALOGPATH:' "$ROOT/deploy/velacpp.conf" >"$home/velacpp.conf"
sed "s|\"lib/lib|\"$BUILD/lib/lib|g" "$ROOT/deploy/server.wsdd" >"$home/server.wsdd"

vport=$(free_port)
# shellcheck disable=SC2086
(cd "$home" && VELA_HOME="$home" exec $pin_server "$BUILD/transport/server/vela_server" "$vport" >/dev/null 2>&1) &
vela=$!
gport=$(free_port)
# A keep-alive connection may carry as many requests as on vela_server.
# shellcheck disable=SC2086
GSOAP_MAX_KEEPALIVE=1000 $pin_server "$BUILD/peers/gsoap/gsoap_echo" "$gport" iter 2>/dev/null &
gsoap=$!
wait_port "$vport"
wait_port "$gport"

# name body connections keep-alive
CASES="echoString-1c:echoString_small.xml:1:off
echoString-8c:echoString_small.xml:8:off
keepalive-1c:echoString_small.xml:1:on
echoStringArray100-8c:echoStringArray_100.xml:8:off
echoStruct-8c:echoStruct.xml:8:off
echoString6k-8c:echoString_6k.xml:8:off"

results=$home/results
: >"$results"
run() {  # server name port case body conns keep round
  url=http://127.0.0.1:$3/
  [ "$1" = vela ] && url=http://127.0.0.1:$3/vela/mirrorone
  pin=""
  [ -z "$pin_server" ] || pin="taskset -c $(client_cpus "$5")"
  # shellcheck disable=SC2086
  line=$($pin "$SOAPBENCH" -c "$5" -d "$slice_secs" -k "$6" -a '"http://soapinterop.org/"' "$url" "$BODIES/$4" 2>/dev/null) || line="rps=0 errors=-1"
  rps=$(echo "$line" | sed -n 's/.*rps=\([0-9.]*\).*/\1/p')
  errors=$(echo "$line" | sed -n 's/.*errors=\([0-9-]*\).*/\1/p')
  echo "$2 $1 $7 ${rps:-0} ${errors:-0}" >>"$results"
  printf ' %s %s' "$1" "${rps:-0}"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $cpus cores${pin_server:+; servers on CPU 1, client from CPU 2}"
round=1
while [ $round -le "$rounds" ]; do
  echo "round $round"
  echo "$CASES" | while IFS=: read -r name body conns keep; do
    printf '  %s:' "$name"
    slice=1
    while [ $slice -le "$slices" ]; do
      if [ $(((round + slice) % 2)) -eq 0 ]; then
        run vela "$name" "$vport" "$body" "$conns" "$keep" "$round"
        run gsoap "$name" "$gport" "$body" "$conns" "$keep" "$round"
      else
        run gsoap "$name" "$gport" "$body" "$conns" "$keep" "$round"
        run vela "$name" "$vport" "$body" "$conns" "$keep" "$round"
      fi
      slice=$((slice + 1))
    done
    echo
  done
  round=$((round + 1))
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" <<'PY'
# A round's figure for a server is the mean over its slices; a round's ratio
# sees one stretch of machine time for both, and the median over rounds is
# the figure to read.
import sys, statistics
rows, order = {}, []
for line in open(sys.argv[1]):
    name, server, rnd, rps, errors = line.split()
    if name not in rows:
        rows[name] = {"vela": {}, "gsoap": {}, "errors": {"vela": 0, "gsoap": 0}}
        order.append(name)
    rows[name][server].setdefault(rnd, []).append(float(rps))
    rows[name]["errors"][server] += abs(int(errors))
print(f"{'case':24} {'vela rps':>9} {'gsoap rps':>9} {'ratio':>6}  {'round ratios':24} {'errors v/g':>10}")
for name in order:
    r = rows[name]
    vela = {k: statistics.mean(v) for k, v in r["vela"].items()}
    gsoap = {k: statistics.mean(v) for k, v in r["gsoap"].items()}
    ratios = [vela[k] / gsoap[k] for k in vela if gsoap.get(k)]
    ratio = statistics.median(ratios) if ratios else float("nan")
    each = " ".join(f"{x:.2f}" for x in ratios)
    print(f"{name:24} {statistics.median(vela.values()):9.0f} {statistics.median(gsoap.values()):9.0f} {ratio:6.2f}  "
          f"{each:24} {r['errors']['vela']:>5}/{r['errors']['gsoap']}")
PY
