// What the web program asks of the page, linked into it as a JavaScript library: each
// function here is a C function to the program.
//
//   nedor_listen_to_page()     the page's events that reach the game (below);
//   nedor_show_line(text)      the line in place of the game (the loading line's place),
//                              or none for ""; before the first frame, a start that
//                              failed (the event nedor-start-failed tells the loader);
//   nedor_first_frame_shown()  the game is on the canvas: the loading line goes (the event
//                              nedor-first-frame tells the loader).
//
// Presses come from Pointer Events: one pointerdown for each contact, whatever a browser
// synthesises afterwards, so a tap followed by the compatibility mouse press some
// browsers send is one press. The mouse's main button, a finger and a pen press; other
// buttons do not. The mouse's back and forward buttons over the canvas would leave the
// page, and the game with it: their default is prevented.
//
// The screen's density: a window moved to a denser screen or zoomed changes the device
// pixel ratio, often with no resize. A media query for the present ratio reports its
// change, and is made again for each new ratio.
//
// A pause: the page hidden (another tab, a phone's home screen), frozen or put away in
// the browser's back-forward cache. The time until its next animation frame is then
// time away, not a slow frame.
mergeInto(LibraryManager.library, {
  nedor_listen_to_page: function () {
    var canvas = document.getElementById('canvas');
    var BACK = 3, FORWARD = 4;

    canvas.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      var box = canvas.getBoundingClientRect();
      Module['_nedor_press'](e.clientX - box.left, e.clientY - box.top);
      // No compatibility mouse events after it, and no selection or focus change.
      e.preventDefault();
    });
    ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'auxclick'].forEach(function (type) {
      canvas.addEventListener(type, function (e) {
        if (e.button === BACK || e.button === FORWARD) e.preventDefault();
      });
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

    function watchRatio() {
      var query = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      query.addEventListener('change', function () {
        Module['_nedor_layout_changed']();
        watchRatio();
      }, {once: true});
      Module['nedorRatioQuery'] = query;  // for the page's tests, which change the ratio
    }
    watchRatio();

    function paused() { Module['_nedor_page_paused'](); }
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') paused();
    });
    document.addEventListener('freeze', paused);
    window.addEventListener('pagehide', paused);
  },

  nedor_show_line: function (text) {
    var line = document.getElementById('status');
    if (!line) return;
    text = UTF8ToString(text);
    line.textContent = text;
    line.style.display = text ? '' : 'none';
    // A line before the first frame is a start that failed: the loader says nothing of
    // offline play beside it.
    if (text && typeof window.nedorFirstFrameMs !== 'number') document.dispatchEvent(new Event('nedor-start-failed'));
  },

  nedor_first_frame_shown: function () {
    var line = document.getElementById('status');
    if (line) line.style.display = 'none';
    window.nedorFirstFrameMs = performance.now();  // for the start-up figure
    document.dispatchEvent(new Event('nedor-first-frame'));
  },
});
