// Starts the game: loads its program (nedor.js) and its WebAssembly (nedor.wasm), checks
// that both are whole and of this page's version, and runs them. Every way this can fail
// ends in one line on the page saying why, in place of the loading line.
//
// The files come from the site, or, in the one-file game (nedor.html), from this page
// itself. The page knows each file's size and SHA-256 digest (PAGE, written in by the
// build), so a file cut short, or a file of another version (a half-finished upload, a
// stale cache), is named instead of failing in the program. A file of another version, or
// of another size, first gets one reload of the page, which fetches a matching pair when
// the site was updated while the page loaded; only if the reloaded page meets it again
// does the line say what is wrong. The site's page then registers the service worker that
// keeps the game for offline play.
//
// The build puts this file in the page's script after 'use strict', PAGE and sha256Hex
// (web/sha256_hex.js).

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
  const FROM_DISK = location.protocol === 'file:';
  const RELOADED = 'nedor-reloaded-for-version';
  let stopped = false;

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

  function connectionFailed(file, error) {
    return new StartFailure('nedOr could not load its files: the connection failed. Check it and reload the page.',
                            {detail: file.name + ': ' + error});
  }

  async function fetched(file) {
    let response;
    try {
      response = await fetch(file.name, {cache: 'no-cache'});
    } catch (error) {
      if (FROM_DISK)
        throw new StartFailure('nedOr cannot start from a folder on your disk: the browser does not let a page ' +
                               'opened from a file read the game\'s other files. Open nedor.html instead (the ' +
                               'whole game in one file), or serve this folder from a web server.',
                               {detail: String(error)});
      throw connectionFailed(file, error);
    }
    if (response.status === 404)
      throw new StartFailure('nedOr cannot start: its file ' + file.name + ' is missing from this site.');
    if (!response.ok)
      throw new StartFailure('nedOr cannot start: the site answered "' + response.status + ' ' +
                             response.statusText + '" when asked for its file ' + file.name + '.');
    try {
      return await response.arrayBuffer();
    } catch (error) {
      throw connectionFailed(file, error);  // the body was cut off on its way
    }
  }

  function embedded(file) {
    const text = document.getElementById('nedor-' + file.kind).textContent;
    if (file.kind === 'js') return new TextEncoder().encode(text).buffer;
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }

  // Whether `bytes` could be a whole file of its kind (a program that parses, a module
  // that validates), as a file of another version is and a file cut short is not.
  function whole(file, bytes) {
    if (file.kind === 'wasm') return WebAssembly.validate(bytes);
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

  // The file's bytes, once they are known to be whole and of this version. (The digest
  // needs a secure context: on a plain http site other than this machine, the size
  // alone is checked.)
  async function load(file) {
    const bytes = PAGE.oneFile ? embedded(file) : await fetched(file);
    if (bytes.byteLength !== file.size) throw notThisVersion(file, bytes);
    if (window.crypto && crypto.subtle && await sha256Hex(bytes) !== file.sha256) throw notThisVersion(file, bytes);
    return bytes;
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

  function run(program, wasm) {
    try { sessionStorage.removeItem(RELOADED); } catch (e) { /* no storage: nothing to forget */ }
    window.Module = {
      wasmBinary: wasm,
      arguments: /[?&]record\b/.test(location.search) ? ['--record'] : [],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => stop('nedOr stopped because of an error in the game. Reload the page to play again.',
                              'aborted: ' + what),
    };
    // An error before the first frame stops the start; the game's own failures (no
    // WebGL 2) put their line on the page themselves.
    window.addEventListener('error', (e) => {
      if (!started()) stop('nedOr could not start because of an error in the game. Reload the page to try again.',
                           e.message);
    });
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(program);
    document.body.appendChild(script);
  }

  async function keepForOffline() {
    if (!PAGE.serviceWorker || FROM_DISK || !('serviceWorker' in navigator)) return;
    try {
      await navigator.serviceWorker.register(PAGE.serviceWorker);
    } catch (error) {
      console.warn('nedor: the game cannot be kept for offline play here: ' + error);
    }
  }

  if (typeof WebAssembly !== 'object')
    return stop('nedOr needs WebAssembly, which this browser does not offer (or has switched off).');
  const slow = setTimeout(() => {
    if (!stopped) say('nedOr is still loading: the connection is slow or has stopped. Reload the page to try again.');
  }, 20000);
  try {
    const [program, wasm] = await Promise.all([load(PAGE.files.js), load(PAGE.files.wasm)]);
    clearTimeout(slow);
    if (stopped) return;
    say('Loading nedOr\u2026');
    run(program, wasm);
    keepForOffline();
  } catch (failure) {
    clearTimeout(slow);
    if (!(failure instanceof StartFailure)) {
      stop('nedOr cannot start because of an error in this browser. Reload the page to try again.', String(failure));
    } else if (!reloadOnce(failure)) {
      stop(failure.line, failure.detail);
    }
  }
})();
