// The page around the game: starts it (the play screen, or a scenario script named in the
// address as ?script=NAME, its results on the console), keeps touches for the game, and starts
// the sound at the first touch, as browsers allow audio only from a user gesture.
"use strict";
(function () {
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const query = new URLSearchParams(window.location.search);

  // The command line: the same one `horde` takes on the desktop. Saves go to the browser's
  // file system under the web user's home.
  function commandLine() {
    const args = ["--data-dir", "/home/web_user/save"];
    const script = query.get("script");
    if (script !== null) {
      if (!/^[A-Za-z0-9_-]{1,100}$/.test(script)) {
        console.error("horde: the script name '" + script + "' is not letters, digits, '_' and '-'");
        return null;
      }
      args.push("script", "/scripts/" + script + ".hs");
    }
    return args;
  }

  // Browsers start audio contexts suspended until a user gesture. SDL's audio back-end hands
  // its context to this function (a newer Emscripten's library has it; 3.1.6 does not): it is
  // resumed inside the first touch, click or key press, and again after the page comes back
  // (a phone call or the screen lock suspends it).
  const sounds = [];
  function resumeSound() {
    for (const ctx of sounds) if (ctx.state !== "running" && ctx.state !== "closed") ctx.resume();
  }
  window.autoResumeAudioContext = (ctx) => {
    if (ctx && !sounds.includes(ctx)) sounds.push(ctx);
  };
  for (const kind of ["touchstart", "touchend", "pointerdown", "keydown"])
    window.addEventListener(kind, resumeSound, { capture: true, passive: true });
  window.addEventListener("pageshow", resumeSound);

  // Touches on the canvas never become scrolling, zooming or a context menu.
  for (const kind of ["touchstart", "touchmove", "touchend", "touchcancel"])
    canvas.addEventListener(kind, (e) => e.preventDefault(), { passive: false });
  document.addEventListener("gesturestart", (e) => e.preventDefault());

  // Landscape where the browser allows a lock (Android, after fullscreen); the page shows a
  // "turn your phone" picture in portrait either way.
  function lockLandscape() {
    const o = screen.orientation;
    if (o && o.lock) o.lock("landscape").catch(() => {});
  }

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => { if (text) status.textContent = text; },
    onRuntimeInitialized: () => {
      const args = commandLine();
      if (args === null) {
        status.textContent = "This address names no scenario script the game knows.";
        return;
      }
      status.classList.add("gone");
      lockLandscape();
      // The play screen hands its frames to the browser's frame loop and returns at once; a
      // scenario script runs to its end and says how it went.
      const code = Module.callMain(args);
      if (query.get("script") !== null) console.log("horde: exit " + code);
    },
  };
  window.addEventListener("error", () => {
    status.classList.remove("gone");
    status.textContent = "The game stopped with an error. Reload the page to start again.";
  });
})();
