#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: once in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, once in Release, then builds the benchmarks and runs each for a
# moment so they cannot rot (PF_BENCH_SMOKE=1 cuts their long level runs short); then the
# browser build and its tests (scripts/web.sh --test).
# Warnings are errors. PF_SKIP_WEB=1 leaves the browser part out (never in CI).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if [ "${PF_SKIP_WEB:-0}" = 1 ] && [ "${CI:-}" != true ]; then
  bash scripts/install-deps.sh
else
  bash scripts/install-deps.sh --web
fi

jobs=$(nproc)
# A cache outside the work tree survives fresh clones on the same machine.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/pinfall-ccache}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

# Each part's heading says how long the run has taken so far: where a slow machine spends it.
run_start=$(date +%s)
part() { echo "== $1 (at $(( $(date +%s) - run_start )) s)"; }

part "Include floors of game/"
python3 scripts/check_game_includes.py

part "Debug + ASan/UBSan"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPF_WERROR=ON -DPF_SANITIZE=ON \
  -DPF_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

part "Release"
# -O2 rather than -O3: nearly the same code, a good deal less compile time on small machines.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DPF_WERROR=ON -DPF_BUILD_BENCH=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

part "Benchmarks (smoke run)"
for b in build/release/bench/*; do
  if [ -f "$b" ] && [ -x "$b" ]; then
    echo "-- $(basename "$b")"
    PF_BENCH_SMOKE=1 "$b" --benchmark_min_time=0.01 > /dev/null
  fi
done

part "Game smoke run"
build/release/pinfall --headless --frames 120 --data-dir "$(mktemp -d)"

if [ "${PF_SKIP_WEB:-0}" = 1 ] && [ "${CI:-}" != true ]; then
  echo "== Browser build: skipped (PF_SKIP_WEB=1)"
else
  part "Browser build and tests"
  bash scripts/web.sh --test
fi
part "Done"
