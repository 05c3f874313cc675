#!/usr/bin/env bash
# The browser build: SDL2, Bullet and SQLite from Debian's source packages (built once into a
# cache outside the work tree), then the game to build/web/ with our page (index.html).
#
#   bash scripts/web.sh            build
#   bash scripts/web.sh --serve    build, then serve build/web on http://127.0.0.1:8080/
#   bash scripts/web.sh --test     build, then the bot under node and the page in headless
#                                  Chromium (what CI runs); pictures go to out/web-test/
#
# PORT sets the port of --serve; PINFALL_WEB_CACHE the cache folder (default
# ~/.cache/pinfall-web).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

mode=build
case "${1:-}" in
  "") ;;
  --serve) mode=serve ;;
  --test) mode=test ;;
  -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac

die() { echo "web.sh: $*" >&2; exit 1; }
for tool in emcc emcmake node cmake ninja python3; do
  command -v "$tool" >/dev/null 2>&1 || die "'$tool' is missing: run bash scripts/install-deps.sh --web"
done
[ -d /usr/share/nodejs/acorn ] || die "node's acorn module is missing (Debian's node-acorn): run bash scripts/install-deps.sh --web"

jobs=${PF_JOBS:-$(nproc)}
export PF_JOBS=$jobs
deps=$(bash scripts/web/build-deps.sh | tail -n 1)
[ -f "$deps/.complete" ] || die "the browser libraries were not built (see above)"
export PINFALL_WEB_DEPS="$deps"
# Emscripten's link step runs JavaScript tools that need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/pinfall-ccache}"

echo "== Web build"
cmake --preset web >/dev/null
cmake --build build/web -j "$jobs"
for f in index.html pinfall-page.js pinfall.js pinfall.wasm pinfall.data pinfall_node.js pinfall_node.wasm; do
  [ -s "build/web/$f" ] || die "build/web/$f was not made"
done

case "$mode" in
  serve)
    port=${PORT:-8080}
    echo "web.sh: serving build/web on http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
    ;;
  test)
    exec bash scripts/web/test.sh
    ;;
esac
