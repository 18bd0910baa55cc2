// Starts the game: loads its program (nedor.js) and its WebAssembly (nedor.wasm), makes
// sure both are whole and of this page's version, runs them, and keeps the game for
// offline play where the browser allows it. Every way the start can fail ends in one
// line on the page saying why, in place of the loading line; whether the game is kept for
// offline play is said in a short line of its own at the foot of the window.
//
// The page's data (the block #nedor-page, written in by the build) names each file with
// its size and SHA-256 digest. On a site the browser checks each file against its digest
// itself (Subresource Integrity: the WebAssembly fetched with its digest, the program's
// script element carrying it), on any host, https or plain http. A file that fails is
// fetched once more to say why: missing, cut short, or of another version (a half
// finished upload, a stale cache). A file of another version, or of another size, first
// gets one reload of the page, which fetches a matching set when the site was updated
// while the page loaded; only if the reloaded page meets it again does the line say what
// is wrong. The one-file game (nedor.html) holds both files and checks them with the
// browser's digest function.
//
// The page and its style are of one version with this file: the build writes the same
// version into each (BUILD here, the page's data, the style's --nedor-build). A site whose
// files are of two versions is said to be so as any other file would be.
//
// Offline: where the page may have a service worker (a secure context, a browser that
// offers workers), it registers the site's worker before the game's files are fetched. On
// a first visit the page waits for the worker to take it over, so that the worker's
// download of the game is the page's too (the code comes once, and is kept the moment it
// has come); on later visits the worker already answers. The worker then says whether
// every file is kept. Where the game cannot be kept (no secure context, no workers, the
// worker's file missing or wrong, too little storage, an install that failed), the line
// at the foot says so. An install that failed for lack of room is remembered for this
// version, and not tried again while the browser offers no more room.
//
// The build puts this file after 'use strict', BUILD and sha256Hex (web/page/sha256_hex.js).

// A failure to start, with the line the player reads; `reload` when one reload of the
// page may mend it.
class StartFailure extends Error {
  constructor(line, {detail = '', reload = false} = {}) {
    super(line);
    this.line = line;
    this.detail = detail;
    this.reload = reload;
  }
}

(async function start() {
  const status = document.getElementById('status');
  const offlineLine = document.getElementById('offline');
  const PAGE = JSON.parse(document.getElementById('nedor-page').textContent);
  const FROM_DISK = location.protocol === 'file:';
  const RELOADED = 'nedor-reloaded-for-version';
  const NO_ROOM = 'nedor-no-room-for-offline';
  const SAID_KEPT = 'nedor-said-kept';
  let stopped = false;
  let forbidden = '';  // what the site's security policy refused, once it has refused something
  document.documentElement.classList.add('nedor-loader');  // the style's own fallback line is not needed

  function say(text) {
    status.textContent = text;
    status.style.display = '';
  }
  function stop(text, detail) {
    if (stopped) return;
    stopped = true;
    say(text);
    if (detail) console.error('nedor: ' + detail);
  }
  const started = () => typeof window.nedorFirstFrameMs === 'number';

  // The short line at the foot of the window: it takes no press and fades after a while.
  function sayOffline(text) {
    if (!offlineLine) return;
    offlineLine.textContent = text;
    offlineLine.classList.remove('gone');
    setTimeout(() => offlineLine.classList.add('gone'), 12000);
  }

  const address = (name) => new URL(name, document.baseURI).href;
  const ours = (url) => Object.values(PAGE.files).some((file) => address(file.name) === url) ||
                        url === address(PAGE.serviceWorker || 'service-worker.js');

  // The site's security policy (its Content-Security-Policy) may forbid what the game
  // needs: compiling WebAssembly, or loading one of its files.
  document.addEventListener('securitypolicyviolation', (e) => {
    if (started()) return;
    if (e.blockedURI === 'wasm-eval') forbidden = 'to run WebAssembly';
    else if (ours(e.blockedURI)) forbidden = 'to load its file ' + new URL(e.blockedURI).pathname.split('/').pop();
    else return;
    // This line says more than any other the refusal may have brought first.
    stopped = false;
    stop('nedOr cannot start: this site\'s security policy (its Content-Security-Policy) does not allow it ' +
         forbidden + '. The site must allow it for the game to play here.',
         'refused by the policy\'s ' + e.violatedDirective + ': ' + e.blockedURI);
  });

  function connectionFailed(file, error) {
    return new StartFailure('nedOr could not load its files: the connection failed. Check it and reload the page.',
                            {detail: file.name + ': ' + error});
  }

  // Whether `bytes` could be a whole file of its kind (a program that parses, a module
  // that validates), as a file of another version is and a file cut short is not.
  function whole(file, bytes) {
    if (file.kind === 'wasm') return WebAssembly.validate(bytes);
    if (file.kind !== 'js') return true;
    try {
      new Function(new TextDecoder().decode(bytes));  // parsed, never run
      return true;
    } catch (error) {
      return !(error instanceof SyntaxError);  // a page that forbids the parse cannot tell
    }
  }

  function notThisVersion(file, bytes) {
    if (bytes.byteLength < file.size && !whole(file, bytes))
      return new StartFailure('nedOr cannot start: its file ' + file.name + ' is incomplete (' + bytes.byteLength +
                              ' of ' + file.size + ' bytes). Copy or download the game\'s files again.',
                              {reload: true});
    return new StartFailure('nedOr cannot start: its file ' + file.name + ' belongs to another version of the ' +
                            'game. Reload the page; if this stays, copy or download the game\'s files again.',
                            {reload: true});
  }

  // Why a file of the site did not come as it should: asked for once more, as it is.
  async function whyNot(file) {
    let response;
    try {
      response = await fetch(address(file.name), {cache: 'no-cache'});
    } catch (error) {
      if (FROM_DISK)
        return new StartFailure('nedOr cannot start from a folder on your disk: the browser does not let a page ' +
                                'opened from a file read the game\'s other files. Open nedor.html instead (the ' +
                                'whole game in one file), or serve this folder from a web server.',
                                {detail: String(error)});
      return connectionFailed(file, error);
    }
    if (response.status === 404)
      return new StartFailure('nedOr cannot start: its file ' + file.name + ' is missing from this site.');
    if (!response.ok)
      return new StartFailure('nedOr cannot start: the site answered "' + response.status + ' ' +
                              response.statusText + '" when asked for its file ' + file.name + '.');
    let bytes;
    try {
      bytes = await response.arrayBuffer();
    } catch (error) {
      return connectionFailed(file, error);  // the body was cut off on its way
    }
    return notThisVersion(file, bytes);
  }

  // The WebAssembly's bytes from the site, checked against their digest by the browser.
  async function fetchChecked(file) {
    let response;
    try {
      response = await fetch(address(file.name), {cache: 'no-cache', integrity: file.integrity});
      if (response.ok) return await response.arrayBuffer();
    } catch (error) {
      // A digest that does not match, a body cut off, no connection: asked again below.
    }
    throw await whyNot(file);
  }

  function embedded(file) {
    const text = document.getElementById('nedor-' + file.kind).textContent;
    if (file.kind === 'js') return new TextEncoder().encode(text).buffer;
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }

  // A file of the one-file game, checked with the browser's digest function (a page
  // opened from the disk has it).
  async function embeddedChecked(file) {
    const bytes = embedded(file);
    if (bytes.byteLength !== file.size) throw notThisVersion(file, bytes);
    if (window.crypto && crypto.subtle && await sha256Hex(bytes) !== file.sha256) throw notThisVersion(file, bytes);
    return bytes;
  }

  // The page's own files are of its version: the style (its --nedor-build) and this
  // file (BUILD, against the page's data).
  function checkOwnFiles() {
    if (PAGE.build !== BUILD)
      throw new StartFailure('nedOr cannot start: its file loader.js belongs to another version of the game. ' +
                             'Reload the page; if this stays, copy or download the game\'s files again.',
                             {reload: true});
    const style = getComputedStyle(document.documentElement).getPropertyValue('--nedor-build').trim();
    if (style !== JSON.stringify(PAGE.build))
      throw new StartFailure('nedOr cannot start: its file nedor.css is ' + (style ? 'of another version of the game'
                             : 'missing from this site or did not load') + '. Reload the page; if this stays, copy ' +
                             'or download the game\'s files again.', {reload: !!style});
  }

  // One reload for a failure a reload may mend; a second meeting with it is said.
  function reloadOnce(failure) {
    if (!failure.reload) return false;
    try {
      if (sessionStorage.getItem(RELOADED)) return false;
      sessionStorage.setItem(RELOADED, '1');
    } catch (e) {
      return false;  // no storage: a reload could not tell it had been tried
    }
    location.reload();
    return true;
  }

  function forgetTheReload() {
    try { sessionStorage.removeItem(RELOADED); } catch (e) { /* no storage: nothing to forget */ }
  }

  function prepareModule(wasm) {
    window.Module = {
      wasmBinary: wasm,
      // The tests' record of every step: a switch the tests set before the page loads,
      // out of reach of any address a player follows.
      arguments: window.nedorTestRecord === true ? ['--record'] : [],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => {
        if (forbidden) return;  // the policy's line says why
        stop('nedOr stopped because of an error in the game. Reload the page to play again.', 'aborted: ' + what);
      },
    };
    // An error before the first frame stops the start; the game's own failures (no
    // WebGL 2) put their line on the page themselves.
    window.addEventListener('error', (e) => {
      if (!started() && !forbidden)
        stop('nedOr could not start because of an error in the game. Reload the page to try again.', e.message);
    });
  }

  // Runs the program: from the site by its address and digest, or, in the one-file game,
  // from its text.
  function runProgram(file, text) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      if (text !== undefined) {
        script.textContent = text;
        document.body.appendChild(script);
        resolve();
        return;
      }
      script.src = address(file.name);
      script.integrity = file.integrity;
      script.onload = () => resolve();
      script.onerror = () => whyNot(file).then(reject, reject);
      document.body.appendChild(script);
    });
  }

  // --- Offline.

  const offlineWhy = {
    insecure: 'Not kept for offline play: this site is not served over https.',
    noWorkers: 'Not kept for offline play: this browser does not keep sites for offline use.',
    workerFile: 'Not kept for offline play: the site\'s service-worker.js is missing or wrong.',
    room: 'Not kept for offline play: too little storage on this device.',
    failed: 'Not kept for offline play: keeping its files failed; a later visit tries again.',
    outside: 'Not kept for offline play at this address: open %s to play offline.',
    kept: 'Kept for offline play: nedOr now plays without a network.',
  };

  function remembered(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  }
  function remember(key, value) {
    try {
      if (value === null) localStorage.removeItem(key);
      else localStorage.setItem(key, value);
    } catch (e) { /* no storage: nothing remembered */ }
  }

  // The room the browser offers this site now, in bytes, or null where it does not say.
  async function room() {
    try {
      const {quota, usage} = await navigator.storage.estimate();
      return quota - usage;
    } catch (e) {
      return null;
    }
  }

  // What the worker says of its cache once it has done what it can: {kept, why}.
  function askWorker(worker) {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data || {kept: false, why: 'failed'});
      worker.postMessage({ask: 'kept'}, [channel.port2]);
    });
  }

  // Registers the worker; returns {wait, said}: `wait` settles when the page may fetch
  // the game's files (at once, or once a first visit's worker has taken the page over),
  // `said` when the foot line has been said.
  function keepForOffline() {
    const none = {wait: Promise.resolve(), said: Promise.resolve()};
    if (PAGE.oneFile || FROM_DISK || !PAGE.serviceWorker) return none;
    if (!window.isSecureContext) {
      sayOffline(offlineWhy.insecure);
      return none;
    }
    if (!('serviceWorker' in navigator)) {
      sayOffline(offlineWhy.noWorkers);
      return none;
    }
    let failedForRoom = null;
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data && e.data.notKept) failedForRoom = e.data.notKept === 'room';
    });
    navigator.serviceWorker.startMessages();

    let allowFetch;
    const wait = new Promise((resolve) => { allowFetch = resolve; });
    const said = (async () => {
      try {
        const needed = PAGE.keptBytes;
        const marked = remembered(NO_ROOM);
        const free = await room();
        if (marked && free !== null) {
          const {build, room: had} = JSON.parse(marked);
          if (build === PAGE.build && free <= had) {
            sayOffline(offlineWhy.room);
            return;
          }
        }
        if (free !== null && free < needed) {
          remember(NO_ROOM, JSON.stringify({build: PAGE.build, room: free}));
          sayOffline(offlineWhy.room);
          return;
        }
        let registration;
        try {
          registration = await navigator.serviceWorker.register(address(PAGE.serviceWorker));
        } catch (error) {
          console.warn('nedor: the game cannot be kept for offline play here: ' + error);
          sayOffline(offlineWhy.workerFile);
          return;
        }
        if (!location.href.startsWith(registration.scope)) {
          allowFetch();
          sayOffline(offlineWhy.outside.replace('%s', registration.scope));
          return;
        }
        // A first visit: the page waits for the worker, whose download is the page's.
        if (!navigator.serviceWorker.controller && !registration.active) {
          const worker = registration.installing || registration.waiting;
          const done = await new Promise((resolve) => {
            if (!worker) return resolve(false);
            navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true), {once: true});
            worker.addEventListener('statechange', () => { if (worker.state === 'redundant') resolve(false); });
          });
          allowFetch();
          if (!done) {
            const free = await room();
            if (failedForRoom || (failedForRoom === null && free !== null && free < needed)) {
              remember(NO_ROOM, JSON.stringify({build: PAGE.build, room: free === null ? 0 : free}));
              sayOffline(offlineWhy.room);
            } else {
              sayOffline(offlineWhy.failed);
            }
            return;
          }
        }
        allowFetch();
        remember(NO_ROOM, null);
        const active = (await navigator.serviceWorker.ready).active;
        const answer = await askWorker(active);
        if (!answer.kept) {
          sayOffline(answer.why === 'room' ? offlineWhy.room : offlineWhy.failed);
        } else if (remembered(SAID_KEPT) !== PAGE.build) {
          remember(SAID_KEPT, PAGE.build);
          sayOffline(offlineWhy.kept);
        }
      } catch (error) {
        console.warn('nedor: ' + error);
        sayOffline(offlineWhy.failed);
      } finally {
        allowFetch();
      }
    })();
    return {wait, said};
  }

  // --- The start.

  if (typeof WebAssembly !== 'object')
    return stop('nedOr needs WebAssembly, which this browser does not offer (or has switched off).');
  const slow = setTimeout(() => {
    if (!stopped) say('nedOr is still loading: the connection is slow or has stopped. Reload the page to try again.');
  }, 20000);
  try {
    checkOwnFiles();
    const offline = keepForOffline();
    let wasm, programText;
    if (PAGE.oneFile) {
      [programText, wasm] = await Promise.all([embeddedChecked(PAGE.files.js), embeddedChecked(PAGE.files.wasm)]);
      programText = new TextDecoder().decode(programText);
    } else {
      await offline.wait;
      wasm = await fetchChecked(PAGE.files.wasm);
    }
    if (stopped) return;
    prepareModule(wasm);
    await runProgram(PAGE.files.js, programText);
    clearTimeout(slow);
    if (stopped) return;
    say('Loading nedOr\u2026');
    forgetTheReload();
    window.nedorOffline = offline.said;  // for the page's tests: settles once the foot line is said
  } catch (failure) {
    clearTimeout(slow);
    if (stopped) return;
    if (!(failure instanceof StartFailure)) {
      stop('nedOr cannot start because of an error in this browser. Reload the page to try again.', String(failure));
    } else if (forbidden) {
      // the policy's line stands
    } else if (!reloadOnce(failure)) {
      stop(failure.line, failure.detail);
    }
  }
})();
