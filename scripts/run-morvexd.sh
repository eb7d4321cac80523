#!/bin/sh
# Builds a release build in build/ (if needed) and runs morvexd with mod_vela
# on that build's own copy of the shipped deployment (build/deploy/), in the
# foreground: port $VELA_PORT (8080), $VELA_WORKERS worker threads (the
# number of cores).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES

JOBS=$(nproc 2>/dev/null || echo 2)
# Whatever build/ was configured as before, it is a release tree afterwards.
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DVELA_SANITIZE=OFF -DVELA_TSAN=OFF \
  -DVELA_FUZZ=OFF -DVELA_TESTS=OFF -DVELA_BENCH=OFF
cmake --build "$ROOT/build" -j "$JOBS"

PORT=${VELA_PORT:-8080}
WORKERS=${VELA_WORKERS:-$JOBS}
conf="$ROOT/build/morvexd.conf"
cat >"$conf" <<CONF
# Written by scripts/run-morvexd.sh
Listen $PORT
Workers $WORKERS
LoadModule vela_module $ROOT/build/transport/module/mod_vela.so
Handler /vela vela
CONF
echo "Vela C++ in morvexd serves http://127.0.0.1:$PORT/vela/ with $WORKERS workers (Ctrl-C stops it)" >&2
cd "$ROOT/build/deploy"
VELA_HOME="$ROOT/build/deploy" exec "$ROOT/build/platform/morvex/morvexd" "$conf"
