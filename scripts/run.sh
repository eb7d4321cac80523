#!/bin/sh
# Builds a release build in build/ and runs vela_server on port 8080 (or
# $VELA_PORT) on the shipped deployment in deploy/, in the foreground.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES

JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DVELA_TESTS=OFF -DVELA_BENCH=OFF
cmake --build "$ROOT/build" -j "$JOBS"

PORT=${VELA_PORT:-8080}
echo "Vela C++ serves http://127.0.0.1:$PORT/vela/ (Ctrl-C stops it)" >&2
cd "$ROOT/deploy"
VELA_HOME="$ROOT/deploy" exec "$ROOT/build/transport/server/vela_server" "$PORT"
