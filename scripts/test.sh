#!/bin/sh
# Installs what the tests need, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ and runs the test suite, builds
# the threaded parts with ThreadSanitizer in build-tsan/ and runs their
# tests (pools, loader, deployment reloads, concurrent requests in-process
# and through morvexd), then builds the fuzz targets with clang in build-fuzz/ and runs each for a
# bounded time ($VELA_FUZZ_SECONDS, default 30). Exits nonzero on any failure.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# shellcheck disable=SC2086
vela_install_packages $VELA_BUILD_PACKAGES \
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
  php-cli php-soap libsoap-lite-perl wrk curl python3 python3-zeep chromium git openssl

JOBS=$(nproc 2>/dev/null || echo 2)
FUZZ_SECONDS=${VELA_FUZZ_SECONDS:-30}
failed=""

echo "== build (sanitizers) in build-test/"
cmake -S "$ROOT" -B "$ROOT/build-test" -DVELA_SANITIZE=ON
cmake --build "$ROOT/build-test" -j "$JOBS"

echo "== tests"
if ! (cd "$ROOT/build-test" && ctest --output-on-failure -j "${VELA_TEST_JOBS:-$JOBS}"); then
  failed="$failed tests"
fi

echo "== ThreadSanitizer build in build-tsan/"
cmake -S "$ROOT" -B "$ROOT/build-tsan" -DVELA_TSAN=ON -DVELA_BENCH=OFF
cmake --build "$ROOT/build-tsan" -j "$JOBS" --target engine_pool_test engine_request_test engine_auth_test deploy_tests \
  core_start_test morvexd mod_vela mirrorone mirrortwo hookone hooktwo
echo "== tests under ThreadSanitizer"
if ! (cd "$ROOT/build-tsan" && TSAN_OPTIONS="second_deadlock_stack=1 ${TSAN_OPTIONS:-}" ctest --output-on-failure \
    -j "${VELA_TEST_JOBS:-$JOBS}" \
    -R '^(Pools|HandlerChainRun|EngineRequest|BareEngineRequest|DeploymentReload|StartEngine|Authenticator)\.|^module_threads$'); then
  failed="$failed tsan-tests"
fi

echo "== fuzz targets in build-fuzz/"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DVELA_FUZZ=ON -DVELA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build-fuzz" --target vela_fuzzers -j "$JOBS"

artifacts="$ROOT/build-fuzz/artifacts"
mkdir -p "$artifacts"
for fuzzer in "$ROOT"/build-fuzz/fuzzers/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  if [ -d "$ROOT/tests/fuzz/corpus/$name" ]; then
    cp -R "$ROOT/tests/fuzz/corpus/$name/." "$corpus/"
  fi
  # Inputs as large as a hostile request needs (reference amplification,
  # long attribute lists), a memory limit that such a request must not
  # reach, and the target's dictionary of markup when it has one.
  dict=""
  if [ -f "$ROOT/tests/fuzz/$name.dict" ]; then
    dict="-dict=$ROOT/tests/fuzz/$name.dict"
  fi
  echo "== fuzz $name for ${FUZZ_SECONDS}s"
  # A small quarantine keeps the sanitizer's own memory out of the limit.
  # shellcheck disable=SC2086
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}" "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=512 -max_len=262144 $dict \
      -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus" >"$artifacts/$name.log" 2>&1; then
    tail -n 40 "$artifacts/$name.log"
    failed="$failed $name"
  else
    tail -n 3 "$artifacts/$name.log"
  fi
  rm -rf "$corpus"
done

if [ -n "$failed" ]; then
  echo "FAILED:$failed" >&2
  exit 1
fi
echo "All tests and fuzz runs passed."
