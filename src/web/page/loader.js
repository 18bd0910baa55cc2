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
// Every file comes from an address that carries its version (its digest in the query:
// nedor.wasm?v=...), so a browser that kept an older file for long never hands it to this
// page; the page itself asks for the program and the WebAssembly from its start (preloads
// at the same addresses), and this file takes those answers. A file that is not what it
// should be at all is named for what it is: a web page in its place (a network's sign-in
// page, a proxy's error page), bytes packed without the header that says so, a type the
// browser refuses to run; "incomplete" is for a file cut short.
//
// The page and its style are of one version with this file: the build writes the same
// version into each (BUILD here, the page's data, the style's --nedor-build). A site whose
// files are of two versions is said to be so as any other file would be.
//
// However the host delivers this file (in its place, deferred, async, moved into the head
// or run late by an optimiser), it waits for the page to be read and judges the style once
// the style has loaded, never before. Under a policy that requires Trusted Types it makes
// the one policy it needs, "nedor", which passes the addresses of the game's program and
// worker and nothing else; where the site's policy allows no such policy, the line says so.
//
// Offline: where the page may have a service worker (a secure context of its own origin, a
// browser that offers workers and lets the site keep data), it registers the site's
// worker at its start, beside the game's own downloads: the worker takes the files the
// page has downloaded from the browser's cache where the browser lets it, so the code
// comes once. The worker then says whether every file is kept. Where the game cannot be
// kept (no secure context, a sandboxed page, no workers, the browser's settings, the
// worker's file missing or wrong, too little storage, an install that failed, the site's
// purge of what the browser kept of it), the line at the foot says so; beside a start
// that failed it says nothing. An install that failed
// for lack of room is remembered for this version, and not tried again while the browser
// offers no more room.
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
  document.documentElement.classList.add('nedor-loader');  // the style's own fallback line is not needed
  // A host may run this file before the rest of the page is read (async, or moved into
  // the head): the page's elements come first.
  if (document.readyState === 'loading')
    await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, {once: true}));
  const status = document.getElementById('status');
  const offlineLine = document.getElementById('offline');
  const canvas = document.getElementById('canvas');
  const PAGE = JSON.parse(document.getElementById('nedor-page').textContent);
  const FROM_DISK = location.protocol === 'file:';
  // A sandboxed page (the site's policy says `sandbox`, or a frame around it does) has no
  // origin of its own: it keeps nothing, and reads the site's files only where the site
  // allows any origin to (Access-Control-Allow-Origin).
  const SANDBOXED = !FROM_DISK && self.origin === 'null';
  const RELOADED = 'nedor-reloaded-for-version';
  const NO_ROOM = 'nedor-no-room-for-offline';
  const SAID_KEPT = 'nedor-said-kept';
  let stopped = false;
  let failed = false;  // the start failed: no foot line beside its line
  let forbidden = '';  // what the site's security policy refused, once it has refused something
  const started = () => typeof window.nedorFirstFrameMs === 'number';
  // Settles once the game has shown its first frame or its start has failed.
  let decide;
  const startDecided = new Promise((settle) => { decide = settle; });
  document.addEventListener('nedor-first-frame', () => decide(), {once: true});

  function say(text) {
    status.textContent = text;
    status.style.display = '';
  }
  function startFailed() {
    failed = true;
    if (offlineLine) offlineLine.textContent = '';
    decide();
  }
  function stop(text, detail) {
    if (stopped) return;
    stopped = true;
    startFailed();
    say(text);
    if (detail) console.error('nedor: ' + detail);
  }
  // The game's own failures to start (no WebGL 2) put their line on the page themselves.
  document.addEventListener('nedor-start-failed', startFailed);

  // The short line at the foot of the window: it takes no press. It stands below or beside
  // the scene where the window has room for it whole; where it has none it keeps to one
  // line over the scene's foot (two where one cannot hold it) and fades after a while.
  function placeOffline() {
    if (!offlineLine || !offlineLine.textContent) return;
    const scene = canvas.getBoundingClientRect();
    const fits = (room) => offlineLine.scrollWidth <= offlineLine.clientWidth + 1 && offlineLine.offsetHeight <= room;
    offlineLine.classList.remove('below', 'beside', 'over', 'wraps');
    offlineLine.style.width = '';
    offlineLine.classList.add('below');
    if (fits(innerHeight - scene.bottom)) return;
    offlineLine.classList.replace('below', 'beside');
    offlineLine.style.width = Math.floor(innerWidth - scene.right) + 'px';
    if (innerWidth - scene.right > 0 && fits(innerHeight)) return;
    offlineLine.classList.replace('beside', 'over');
    offlineLine.style.width = '';
    if (!fits(innerHeight)) offlineLine.classList.add('wraps');
  }
  function sayOffline(text) {
    if (!offlineLine || failed) return;
    offlineLine.textContent = text;
    offlineLine.classList.remove('gone');
    placeOffline();
    setTimeout(() => offlineLine.classList.add('gone'), 12000);
  }
  addEventListener('resize', placeOffline);

  const address = (name) => new URL(name, document.baseURI).href;
  const withoutQuery = (url) => url.split(/[?#]/)[0];
  const ours = (url) => Object.values(PAGE.files).some((file) => address(file.name) === withoutQuery(url)) ||
                        url === address(PAGE.serviceWorker || 'service-worker.js');

  // The site's security policy (its Content-Security-Policy) may forbid what the game
  // needs: compiling WebAssembly, or loading one of its files. (What Trusted Types refuse
  // is said where the page meets the refusal.)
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

  // Trusted Types: where the site's policy requires them, a script's address and the
  // worker's are set only through a policy. The page's own passes the game's program and
  // its worker, and nothing else.
  let trusted = null;
  let trustedRefused = false;  // the site's policy allows no policy named "nedor"
  if (window.trustedTypes && !PAGE.oneFile) {
    try {
      trusted = trustedTypes.createPolicy('nedor', {
        createScriptURL: (url) => {
          if (url === address(PAGE.files.js.path) || url === address(PAGE.serviceWorker)) return url;
          throw new TypeError(url + ' is no script of nedOr');
        },
      });
    } catch (error) {
      trustedRefused = true;
    }
  }
  const scriptURL = (url) => (trusted ? trusted.createScriptURL(url) : url);
  const TRUSTED_TYPES_REFUSED = 'nedOr cannot start: this site\'s security policy (its Content-Security-Policy) ' +
      'requires Trusted Types and does not allow the game\'s own policy, "nedor", which it needs to start its ' +
      'program. The site must allow it (trusted-types nedor) for the game to play here.';

  function connectionFailed(file, error) {
    if (SANDBOXED)
      return new StartFailure('nedOr cannot start here: this page is sandboxed (by the site\'s security policy or ' +
                              'the page around it), and the site does not let a sandboxed page read the game\'s ' +
                              'files. Open the game in a page of its own.', {detail: file.name + ': ' + error});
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

  // Whether `bytes` are this version's file: true, false, or null where the page cannot
  // tell (no digest function on plain http) and the size matches.
  async function theFile(file, bytes) {
    if (bytes.byteLength !== file.size) return false;
    if (!(window.crypto && crypto.subtle)) return null;
    return await sha256Hex(bytes) === file.sha256;
  }

  const SCRIPT_TYPE = /^\s*(text|application)\/(x-)?(javascript|ecmascript)\s*(;|$)/i;

  // What the site answered in place of a file of the game, when it is not that file.
  async function notTheFile(file, response, bytes) {
    const type = response.headers.get('content-type') || '';
    const head = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 64));
    const start = new TextDecoder().decode(head).replace(/^\uFEFF/, '').trimStart();
    if (/html/i.test(type) || start.startsWith('<'))
      return new StartFailure('nedOr cannot start: the site, or the network in between, answered with a web page in ' +
                              'place of its file ' + file.name + '. If the network asks you to sign in, do so; then ' +
                              'reload the page.');
    const packed = head[0] === 0x1f && head[1] === 0x8b ? 'gzip'
        : head[0] === 0x28 && head[1] === 0xb5 && head[2] === 0x2f && head[3] === 0xfd ? 'zstd' : '';
    if (packed)
      return new StartFailure('nedOr cannot start: its file ' + file.name + ' came compressed (' + packed + ') ' +
                              'without the header that says so (Content-Encoding). The site must send it with that ' +
                              'header, or uncompressed.');
    if (file.kind === 'js' && !SCRIPT_TYPE.test(type) && await theFile(file, bytes) !== false)
      return new StartFailure('nedOr cannot start: the site serves its file ' + file.name + ' as "' +
                              type.split(';')[0].trim() + '", which the browser refuses to run as a script' +
                              (/nosniff/i.test(response.headers.get('x-content-type-options') || '')
                                ? ' (the site sends X-Content-Type-Options: nosniff)' : '') +
                              '. The site must serve it as text/javascript.');
    return null;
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
      response = await fetch(address(file.path), {cache: 'no-cache'});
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
    return (await notTheFile(file, response, bytes)) || notThisVersion(file, bytes);
  }

  // The WebAssembly's bytes from the site (the answer to the page's preload), checked
  // against their digest by the browser.
  async function fetchChecked(file) {
    let response;
    try {
      response = await fetch(address(file.path), {integrity: file.integrity});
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

  // The style, once it has loaded or failed: a host may have run this file first. (The
  // page's load waits for every style of the page.)
  async function styleSettled() {
    const pending = Array.from(document.querySelectorAll('link[rel~="stylesheet"]')).filter((link) => !link.sheet);
    if (!pending.length || document.readyState === 'complete') return;
    await Promise.race([
      Promise.all(pending.map((link) => new Promise((settled) => {
        link.addEventListener('load', settled, {once: true});
        link.addEventListener('error', settled, {once: true});
      }))),
      new Promise((loaded) => addEventListener('load', loaded, {once: true})),
    ]);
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

  // Runs the program: from the site by its address and digest (the answer to the page's
  // preload), or, in the one-file game, from its text.
  function runProgram(file, text) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      if (text !== undefined) {
        script.textContent = text;
        document.body.appendChild(script);
        resolve();
        return;
      }
      try {
        script.src = scriptURL(address(file.path));
      } catch (error) {
        if (trustedRefused) reject(new StartFailure(TRUSTED_TYPES_REFUSED, {detail: String(error)}));
        else reject(error);
        return;
      }
      script.crossOrigin = 'anonymous';  // as the preload asked for it (a sandboxed page needs it so)
      script.integrity = file.integrity;
      script.onload = () => resolve();
      script.onerror = () => whyNot(file).then(reject, reject);
      document.body.appendChild(script);
    });
  }

  // --- Offline.

  const offlineWhy = {
    insecure: 'Not kept for offline play: this site is not served over https.',
    sandboxed: 'Not kept for offline play: this page is sandboxed, and a browser keeps nothing for a sandboxed page.',
    noWorkers: 'Not kept for offline play: this browser does not keep sites for offline use.',
    settings: 'Not kept for offline play: this browser\'s settings do not let sites keep data.',
    workerFile: 'Not kept for offline play: the site\'s service-worker.js is missing or wrong.',
    room: 'Not kept for offline play: too little storage on this device.',
    failed: 'Not kept for offline play: keeping its files failed; a later visit tries again.',
    outside: 'Not kept for offline play at this address: open %s to play offline.',
    cleared: 'Not kept for offline play: the site has just cleared what this browser kept of it; a later visit ' +
             'keeps it again.',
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

  // Registers the worker, beside the game's own downloads; settles once the foot line has
  // been said (or there is nothing to say).
  async function keepForOffline() {
    if (PAGE.oneFile || FROM_DISK || !PAGE.serviceWorker) return;
    if (SANDBOXED) return sayOffline(offlineWhy.sandboxed);
    if (!window.isSecureContext) return sayOffline(offlineWhy.insecure);
    if (!('serviceWorker' in navigator)) return sayOffline(offlineWhy.noWorkers);
    try {
      let failedForRoom = null;
      navigator.serviceWorker.addEventListener('message', (e) => {
        if (e.data && e.data.notKept) failedForRoom = e.data.notKept === 'room';
      });
      navigator.serviceWorker.startMessages();
      const needed = PAGE.keptBytes;
      const marked = remembered(NO_ROOM);
      const free = await room();
      if (marked && free !== null) {
        const {build, room: had} = JSON.parse(marked);
        if (build === PAGE.build && free <= had) return sayOffline(offlineWhy.room);
      }
      if (free !== null && free < needed) {
        remember(NO_ROOM, JSON.stringify({build: PAGE.build, room: free}));
        return sayOffline(offlineWhy.room);
      }
      let registration;
      try {
        registration = await navigator.serviceWorker.register(scriptURL(address(PAGE.serviceWorker)));
      } catch (error) {
        console.warn('nedor: the game cannot be kept for offline play here: ' + error);
        // A browser set to keep no site data refuses every worker; anything else is the
        // worker's file (missing, or served as another type than JavaScript).
        return sayOffline(error && error.name === 'NotSupportedError' ? offlineWhy.settings : offlineWhy.workerFile);
      }
      if (!location.href.startsWith(registration.scope))
        return sayOffline(offlineWhy.outside.replace('%s', registration.scope));
      // A first visit: the worker installs beside the page, taking what it downloads.
      if (!navigator.serviceWorker.controller && !registration.active) {
        const worker = registration.installing || registration.waiting;
        const done = await new Promise((resolve) => {
          if (!worker) return resolve(false);
          navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true), {once: true});
          worker.addEventListener('statechange', () => { if (worker.state === 'redundant') resolve(false); });
        });
        if (!done) {
          const free = await room();
          if (failedForRoom || (failedForRoom === null && free !== null && free < needed)) {
            remember(NO_ROOM, JSON.stringify({build: PAGE.build, room: free === null ? 0 : free}));
            return sayOffline(offlineWhy.room);
          }
          return sayOffline(offlineWhy.failed);
        }
      }
      remember(NO_ROOM, null);
      const active = (await navigator.serviceWorker.ready).active;
      const answer = await askWorker(active);
      if (!answer.kept) {
        sayOffline(answer.why === 'room' ? offlineWhy.room : offlineWhy.failed);
      } else if (remembered(SAID_KEPT) !== PAGE.build && !failed) {
        remember(SAID_KEPT, PAGE.build);
        sayOffline(offlineWhy.kept);
      }
      // Once the game plays, the worker keeps the page the host serves now: that is where
      // a site's purge of what browsers keep of it (Clear-Site-Data on the page's answer)
      // meets this page, with the game already playing.
      await startDecided;
      if (failed) return;
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (!navigator.serviceWorker.controller) sayOffline(offlineWhy.cleared);
      });
      active.postMessage({ask: 'page'});
    } catch (error) {
      console.warn('nedor: ' + error);
      sayOffline(offlineWhy.failed);
    }
  }

  // --- The start.

  if (typeof WebAssembly !== 'object')
    return stop('nedOr needs WebAssembly, which this browser does not offer (or has switched off).');
  const slow = setTimeout(() => {
    if (!stopped) say('nedOr is still loading: the connection is slow or has stopped. Reload the page to try again.');
  }, 20000);
  try {
    await styleSettled();
    checkOwnFiles();
    window.nedorOffline = keepForOffline();  // for the page's tests: settles once the foot line is said
    let wasm, programText;
    if (PAGE.oneFile) {
      [programText, wasm] = await Promise.all([embeddedChecked(PAGE.files.js), embeddedChecked(PAGE.files.wasm)]);
      programText = new TextDecoder().decode(programText);
    } else {
      wasm = await fetchChecked(PAGE.files.wasm);
    }
    if (stopped) return;
    prepareModule(wasm);
    await runProgram(PAGE.files.js, programText);
    clearTimeout(slow);
    if (stopped) return;
    say('Loading nedOr\u2026');
    forgetTheReload();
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
