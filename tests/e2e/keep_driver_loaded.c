/* Preloaded into the game under LeakSanitizer by the sanitized-game test: libraries are
 * never unloaded. The OpenGL driver is unloaded when the window system shuts down at
 * exit, and what it still held in its own static data then looks leaked, from a module
 * that can no longer be named. Kept loaded, its memory stays reachable and any leak that
 * remains is reported with readable frames. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
