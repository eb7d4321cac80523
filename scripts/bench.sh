#!/bin/sh
# Builds a release tree with the benchmarks in build-bench/, runs every
# Google Benchmark program, then measures vela_server with wrk (POST
# echoString, GET of a WSDL file, GET of the service page) on a temporary
# copy of the shipped deployment. $VELA_BENCH_SECONDS per wrk run (10).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev wrk curl

JOBS=$(nproc 2>/dev/null || echo 2)
SECONDS_PER_RUN=${VELA_BENCH_SECONDS:-10}
BUILD="$ROOT/build-bench"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELA_BENCH=ON
cmake --build "$BUILD" -j "$JOBS"

for bench in "$BUILD"/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench"
done

home=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT INT TERM

# A scratch copy of this build's deployment (its lib/ links stay links).
cp -R "$BUILD/deploy/." "$home/"
cat >"$home/post.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "text/xml; charset=utf-8"
wrk.headers["SOAPAction"] = '"http://soapinterop.org/"'
wrk.body = '<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>'
  .. '<m:echoString xmlns:m="http://soapinterop.org/"><inputString>hello</inputString></m:echoString>'
  .. '</s:Body></s:Envelope>'
LUA

PORT=${VELA_BENCH_PORT:-18980}
("$BUILD/transport/server/vela_server" --home "$home" --port "$PORT" >/dev/null) &
server=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
  curl -s -o /dev/null "http://127.0.0.1:$PORT/vela/" && break
  sleep 0.5
done

echo "== vela_server POST echoString"
wrk -t1 -c4 -d"${SECONDS_PER_RUN}s" -s "$home/post.lua" "http://127.0.0.1:$PORT/vela/mirrorone"
echo "== vela_server GET mirrorone?wsdl"
wrk -t1 -c4 -d"${SECONDS_PER_RUN}s" "http://127.0.0.1:$PORT/vela/mirrorone?wsdl"
echo "== vela_server GET service page"
wrk -t1 -c4 -d"${SECONDS_PER_RUN}s" "http://127.0.0.1:$PORT/vela/"
echo "server resident set (KiB): $(ps -o rss= -p "$server")"
