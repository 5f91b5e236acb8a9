#!/usr/bin/env bash
# Set-up, build and every test: one sanitizer tree builds the program, the tools, the benchmarks
# and every test, core and GUI, and runs the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; the fuzz tree fuzzes the loaders for a bounded time. Each test runs
# once: the main tree (scripts/build.sh main) is the developers' and the benchmarks', and would
# only repeat what the sanitizer tree already checks. Ends with ctest's summary; exits non-zero
# when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh || exit 1

status=0
echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
built=1
bash scripts/build.sh asan || { built=0; status=1; }

if [ -x scripts/fuzz.sh ]; then
  echo "== bounded fuzzing"
  bash scripts/fuzz.sh || status=1
fi

# Each test's time-out is set where the tests are declared (cmake/OlvyTargets.cmake).
echo "== all tests with AddressSanitizer and UndefinedBehaviorSanitizer"
if ((built)); then
  source scripts/sanitizers.sh
  ctest --test-dir build-asan -j "$JOBS" --output-on-failure || status=1
fi
exit $status
