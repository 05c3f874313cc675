// Loads the browser build in headless Chromium, driven over its remote-debugging protocol,
// and plays level 1 with the game's own bot, whose moves the page dispatches on the canvas as
// touch events (pinfall.playBot in web/pinfall-page.js). Fails on a JavaScript error, a blank
// canvas, or no win; then reloads and checks the saved level survived. Writes screenshots of
// the loading bar, the level in play and the win window to the output folder, and
// figures.json (start-up time, sizes).
//
//   node --experimental-websocket browser_test.mjs --dir build/web --out out/web-test
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((acc, a, i, all) => (a.startsWith('--') ? [...acc, [a.slice(2), all[i + 1]]] : acc), []));
const webDir = path.resolve(args.dir || 'build/web');
const outDir = path.resolve(args.out || 'out/web-test');
// The bot wins level 1 in about 3000 frames; one that is stuck has failed well before this.
// Counted in the game's frames, not seconds: a busy machine only plays them more slowly.
const levelFrames = Number(args['level-frames'] || 8000);
// A page whose frames stop coming for this long has hung.
const stallMs = 60000;
fs.mkdirSync(outDir, { recursive: true });

let server = null, browser = null, profile = null;
function cleanup() {
  try { if (server) server.close(); } catch {}
  if (browser && browser.exitCode === null) browser.kill('SIGKILL');
  try { if (profile) fs.rmSync(profile, { recursive: true, force: true }); } catch {}
}
function fail(message) {
  console.error('browser test: ' + message);
  cleanup();
  process.exit(1);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A WebSocket client: node's own where it has one, else Debian's node-ws.
let WebSocketClass = globalThis.WebSocket;
if (!WebSocketClass) {
  try {
    WebSocketClass = createRequire('/usr/share/nodejs/')('ws');
  } catch {
    fail('no WebSocket client: use node --experimental-websocket (node 21+) or install node-ws');
  }
}

// --- a static server for the build, on the loopback address only -------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
server = createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
  const file = path.join(webDir, name);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- Chromium --------------------------------------------------------------------------------
const chromiumPath = args.chromium || 'chromium';
profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pinfall-chromium-'));
const flags = [
  '--headless', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
  // WebGL2 on the CPU: ANGLE over SwiftShader, which Chromium only offers for WebGL when told
  // it is safe.
  '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--no-default-browser-check',
  // A container's /dev/shm can be too small for the renderer's shared memory.
  '--disable-dev-shm-usage',
  '--window-size=288,512', 'about:blank',
];
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');  // root has no sandbox
browser = spawn(chromiumPath, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
let browserLog = '';
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => fail(`stopped by ${signal}`));
browser.on('error', (e) => fail(`cannot start ${chromiumPath}: ${e.message} (install Debian's chromium)`));
const wsUrl = await new Promise((resolve) => {
  const timer = setTimeout(() => fail('Chromium did not open its debugging port in 30 s:\n' + browserLog), 30000);
  browser.stderr.on('data', (d) => {
    browserLog += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(browserLog);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  browser.on('exit', (code) => fail(`Chromium ended (${code}) before it could be driven:\n${browserLog}`));
});

// --- the debugging protocol --------------------------------------------------------------------
const ws = new WebSocketClass(wsUrl);
await new Promise((resolve, reject) => {
  ws.onopen = resolve;
  ws.onerror = (e) => reject(new Error('WebSocket: ' + (e.message || e.type)));
});
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (event) => {
  const msg = JSON.parse(typeof event.data === 'string' ? event.data : event.data.toString());
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject, method } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
    else resolve(msg.result);
  } else if (msg.method) {
    for (const l of listeners) l(msg);
  }
};
// Every command gets an answer in time, or the test says which one hung.
function send(method, params = {}, sessionId, timeoutMs = 30000) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      pending.delete(id);
      reject(new Error(`${method} got no answer in ${timeoutMs / 1000} s`));
    }, timeoutMs);
    pending.set(id, {
      resolve: (v) => { clearTimeout(timer); resolve(v); },
      reject: (e) => { clearTimeout(timer); reject(e); },
      method,
    });
  });
}

const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);

const jsErrors = [];
const consoleLog = fs.createWriteStream(path.join(outDir, 'console.log'));
listeners.push((msg) => {
  if (msg.sessionId !== sessionId) return;
  if (msg.method === 'Runtime.consoleAPICalled')
    consoleLog.write(`${msg.params.type}: ${msg.params.args.map((a) => a.value ?? a.description).join(' ')}\n`);
  if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    jsErrors.push((d.exception && d.exception.description) || d.text);
  } else if (msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error') {
    jsErrors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
  } else if (msg.method === 'Log.entryAdded') {
    const e = msg.params.entry;
    consoleLog.write(`browser ${e.source} ${e.level}: ${e.text}\n`);
    // Interventions are the browser's notes on how the page uses it (touches sent over the
    // debugging protocol cannot be cancelled), not errors of the page.
    if (e.level === 'error' && e.source !== 'intervention')
      jsErrors.push(e.text + (e.url ? ' ' + e.url : ''));
  }
});
const checkErrors = (when) => {
  if (jsErrors.length) fail(`JavaScript error ${when}:\n  ` + jsErrors.join('\n  '));
};

await page('Runtime.enable');
await page('Page.enable');
await page('Log.enable');
await page('Network.enable');
await page('Network.setCacheDisabled', { cacheDisabled: true });
// A phone in portrait, with a touch screen.
await page('Emulation.setDeviceMetricsOverride', { width: 288, height: 512, deviceScaleFactor: 1, mobile: true });
await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`evaluating ${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
async function waitFor(what, expression, timeoutMs, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    checkErrors(`while waiting for ${what}`);
    const shown = await evaluate('window.pinfall ? window.pinfall.errors : []').catch(() => []);
    if (shown && shown.length) fail(`the page shows an error while waiting for ${what}: ${shown.join('; ')}`);
    const v = await evaluate(expression).catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) {
      const errs = await evaluate('window.pinfall ? JSON.stringify(window.pinfall.errors) : "no page"').catch(() => '?');
      fail(`timed out waiting for ${what} (page errors: ${errs})`);
    }
    await sleep(everyMs);
  }
}
async function load(url) {
  const loaded = new Promise((resolve) => listeners.push(function onLoad(msg) {
    if (msg.sessionId === sessionId && msg.method === 'Page.loadEventFired') {
      listeners.splice(listeners.indexOf(onLoad), 1);
      resolve();
    }
  }));
  await page('Page.navigate', { url });
  await loaded;
}

// Screenshot, kept as a PNG; fails if the canvas area shows next to nothing.
async function screenshot(name, { checkCanvas = true } = {}) {
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outDir, name), Buffer.from(data, 'base64'));
  if (!checkCanvas) return;
  // The picture is measured in the page itself: drawn into a 2D canvas, the spread of its
  // pixels over the game canvas's area tells a drawn frame from a blank one.
  const stats = await evaluate(`(async () => {
    const img = new Image();
    img.src = 'data:image/png;base64,${data}';
    await img.decode();
    const r = document.getElementById('canvas').getBoundingClientRect();
    const c = document.createElement('canvas');
    c.width = Math.max(1, Math.round(r.width)); c.height = Math.max(1, Math.round(r.height));
    const g = c.getContext('2d');
    g.drawImage(img, r.left, r.top, r.width, r.height, 0, 0, c.width, c.height);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let n = 0, sum = 0, sq = 0; const colours = new Set();
    for (let i = 0; i < px.length; i += 4 * 7) {
      const l = 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
      sum += l; sq += l * l; n++;
      colours.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    }
    const mean = sum / n;
    return { mean, stddev: Math.sqrt(Math.max(0, sq / n - mean * mean)), colours: colours.size };
  })()`);
  if (stats.stddev < 4 || stats.colours < 16)
    fail(`${name}: the game canvas looks blank (${JSON.stringify(stats)})`);
}

const figures = {};
try {
  // 1. A first visit: time from the start of the page load to the first frame that takes a touch.
  await load(origin + '/');
  await waitFor('the first interactive frame', 'window.pinfall && window.pinfall.interactiveMs', 60000);
  figures.first_interactive_ms = Math.round(await evaluate('window.pinfall.interactiveMs'));
  checkErrors('on the first load');

  // 2. The loading bar, on a slow line so it is there to be seen.
  await page('Network.emulateNetworkConditions',
             { offline: false, latency: 20, downloadThroughput: 1.5 * 1024 * 1024, uploadThroughput: -1 });
  await load(origin + '/');
  await waitFor('the download to be under way', 'window.pinfall && window.pinfall.progress > 0.25', 60000, 20);
  await screenshot('1-loading.png', { checkCanvas: false });
  await page('Network.emulateNetworkConditions',
             { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitFor('the first interactive frame', 'window.pinfall.interactiveMs', 120000);

  // 3. Level 1, played by the game's bot through touch events on the canvas, in fixed 1/60 s
  // frames so a slow software renderer plays the same level as a fast one, only slower.
  await load(origin + '/?fixed-step');
  await waitFor('the first interactive frame', 'window.pinfall && window.pinfall.interactiveMs', 120000);
  const status = () => evaluate('JSON.stringify(window.pinfall.status())').then(JSON.parse);
  const start = await status();
  if (start.level !== 1) fail(`a fresh save should start at level 1, not ${start.level}`);
  if ((await evaluate('window.pinfall.savedLevel()')) !== 0)
    fail('a fresh save should hold level index 0');
  await evaluate('window.pinfall.playBot({ holdAtWinWindow: true })');
  let inPlayShot = false, winShot = false, playingSince = -1;
  const playStart = Date.now();
  let last = start, lastReport = playStart, lastFrameAt = playStart;
  for (;;) {
    checkErrors('during play');
    const now = await status();
    if (now.frames !== last.frames) lastFrameAt = Date.now();
    last = now;
    if (last.frames - start.frames > levelFrames)
      fail(`level 1 not won within ${levelFrames} frames: ${JSON.stringify(last)}`);
    if (Date.now() - lastFrameAt > stallMs)
      fail(`the game played no frame for ${stallMs / 1000} s: ${JSON.stringify(last)}`);
    if (Date.now() - lastReport > 15000) {
      lastReport = Date.now();
      console.log(`browser test: ${Math.round((Date.now() - playStart) / 1000)} s: ${JSON.stringify(last)}`);
    }
    if (last.state === 'Gaming' && playingSince < 0) playingSince = last.frames;
    if (!inPlayShot && playingSince >= 0 && last.frames - playingSince > 240) {  // 4 s in
      await screenshot('2-level-in-play.png');
      inPlayShot = true;
    }
    if (!winShot && (await evaluate('window.pinfall.botHeld'))) {
      // The bot waits before its first tap on the win window, and the game with it.
      await screenshot('3-win-window.png');
      winShot = true;
      await evaluate('window.pinfall.playBot()');
    }
    if (last.bot === 'lost') fail(`the bot lost level 1: ${JSON.stringify(last)}`);
    if (last.bot === 'collected') break;
    await sleep(100);
  }
  if (!inPlayShot) fail('the level was never seen in play');
  if (!winShot) fail('the win window was never seen');
  figures.level1_wall_s = Math.round((Date.now() - playStart) / 100) / 10;
  figures.level1_frames_per_s = Math.round((last.frames - start.frames) / figures.level1_wall_s);
  figures.level1_status = last;

  // 4. The save: once the store has committed the next level index and IndexedDB has it, a
  // reload starts at level 2.
  await waitFor('the next level index to reach IndexedDB', 'window.pinfall.savedLevel() === 1', 30000);
  await load(origin + '/');
  await waitFor('the first interactive frame after the reload', 'window.pinfall && window.pinfall.interactiveMs', 60000);
  const after = await status();
  figures.after_reload = after;
  if (after.level !== 2) fail(`after winning level 1 and reloading, the game starts level ${after.level}, not 2`);
  const savedAfter = await evaluate('window.pinfall.savedLevel()');
  if (savedAfter !== 1) fail(`after the reload the save holds level index ${savedAfter}, not 1`);
  checkErrors('after the reload');

  // Sizes as a browser downloads them (gzip).
  const zlib = await import('node:zlib');
  figures.bytes = {};
  for (const f of ['pinfall.wasm', 'pinfall.data', 'pinfall.js']) {
    const raw = fs.readFileSync(path.join(webDir, f));
    figures.bytes[f] = { raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length };
  }
  figures.wasm_and_data_gzip_mb =
    Math.round((figures.bytes['pinfall.wasm'].gzip + figures.bytes['pinfall.data'].gzip) / 1e4) / 100;
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('browser test: level 1 won through touches, the save survived a reload; ' +
              `first interactive frame after ${figures.first_interactive_ms} ms; .wasm + .data ` +
              `${figures.wasm_and_data_gzip_mb} MB gzip; pictures in ${outDir}`);
  console.log(JSON.stringify(figures));
} catch (e) {
  fail(e.stack || String(e));
}
ws.close();
cleanup();
process.exit(0);
