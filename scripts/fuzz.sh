#!/usr/bin/env bash
# Bounded fuzzing of the data-file loader: builds the fuzz tree with clang and runs the target for
# FUZZ_SECONDS (default 60). Exits non-zero when the fuzzer finds a crash; skips without clang.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipping"
  exit 0
fi
seconds="${FUZZ_SECONDS:-60}"
bash scripts/build.sh fuzz loaddatafile_fuzz datfile || exit 1

work="$ROOT/build-fuzz/fuzz-run"
corpus="$work/corpus"
mkdir -p "$corpus" "$work/artifacts"
# Seeds: default images of a few model variants (5-tone set, MDC set, trunking, the one mobile kind).
for seed in "VR615 0x14" "VR625 0x02" "VR605 0x04" "VB550 0x32" "QJ205F 0x12"; do
  set -- $seed
  "$ROOT/build-fuzz/tools/datfile/datfile" defaults --model "$1" --subtype "$2" "$corpus/seed-$1-$2.dat" || exit 1
done
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$ROOT/build-fuzz/tests/fuzz/loaddatafile_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$corpus" 2>"$work/log.txt"
status=$?
tail -n 15 "$work/log.txt"
if [ $status -ne 0 ]; then
  echo "fuzz: the loader failed; see $work/log.txt and $work/artifacts/"
  exit 1
fi
echo "fuzz: no failure in ${seconds}s"
