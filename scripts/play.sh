#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. Without a display it plays a short
# autoplay demo headless and writes screenshots to out/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPF_BUILD_TESTS=OFF \
  -DPF_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target pinfall
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/pinfall "$@"
fi
mkdir -p out
echo "play: no display found, running a short demo headless; screenshots go to out/"
build/release/pinfall --headless --frames 120 --screenshot out/start.png --at-frame 120 \
  --data-dir out/demo-save "$@"
# The bot plays on from the demo save: three levels won (or one lost), one line per level.
exec build/release/pinfall --headless --autoplay --levels 3 --screenshot out/play.png \
  --at-frame 600 --data-dir out/demo-save "$@"
