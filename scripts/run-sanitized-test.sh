#!/usr/bin/env bash
# Runs one sanitized test program. On some shared machines LeakSanitizer's stop-the-world
# tracer crashes at exit after every test has passed ("LeakSanitizer has encountered a fatal
# error"). That is the checker failing, not a leak report, so the program runs again (at most
# twice more) with the tracer's thread log on. A failed test or a real leak report still fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
checker_crashed() {
  grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log" &&
    ! grep -q "\[  FAILED  \]" "$log"
}
for attempt in 1 2 3; do
  if [ "$attempt" -gt 1 ]; then
    echo "run-sanitized-test: the leak checker itself crashed; running the program again"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}verbosity=1:log_threads=1"
  fi
  "$@" >"$log" 2>&1
  rc=$?
  cat "$log"
  if [ "$rc" -eq 0 ] || ! checker_crashed; then
    exit "$rc"
  fi
done
exit "$rc"
