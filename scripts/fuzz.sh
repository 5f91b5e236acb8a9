#!/usr/bin/env bash
# Bounded fuzzing of the loaders that read outside input: the data-file, clone-template and JSON
# data-file loaders, the INI parser, the radio link's frame receiver, the repeater's configuration
# answer and CSV import, the repeater test dialog's answer, check and report parsers, the table
# exchange file and text tables, the .xlsx and .xls table sheets, the TFTP server's packets, the
# production server's answers and the tuning dump files. The targets live in the sanitizer tree,
# which is built with clang, and each runs for a bounded time (FUZZ_SECONDS for the data-file
# loader, default 30, which keeps the test command's fuzzing near a minute on two cores; the others a
# share of it, below), JOBS of them at a time.
# Inputs that once failed are kept in tests/fixtures/fuzz/TARGET and run first. Exits non-zero when
# a fuzzer finds a failure; skips without clang.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipping"
  exit 0
fi
seconds="${FUZZ_SECONDS:-30}"
# A fixed seed makes the run repeatable: a slower machine runs a prefix of the same inputs, so the
# test command's result does not depend on luck. FUZZ_SEED=0 lets libFuzzer pick one.
fuzz_seed="${FUZZ_SEED:-1}"
tree="$ROOT/build-asan"
names=(loaddatafile_fuzz initext_fuzz exchangefile_fuzz xlsxsheet_fuzz loadtemplate_fuzz jsondata_fuzz mesanswer_fuzz
  xlssheet_fuzz linkframe_fuzz repeater_fuzz repeatertest_fuzz tuningdump_fuzz tftpserver_fuzz)
bash scripts/build.sh asan "${names[@]}" datfile || exit 1

# run NAME SECONDS MAX_LEN CORPUS: one fuzzer; its exit status goes to its work folder. The bound
# of 10 s per input holds on busy cores: the slowest kept input (an .xls that ends the .xls reader
# child eight times) takes about 0.4 s alone and 5 s beside nine busy loops per core.
run() {
  local name=$1 time=$2 maxlen=$3 corpus=$4 work="$tree/fuzz-run/$1" kept=()
  mkdir -p "$work/artifacts"
  [ -d "$ROOT/tests/fixtures/fuzz/$name" ] && kept=("$ROOT/tests/fixtures/fuzz/$name")
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$tree/tests/fuzz/$name" -seed="$fuzz_seed" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$maxlen" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$corpus" "${kept[@]}" \
    2>"$work/log.txt"
  echo $? >"$work/status"
}

# report NAME SECONDS: the end of a fuzzer's log and its outcome.
report() {
  local name=$1 time=$2 work="$tree/fuzz-run/$1"
  tail -n 15 "$work/log.txt"
  if [ "$(cat "$work/status" 2>/dev/null)" != 0 ]; then
    echo "fuzz: $name failed; see $work/log.txt and $work/artifacts/"
    return 1
  fi
  echo "fuzz: $name, no failure in ${time}s"
}

# Seeds: default images of a few model variants (5-tone set, MDC set, trunking, the one mobile kind),
# and clone templates and JSON documents converted from such images; each kind made beside the others.
dat="$tree/fuzz-run/loaddatafile_fuzz/corpus"
tat="$tree/fuzz-run/loadtemplate_fuzz/corpus"
json="$tree/fuzz-run/jsondata_fuzz/corpus"
mkdir -p "$dat" "$tat" "$json"
datfile="$tree/tools/datfile/datfile"
# convert_seed MODEL SUBTYPE OUT: the model's default image converted to OUT's kind.
convert_seed() {
  "$datfile" defaults --model "$1" --subtype "$2" "$3.dat" && "$datfile" convert "$3.dat" "$3"
  local status=$?
  rm -f "$3.dat"
  return $status
}
seeds=()
for seed in "VR615 0x14" "VR625 0x02" "VR605 0x04" "VB550 0x32" "QJ205F 0x12"; do
  set -- $seed
  "$datfile" defaults --model "$1" --subtype "$2" "$dat/seed-$1-$2.dat" &
  seeds+=($!)
done
for seed in "VR615 0x34" "VR615 0x12" "VR615 0x04"; do
  set -- $seed
  convert_seed "$1" "$2" "$tat/seed-$1-$2.tat" &
  seeds+=($!)
done
for sub in 0x12 0x10; do
  convert_seed QM48 "$sub" "$json/seed-$sub.json" &
  seeds+=($!)
done
# The targets of the exchange file, the .xlsx sheets, the production server's answers and the
# tuning dumps write their seeds with the program's own writers.
for name in exchangefile_fuzz xlsxsheet_fuzz mesanswer_fuzz tuningdump_fuzz; do
  OLVY_FUZZ_SEEDS="$tree/fuzz-run/$name/corpus" ASAN_OPTIONS=detect_leaks=0 "$tree/tests/fuzz/$name" &
  seeds+=($!)
done
# The program writes no .xls: a standard writer makes a channel sheet and an item list (the first
# byte picks the table kind), where python3 has xlwt (scripts/setup.sh installs it).
xls="$tree/fuzz-run/xlssheet_fuzz/corpus"
mkdir -p "$xls"
/usr/bin/python3 - "$xls" <<'PY' || echo "fuzz: no .xls seeds (python3-xlwt missing)"
import io, sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("T4866")
for c, v in enumerate(["No", "T4800", "T4802", "T4804", "T4805", "T4806", "T4807", "T4814", "T4869",
                       "T4821", "T4808", "T4811", "T4810", "T4809", "3.37"]):
    sheet.write(0, c, v)
for c, v in enumerate([1, "CH1", "T4855", "T4858", 0, 400.125, 410.5, 0, 1, 0, "T4882", 1, 2, 3]):
    sheet.write(1, c, v)
items = book.add_sheet("Item")
for r, row in enumerate([["No", "File"], [1, "voice.bin"], [2, 3.5]]):
    for c, v in enumerate(row):
        items.write(r, c, v)
data = io.BytesIO()
book.save(data)
open(sys.argv[1] + "/seed-channels.xls", "wb").write(b"\x00" + data.getvalue())
PY
for pid in "${seeds[@]}"; do
  wait "$pid" || exit 1
done

# Seeds: a whole read of a served file, an upload and a request of a name outside the folder;
# each datagram is a flag byte (1: to the transfer's port), its length and its bytes.
tftp="$tree/fuzz-run/tftpserver_fuzz/corpus"
mkdir -p "$tftp"
printf '\x00\x13\x00\x01kernel.img\x00octet\x00\x01\x04\x00\x04\x00\x01\x01\x04\x00\x04\x00\x02\x01\x04\x00\x04\x00\x03' >"$tftp/seed-read"
printf '\x00\x0f\x00\x02up.bin\x00octet\x00\x01\x07\x00\x03\x00\x01abc' >"$tftp/seed-upload"
printf '\x00\x19\x00\x01../etc/passwd\x00netascii\x00' >"$tftp/seed-parent"

# Seeds: the shipped INI documents (UTF-16LE).
ini="$tree/fuzz-run/initext_fuzz/corpus"
mkdir -p "$ini"
cp "$ROOT/res/language/lang_info.ini" "$ROOT/res/language/lang_en.txt" "$ini/"

# Seeds: a handshake answer and a short read of a radio, as the program receives them.
link="$tree/fuzz-run/linkframe_fuzz/corpus"
mkdir -p "$link"
printf '\x00\x02\x5b\x10\x00\x30\x00\x00\x00\x00\x00\x00\x00\x38\x13\x80\x45\x00\x00\x00\xc5\x31' >"$link/seed-short"

# Seeds: a repeater's document as a configuration answer (first byte odd) and as a CSV file.
rep="$tree/fuzz-run/repeater_fuzz/corpus"
mkdir -p "$rep"
{ printf '\x01\x3f'; cat "$ROOT/tests/fixtures/repeater/newdocument.ini"; } >"$rep/seed-answer"
printf '\x00\x00No.,Name\r\n1,CH1\r\n' >"$rep/seed-csv"

# Seeds: the test dialog's answers and reports as the repeater sends them.
rtest="$tree/fuzz-run/repeatertest_fuzz/corpus"
mkdir -p "$rtest"
printf 'TEST_CHCU_TO_OAM:BPF0,400080000,900;1,412080000,901;\r\n' >"$rtest/seed-bpf"
printf 'TEST_CHCU_TO_OAM:CHECK3,0,Depot,3,400125000,410125000,2,1,5,1,885,0,1,2,0,23,0,0\r\n' >"$rtest/seed-check"
printf 'BER1000,25,3\r\nSQL300\r\nRSSIOFFSET:-12\r\n' >"$rtest/seed-reports"

# Longest first, so the others share the remaining slots.
quarter=$((seconds / 4 > 5 ? seconds / 4 : 5))
third=$((seconds / 3 > 5 ? seconds / 3 : 5))
sixth=$((seconds / 6 > 5 ? seconds / 6 : 5))
times=("$seconds" "$third" "$third" "$third" "$quarter" "$quarter" "$quarter" "$quarter" "$sixth" "$sixth" "$sixth" "$sixth" "$sixth")
maxlens=(65536 16384 65536 65536 65536 16384 8192 65536 8192 65536 4096 2048 1024)
corpora=("$dat" "$ini" "$tree/fuzz-run/exchangefile_fuzz/corpus" "$tree/fuzz-run/xlsxsheet_fuzz/corpus" "$tat" "$json"
  "$tree/fuzz-run/mesanswer_fuzz/corpus" "$xls" "$link" "$rep" "$rtest" "$tree/fuzz-run/tuningdump_fuzz/corpus" "$tftp")
for i in "${!names[@]}"; do
  rm -f "$tree/fuzz-run/${names[i]}/status"
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n; done
  run "${names[i]}" "${times[i]}" "${maxlens[i]}" "${corpora[i]}" &
done
wait

status=0
for i in "${!names[@]}"; do
  report "${names[i]}" "${times[i]}" || status=1
done
exit $status
