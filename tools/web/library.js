// Emscripten library additions for the browser build (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio back-end calls its mixer through dynCall, which Emscripten 3.1.6 leaves out
  // unless something asks for it.
  horde_keep_dyncall__deps: ["$dynCall"],
  horde_keep_dyncall: function () {},
});
