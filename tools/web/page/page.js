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
    // The settings file: the one served beside the page with the player's own controls
    // sections (boot.js makes it in the save folder, so the layout editor's changes last).
    const args = ["--data-dir", "/home/web_user/save", "--settings", "/home/web_user/save/settings.toml"];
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

  // Fullscreen at the first tap on a touch screen (browsers allow it only inside a gesture),
  // then the landscape lock, which most browsers grant only in fullscreen. A refusal (iOS
  // Safari has no element fullscreen) leaves the page as it is.
  let askedFullscreen = false;
  function fullscreenOnFirstTap() {
    if (askedFullscreen) return;
    askedFullscreen = true;
    const el = document.documentElement;
    if (!el.requestFullscreen || document.fullscreenElement) return;
    el.requestFullscreen({ navigationUI: "hide" }).then(lockLandscape, () => {});
  }
  canvas.addEventListener("touchend", fullscreenOnFirstTap, { passive: true });

  // The screen's insets (a notch, rounded corners) as CSS measures them, in CSS pixels, left,
  // right, bottom, top: the game keeps its touch controls and HUD inside them.
  const insetProbe = document.createElement("div");
  insetProbe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
      "env(safe-area-inset-bottom) env(safe-area-inset-left)";
  document.body.appendChild(insetProbe);
  function measureInsets() {
    const cs = getComputedStyle(insetProbe);
    const px = (v) => Math.max(0, parseFloat(v) || 0);
    if (window.Module)
      Module.hordeInsets = [px(cs.paddingLeft), px(cs.paddingRight), px(cs.paddingBottom),
                            px(cs.paddingTop)];
  }
  window.addEventListener("resize", measureInsets);
  window.addEventListener("orientationchange", measureInsets);

  // Saves: the save folder is an IDBFS mount, a folder in memory copied to and from the
  // browser's IndexedDB. Its copy is read back before the game opens its store, and written out
  // after each committed write (the store calls Module.hordeSaved), a burst of writes giving one
  // copy: the writes of one frame wait for the next task, and writes made while a copy is on its
  // way give one more copy after it. When the browser refuses its storage (a private window),
  // the game plays on with the save in memory and says once on screen that saves are off.
  const saveFolder = "/home/web_user/save";
  let copying = false, copyAgain = false, copyTimer = null;
  function savesOff(err) {
    if (Module.hordeSavesOff) return;
    Module.hordeSavesOff = true;
    console.warn("horde: saves are off in this window: the browser refused its storage (" +
                 (err && (err.message || err.name) || err) + ")");
  }
  function copyOut() {
    copyTimer = null;
    if (Module.hordeSavesOff) return;
    if (copying) { copyAgain = true; return; }
    copying = true;
    Module.FS.syncfs(false, (err) => {
      copying = false;
      if (err) { savesOff(err); return; }
      if (copyAgain) { copyAgain = false; copyOut(); }
    });
  }
  // Resolved once the save folder's copy has been read back (or could not be).
  let savesRead;
  const savesReadPromise = new Promise((resolve) => { savesRead = resolve; });
  function mountSaves() {
    const FS = Module.FS;
    try {
      FS.mkdir(saveFolder);
      FS.mount(FS.filesystems.IDBFS, {}, saveFolder);
    } catch (err) {
      savesOff(err);
      savesRead();
      return;
    }
    Module.addRunDependency("horde-saves");
    let done = false;
    const finish = (err) => {
      if (done) return;
      done = true;
      if (err) savesOff(err);
      savesRead();
      Module.removeRunDependency("horde-saves");
    };
    try {
      FS.syncfs(true, finish);
    } catch (err) {
      finish(err);
    }
  }

  // A copy still waiting when the page goes away starts at once.
  window.addEventListener("pagehide", () => {
    if (copyTimer !== null) { clearTimeout(copyTimer); copyOut(); }
  });

  window.Module = {
    canvas: canvas,
    hordeSavesRead: savesReadPromise,
    preRun: [mountSaves],
    hordeSavesOff: false,
    hordeSaved: () => {
      if (!Module.hordeSavesOff && copyTimer === null) copyTimer = setTimeout(copyOut, 0);
    },
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // The loading screen (boot.js) shows the download's progress.
    setStatus: (text) => { if (text && Module.hordeLoading) Module.hordeLoading(text); },
    onRuntimeInitialized: () => {
      const args = commandLine();
      if (args === null) {
        status.textContent = "This address names no scenario script the game knows.";
        return;
      }
      status.classList.add("gone");
      measureInsets();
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
