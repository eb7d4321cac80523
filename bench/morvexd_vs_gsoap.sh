#!/bin/sh
# morvexd with mod_vela against gSOAP's thread-pool echo server, side by side:
# both with 4 worker threads, 8 keep-alive connections, echoString,
# echoStringArray(100) and a 6 KB echoString, in interleaved rounds (the
# order alternates each round) so that drift of a shared machine hits both.
# Prints each run and, per body, the median ratio morvexd/gSOAP.
#   usage: bench/morvexd_vs_gsoap.sh   ($VELA_BENCH_SECONDS per run, default 5;
#          $VELA_BENCH_ROUNDS rounds, default 3; $VELA_PEERS, default ../shared/peers)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES wrk curl gsoap libgsoap-dev python3

PEERS=${VELA_PEERS:-$ROOT/../shared/peers}
[ -d "$PEERS" ] || PEERS=/work/shared/peers
SECS=${VELA_BENCH_SECONDS:-5}
ROUNDS=${VELA_BENCH_ROUNDS:-3}
WORKERS=4
CONNS=8
BUILD="$ROOT/build-bench"
JOBS=$(nproc 2>/dev/null || echo 2)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELA_TESTS=OFF -DVELA_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target morvexd mod_vela mirrorone mirrortwo hookone hooktwo >/dev/null
"$PEERS/gsoap/build.sh" "$BUILD/peers/gsoap" >/dev/null

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
home=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT INT TERM

mkdir -p "$home/Vela"
cp -R "$ROOT/deploy/Vela/wsdls" "$home/Vela/"
printf 'WSDDFILEPATH:server.wsdd\n' >"$home/velacpp.conf"
sed "s|\"lib/lib|\"$BUILD/lib/lib|g" "$ROOT/deploy/server.wsdd" >"$home/server.wsdd"
vport=$(free_port)
cat >"$home/morvexd.conf" <<CONF
Listen 127.0.0.1:$vport
Workers $WORKERS
LoadModule vela_module $BUILD/transport/module/mod_vela.so
Handler /vela vela
CONF
(cd "$home" && VELA_HOME="$home" exec "$BUILD/platform/morvex/morvexd" "$home/morvexd.conf" 2>/dev/null) &
pids="$pids $!"
gport=$(free_port)
# gSOAP's default cap of 100 requests per connection stays: each of its
# workers serves one connection until it closes, so without the cap half of
# the 8 connections would wait for the whole run.
"$BUILD/peers/gsoap/gsoap_echo" "$gport" pool "$WORKERS" >/dev/null 2>&1 &
pids="$pids $!"
sleep 1
vurl="http://127.0.0.1:$vport/vela/mirrorone"
gurl="http://127.0.0.1:$gport/"
python3 "$PEERS/gsoap/validate.py" "$gurl" "$PEERS/bench" >/dev/null
# Vela names its response parts after the operation; the check is plainer.
for body in echoString_small echoStringArray_100 echoString_6k; do
  code=$(curl -s -o "$home/answer" -w '%{http_code}' -H 'Content-Type: text/xml; charset=utf-8' \
    -H 'SOAPAction: "http://soapinterop.org/"' --data-binary "@$PEERS/bench/$body.xml" "$vurl")
  if [ "$code" != 200 ] || ! grep -q 'Response' "$home/answer"; then
    echo "morvexd does not answer $body: status $code" >&2
    exit 1
  fi
done

run() {  # run NAME URL BODY -> prints "rps"
  line=$("$PEERS/bench/soapbench.sh" -c "$CONNS" -d "$SECS" -k on -a '"http://soapinterop.org/"' "$2" "$3" 2>/dev/null)
  echo "  $1 $(basename "$3" .xml): $line" >&2
  errors=$(echo "$line" | sed 's/.*errors=\([0-9]*\).*/\1/')
  [ "$errors" = 0 ] || echo "  ($1 had $errors errors)" >&2
  echo "$line" | sed 's/^rps=\([0-9.]*\).*/\1/'
}

echo "morvexd+mod_vela ($WORKERS workers) vs gSOAP pool ($WORKERS threads), $CONNS keep-alive connections, ${SECS}s runs, $ROUNDS rounds"
for body in echoString_small echoStringArray_100 echoString_6k; do
  ratios=""
  round=1
  while [ "$round" -le "$ROUNDS" ]; do
    if [ $((round % 2)) = 1 ]; then
      v=$(run morvexd "$vurl" "$PEERS/bench/$body.xml"); g=$(run gsoap "$gurl" "$PEERS/bench/$body.xml")
    else
      g=$(run gsoap "$gurl" "$PEERS/bench/$body.xml"); v=$(run morvexd "$vurl" "$PEERS/bench/$body.xml")
    fi
    ratios="$ratios $(python3 -c "print(f'{$v / $g:.2f}')")"
    round=$((round + 1))
  done
  median=$(python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.2f}')" $ratios)
  echo "$body: ratios morvexd/gSOAP per round:$ratios; median $median"
done
