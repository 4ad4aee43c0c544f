// The page around the game: the loading bar, the data folder kept in IndexedDB, audio started on
// the first touch, and the canvas kept at the screen's size in device pixels.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const status = document.getElementById('status');
  const bar = document.querySelector('#bar > div');
  const started = performance.now();
  let syncing = false, again = false;

  // One IDBFS copy at a time; asks that arrive meanwhile are served by one more copy after it.
  function persist() {
    if (syncing) { again = true; return; }
    syncing = window.outpostSyncing = true;
    FS.syncfs(false, (err) => {
      syncing = window.outpostSyncing = false;
      if (err) console.warn('outpost: saving the data folder to the browser failed', err);
      window.outpostPersisted = (window.outpostPersisted || 0) + 1;
      if (again) { again = false; persist(); }
    });
  }

  function setProgress(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    if (text) status.textContent = text.replace(/\s*\(.*\)/, '…');
  }

  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext; // SDL keeps its audio state on the module
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const ev of ['touchend', 'pointerup', 'keydown']) window.addEventListener(ev, unlockAudio, { capture: true });

  // `?mode=1&level=24` opens that level at once, `&autoplay` lets the bot play it (as the desktop's
  // flags do); only these, and only whole numbers, are taken from the address.
  function levelFromAddress() {
    const query = new URLSearchParams(location.search), args = [];
    for (const name of ['mode', 'level'])
      if (/^[0-9]{1,3}$/.test(query.get(name) || '')) args.push('--' + name, query.get(name));
    if (args.length && query.has('autoplay')) args.push('--autoplay');
    return args;
  }

  window.Module = {
    canvas,
    arguments: ['--data-dir', '/data', '--assets', '/assets'].concat(levelFromAddress()),
    preRun: [() => {
      // The data folder lives in IndexedDB: loaded before main, so the store opens what was saved.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('outpost-data');
      FS.syncfs(true, (err) => {
        if (err) console.warn('outpost: the saved data folder could not be loaded', err);
        removeRunDependency('outpost-data');
      });
      // Navigation's Recast/Detour: a module of their own, ready before main bakes a level.
      addRunDependency('outpost-navigation');
      import('./recast-navigation.wasm.js').then((m) => m.default()).then((recast) => {
        Module.recast = recast;
        removeRunDependency('outpost-navigation');
      }, (err) => {
        status.textContent = 'Outpost could not load its navigation module.';
        console.error('outpost: the navigation module failed to load', err);
      });
    }],
    onRuntimeInitialized: () => {
      loading.style.display = 'none';
      document.getElementById('rotate').classList.add('ready');
      window.outpostStartedMs = performance.now() - started;
    },
    outpostPersist: persist,
    setStatus: setProgress,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  // A tab hidden or closed keeps what the game saved last.
  document.addEventListener('visibilitychange', () => { if (document.hidden && window.FS) persist(); });
  // Landscape where the browser lets a page ask (an installed app, fullscreen).
  if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
})();
