// The page side of the browser build: checks for WebGL2, shows the download as a loading bar
// and any error on the page, starts the game with the page's query string once the save has
// been read from IndexedDB, and keeps the figures a test reads (window.pinfall).
'use strict';
(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const statusText = loading.querySelector('.status');
  const errorBox = document.getElementById('error');

  const page = (window.pinfall = {
    errors: [],        // every error shown, for tests
    progress: 0,       // download share, 0..1
    started: false,    // the program is running
    interactiveMs: null,  // page load to the first frame that takes a touch
  });

  function showError(text, detail) {
    page.errors.push(detail ? text + '\n' + detail : text);
    loading.style.display = 'none';
    errorBox.style.display = 'flex';
    const box = errorBox.querySelector('.message');
    box.textContent = (box.textContent ? box.textContent + '\n' : '') + text;
  }
  window.addEventListener('error', (e) =>
    showError(String(e.message || e.error || e), e.error && e.error.stack));
  window.addEventListener('unhandledrejection', (e) => showError(String(e.reason)));

  function webgl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!webgl2()) {
    showError('This browser has no WebGL2, which the game needs to draw. ' +
              'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }

  const canvas = document.getElementById('canvas');
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showError('The graphics context was lost. Reload the page to play on.');
  });

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Emscripten reports the data download as "Downloading data... (done/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        page.progress = Math.min(1, Number(m[1]) / Math.max(1, Number(m[2])));
        fill.style.width = (page.progress * 100).toFixed(1) + '%';
        statusText.textContent = 'Loading… ' + Math.round(page.progress * 100) + '%';
      }
    },
    onAbort: (what) => showError('The game stopped: ' + what),
    // The query string goes to the game, which checks it like a command line.
    arguments: [location.search],
    onRuntimeInitialized() {
      fill.style.width = '100%';
      page.progress = 1;
      page.started = true;
    },
    pfShowError: showError,
    pfInteractive() {
      page.interactiveMs = performance.now();
      loading.style.display = 'none';
    },
    preRun: [],
  };
  page.status = () => JSON.parse(Module.UTF8ToString(Module._pf_web_status()));

  // The game's own bot plays, its moves dispatched on the canvas as touch events, so they
  // come in through the browser like a finger's (the browser test; pinfall.playBot() in the
  // console to watch it). With {holdAtWinWindow: true} it stops before its first tap on the win
  // window, the game waiting with it (pinfall.botHeld), until playBot() is called again.
  const fingers = new Map();  // id -> Touch, the fingers down
  function dispatchTouch(t, screen) {
    const r = canvas.getBoundingClientRect();
    const x = r.left + (screen[0] > 0 ? t.x * r.width / screen[0] : 0);
    const y = r.top + (screen[1] > 0 ? t.y * r.height / screen[1] : 0);
    const touch = new Touch({ identifier: t.id, target: canvas, clientX: x, clientY: y,
                              pageX: x, pageY: y, screenX: x, screenY: y });
    if (t.type === 'up') fingers.delete(t.id); else fingers.set(t.id, touch);
    const type = { down: 'touchstart', move: 'touchmove', up: 'touchend' }[t.type];
    const now = [...fingers.values()];
    canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true,
      touches: now, targetTouches: now, changedTouches: [touch] }));
  }
  page.botHeld = false;
  page.playBot = (options = {}) => {
    const hold = !!options.holdAtWinWindow;
    page.botHeld = false;
    // Called by the game before a frame, with the moves the bot made; false holds them.
    Module.pfBotTouches = (json) => {
      const moves = JSON.parse(json);
      if (hold && moves.touches.some((t) => t.type === 'down') && page.status().bot === 'won-window') {
        page.botHeld = true;
        return false;
      }
      for (const t of moves.touches) dispatchTouch(t, moves.screen);
      return true;
    };
    Module._pf_bot_start();
  };

  // The level index IndexedDB surely holds, or null while it may not: the store has committed
  // its last set of that index, and a mirror started after that commit has completed. A commit
  // asks for its mirror before the store counts it, so the mirrors asked for when the commit is
  // first seen include it.
  let savedWatch = null;
  page.savedLevel = () => {
    const s = JSON.parse(Module.UTF8ToString(Module._pf_web_save_state()));
    if (!s.level_committed) {
      savedWatch = null;
      return null;
    }
    if (!savedWatch || savedWatch.level !== s.level_id)
      savedWatch = { level: s.level_id, mirror: Module.pfSave.requested };
    return Module.pfSave.completed >= savedWatch.mirror ? savedWatch.level : null;
  };

  const script = document.createElement('script');
  script.src = 'pinfall.js';
  script.onerror = () => showError('pinfall.js could not be loaded.');
  document.body.appendChild(script);
})();
