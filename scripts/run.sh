#!/bin/sh
# Builds a release build in build/ and runs vela_server on port 8080 (or
# $VELA_PORT) in the foreground, on that build's own copy of the shipped
# deployment (build/deploy/, whose lib/ holds the release libraries).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES

JOBS=$(nproc 2>/dev/null || echo 2)
# Whatever build/ was configured as before, it is a release tree afterwards.
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DVELA_SANITIZE=OFF -DVELA_TSAN=OFF -DVELA_FUZZ=OFF \
  -DVELA_TESTS=OFF -DVELA_BENCH=OFF
cmake --build "$ROOT/build" -j "$JOBS"

PORT=${VELA_PORT:-8080}
echo "Vela C++ serves http://127.0.0.1:$PORT/vela/ (Ctrl-C stops it)" >&2
exec "$ROOT/build/transport/server/vela_server" --home "$ROOT/build/deploy" --port "$PORT"
