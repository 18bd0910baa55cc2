// The SHA-256 digest of some bytes as lower-case hex: how the page and the service worker
// tell the game's files of this version from any other bytes. (The build puts this file
// into both.)
async function sha256Hex(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}
