# Sanitizer settings of the test runs (sourced): stop at the first report, with a stack trace.
# Leaks inside the system's libraries (font configuration, the graphics stack) are not ours.
# Freed memory stays poisoned for the last 32 MB freed rather than 256: past that a GUI test only
# faults in fresh pages for every allocation, which took up to half of its time.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=32
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
