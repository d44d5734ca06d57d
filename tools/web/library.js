// Emscripten library additions for the browser build (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio back-end calls its mixer through dynCall, which Emscripten 3.1.6 leaves out
  // unless something asks for it.
  horde_keep_dyncall__deps: ["$dynCall"],
  horde_keep_dyncall: function () {},

  // The drawing size is the canvas's CSS size times the device pixel ratio, at most 2: phones
  // of 2.6 or 3 would otherwise draw 1.7 to 2.3 times the pixels for a picture the eye cannot
  // tell apart, and run hot. SDL asks this for its high-DPI drawable.
  emscripten_get_device_pixel_ratio: function () {
    var r = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
    return Math.min(r, 2);
  },
});
