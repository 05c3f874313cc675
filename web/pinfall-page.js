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
  page.botTouches = () => {
    const out = JSON.parse(Module.UTF8ToString(Module._pf_bot_next_touches()));
    // Game pixels to page coordinates.
    const r = canvas.getBoundingClientRect();
    const [w, h] = out.screen;
    return out.touches.map((t) => ({
      type: t.type, id: t.id,
      x: r.left + (w > 0 ? t.x * r.width / w : 0),
      y: r.top + (h > 0 ? t.y * r.height / h : 0),
    }));
  };
  page.saveSettled = () => !!(Module.pfSave && Module.pfSave.settled());

  const script = document.createElement('script');
  script.src = 'pinfall.js';
  script.onerror = () => showError('pinfall.js could not be loaded.');
  document.body.appendChild(script);
})();
