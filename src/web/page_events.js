// The page's events that reach the game (linked into the web program as a JavaScript
// library: nedor_listen_to_page() is a C function to it).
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
  },
});
