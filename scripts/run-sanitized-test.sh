#!/usr/bin/env bash
# Runs one sanitized test program. On some shared machines LeakSanitizer's stop-the-world
# tracer crashes at exit after every test has passed ("LeakSanitizer has encountered a fatal
# error"). That is the checker failing, not a leak report, so the program runs once more
# with the tracer's thread log on. A failed test or a real leak report still fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
rc=$?
cat "$log"
if [ "$rc" -ne 0 ] &&
  grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
  ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log" &&
  ! grep -q "\[  FAILED  \]" "$log"; then
  echo "run-sanitized-test: the leak checker itself crashed; running the program once more"
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}verbosity=1:log_threads=1" "$@"
  rc=$?
fi
exit "$rc"
