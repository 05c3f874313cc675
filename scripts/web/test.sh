#!/usr/bin/env bash
# The browser build's tests, on a finished build/web (scripts/web.sh --test builds first):
# the program under node (a headless smoke run, then the bot on levels 1 to 3 through the
# save), then the page in headless Chromium (scripts/web/browser_test.mjs). Pictures and
# figures go to out/web-test/.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
die() { echo "web test: $*" >&2; exit 1; }
command -v node >/dev/null 2>&1 || die "node is missing: run bash scripts/install-deps.sh --web"
[ -s build/web/pinfall_node.js ] && [ -s build/web/pinfall.wasm ] || die "build/web is not built: run bash scripts/web.sh"
out=out/web-test
rm -rf "$out"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

echo "-- node: headless smoke run"
line=$(timeout 300 node build/web/pinfall_node.js --headless --frames 120 --data-dir "$data/smoke") ||
  die "the headless run under node failed"
echo "$line"
echo "$line" | grep -q '"frames":120' || die "the headless run under node did not play 120 frames"

echo "-- node: the bot plays levels 1 to 3"
timeout 900 node build/web/pinfall_node.js --autoplay --levels 3 --data-dir "$data/bot" | tee "$out/bot.jsonl" ||
  die "the bot run under node failed"
node -e '
  const lines = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
  const levels = lines.map((l) => l.level).join(",");
  if (levels !== "1,2,3") { console.error("web test: the bot played levels " + levels + ", not 1,2,3"); process.exit(1); }
  for (const l of lines) {
    if (l.result !== "win" || !(l.gold > 0)) {
      console.error("web test: level " + l.level + " was not won with gold: " + JSON.stringify(l));
      process.exit(1);
    }
  }' "$out/bot.jsonl"

command -v chromium >/dev/null 2>&1 || die "Debian's chromium is missing: run bash scripts/install-deps.sh --web"
echo "-- headless Chromium: level 1 through touches, the save across a reload"
ws_flag=""
if node --experimental-websocket -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' 2>/dev/null; then
  ws_flag="--experimental-websocket"
elif [ ! -d /usr/share/nodejs/ws ]; then
  die "node has no WebSocket client: install Debian's node-ws (bash scripts/install-deps.sh --web)"
fi
timeout 900 node $ws_flag scripts/web/browser_test.mjs --dir build/web --out "$out" ||
  die "the browser test failed (pictures so far in $out)"
echo "web test: all passed"
