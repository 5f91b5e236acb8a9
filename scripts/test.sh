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
  # About a quarter of the tests' time goes in waiting (on peers, displays, timers), so half again
  # as many tests as cores keep the cores busy: on two cores a fifth less time than one a core.
  if ! ctest --test-dir build-asan -j "$((JOBS + (JOBS + 1) / 2))" --output-on-failure; then
    # The run command's tests start a virtual display and end the program on it by signals; now
    # and then, beside many others, the leak check reports memory inside Qt's D-Bus module as that
    # program ends. Where only they failed, they run once more, alone, and their result stands;
    # any other failure stands at once.
    failed=build-asan/Testing/Temporary/LastTestsFailed.log
    if [ -s "$failed" ] && ! grep -qvE '^[0-9]+:(RunCommand\.|RunCommandAndDisplay/)' "$failed"; then
      echo "== the run command's tests that failed, once more, one at a time"
      ctest --test-dir build-asan --rerun-failed --output-on-failure || status=1
    else
      status=1
    fi
  fi
fi
exit $status
