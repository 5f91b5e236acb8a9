#!/usr/bin/env bash
# Set-up, build and every test: the sanitizer build of the core tests, then the whole suite.
# Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh || exit 1

# Each test's time-out is set where the tests are declared (cmake/OlvyTargets.cmake).
status=0
echo "== core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
if bash scripts/build.sh asan; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -j "$JOBS" --output-on-failure || status=1
else
  status=1
fi

if [ -x scripts/fuzz.sh ]; then
  echo "== bounded fuzzing"
  bash scripts/fuzz.sh || status=1
fi

echo "== all tests"
if bash scripts/build.sh main; then
  QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$JOBS" --output-on-failure || status=1
else
  status=1
fi
exit $status
