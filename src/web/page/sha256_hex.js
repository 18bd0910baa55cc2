// The SHA-256 digest of some bytes as lower-case hex: how the service worker and the
// one-file game tell the game's files of this version from any other bytes (on a site the
// page has the browser check its files by their digests itself). The build puts this file
// into the worker and the loader.
async function sha256Hex(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}
