// The page's start and upkeep around the game (page.js starts the game itself):
// - the loading screen: a bar for the download of the game's code and data, then its start;
// - the settings file: the one served beside the page (settings.toml) with the player's own
//   controls sections, made in the save folder before the game reads it;
// - offline play: the service worker (sw.js) keeps this build's files; a newer build waits
//   until the player taps the notice that announces it, and the page then reloads on it;
// - storage kept for good where the browser agrees (navigator.storage.persist), a notice when not;
// - WebGL context loss: the game pauses and drops its GL objects (Module.hordeGraphicsLost),
//   and makes them anew when the browser gives the context back.
"use strict";
(function () {
  const Module = window.Module;
  const canvas = document.getElementById("canvas");

  // ---- The loading screen --------------------------------------------------------------
  const bar = document.getElementById("loading-bar");
  const said = document.getElementById("loading-text");
  // Bytes of the code (horde.wasm) and of the data bundle (horde.data); a size the server does
  // not announce counts as its usual one until the file is in.
  const parts = { code: { got: 0, total: 0, usual: 4e6 }, data: { got: 0, total: 0, usual: 3e6 } };
  let starting = false;
  function showProgress() {
    if (!bar) return;
    let got = 0, total = 0;
    for (const p of Object.values(parts)) {
      const t = p.total || Math.max(p.usual, p.got);
      got += Math.min(p.got, t);
      total += t;
    }
    const share = (starting ? 0.95 : 0.9 * (got / total));
    bar.style.width = (100 * share).toFixed(1) + "%";
    bar.parentElement.setAttribute("aria-valuenow", String(Math.round(100 * share)));
    said.textContent = starting ? "Starting…" :
      "Loading " + (got / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB";
  }
  // Emscripten's data loader reports "Downloading data... (GOT/TOTAL)".
  Module.hordeLoading = (text) => {
    const m = /\((\d+)\/(\d+)\)/.exec(text);
    if (m) { parts.data.got = +m[1]; parts.data.total = +m[2]; }
    else if (/^Running/.test(text)) starting = true;
    showProgress();
  };
  // The code is fetched here rather than by Emscripten, so that its bytes can be counted.
  Module.instantiateWasm = (imports, receive) => {
    (async () => {
      const answer = await fetch("horde.wasm", { credentials: "same-origin" });
      if (!answer.ok) throw new Error("horde.wasm: HTTP status " + answer.status);
      parts.code.total = +answer.headers.get("Content-Length") || 0;
      let bytes;
      if (answer.body && answer.body.getReader) {
        const reader = answer.body.getReader();
        const chunks = [];
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          chunks.push(value);
          parts.code.got += value.length;
          showProgress();
        }
        bytes = new Uint8Array(parts.code.got);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
      } else {
        bytes = new Uint8Array(await answer.arrayBuffer());
        parts.code.got = bytes.length;
      }
      parts.code.total = parts.code.got;
      starting = true;
      showProgress();
      const { instance, module } = await WebAssembly.instantiate(bytes, imports);
      receive(instance, module);
    })().catch((err) => {
      console.error("horde: the game's code could not be loaded: " + (err && err.message || err));
      const status = document.getElementById("status");
      status.textContent = "The game could not be loaded. Check the connection and reload the page.";
    });
    return {};  // the exports come later, through receive
  };
  showProgress();

  // ---- The settings file ---------------------------------------------------------------
  // The game reads one file, in the save folder so that it lasts: the file served beside the
  // page (the online extras' addresses and links, set by whoever hosts the game), with the
  // player's own [controls] and [layout."CLASS"] sections, which the layout editor writes,
  // taken from the copy kept in the save folder. Made after that folder is read back.
  const settingsFile = "/home/web_user/save/settings.toml";
  const playerSection = (name) => name === "controls" || /^layout(\.|$)/.test(name);
  // The file's lines cut into sections: [{name, lines}], the first one the top-level keys.
  function sections(text) {
    const out = [{ name: "", lines: [] }];
    for (const line of text.split("\n")) {
      const head = /^\s*\[\s*([^\[\]]+?)\s*\]\s*(#.*)?$/.exec(line);
      if (head) out.push({ name: head[1].replace(/\s+/g, ""), lines: [] });
      out[out.length - 1].lines.push(line);
    }
    return out;
  }
  function settingsText(served, kept) {
    const own = sections(kept).filter((s) => playerSection(s.name));
    const base = sections(served).filter((s) => !(own.length && playerSection(s.name)));
    const text = base.concat(own).map((s) => s.lines.join("\n")).join("\n");
    return text.endsWith("\n") || !text ? text : text + "\n";
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    Module.addRunDependency("horde-settings");
    const served = fetch("settings.toml", { cache: "no-cache", credentials: "same-origin" })
      .then((r) => (r.ok ? r.text() : ""))
      .catch(() => "");  // no file: every setting at its default, every online extra idle
    Promise.all([served, Module.hordeSavesRead || Promise.resolve()])
      .then(([text]) => {
        const FS = Module.FS;
        let kept = "";
        try { kept = FS.readFile(settingsFile, { encoding: "utf8" }); } catch (err) {}
        FS.writeFile(settingsFile, settingsText(text, kept));
      })
      .catch((err) => console.warn("horde: the settings file could not be made: " + (err && err.message || err)))
      .finally(() => Module.removeRunDependency("horde-settings"));
  });

  // ---- A notice at the bottom edge (touches go through it) -----------------------------
  const notice = document.getElementById("notice");
  let noticeTimer = null;
  function say(text, seconds, onTap) {
    notice.textContent = text;
    notice.classList.add("shown");
    notice.classList.toggle("tappable", !!onTap);
    notice.onclick = onTap || null;
    clearTimeout(noticeTimer);
    noticeTimer = seconds > 0 ? setTimeout(() => notice.classList.remove("shown"), seconds * 1000) : null;
  }

  // ---- A save file taken in (the settings' Import save) ---------------------------------
  // The game has written the file's values; the save folder is copied out, and the page starts
  // again so that every part of the game reads them. The notice says what was taken.
  Module.hordeSaveImported = (message) => {
    try { sessionStorage.setItem("horde-imported", message); } catch (err) {}
    const restart = () => window.location.reload();
    try { Module.FS.syncfs(false, restart); } catch (err) { restart(); }
  };
  {
    let message = null;
    try {
      message = sessionStorage.getItem("horde-imported");
      sessionStorage.removeItem("horde-imported");
    } catch (err) {}
    if (message) say(message, 6);
  }

  // ---- Storage kept for good -----------------------------------------------------------
  // Asked once a visit; a browser that says no may clear the saves when space runs low.
  if (navigator.storage && navigator.storage.persist) {
    (async () => {
      let kept = navigator.storage.persisted ? await navigator.storage.persisted() : false;
      if (!kept) kept = await navigator.storage.persist();
      if (!kept) {
        console.log("horde: storage is not persistent: the browser may clear saves when space runs low");
        if (!notice.classList.contains("shown"))  // a notice of the import goes first
          say("This browser may clear your progress when space runs low. " +
              "Add Horde to the home screen, or export the save in Settings, to keep it.", 8);
      }
    })().catch(() => {});
  }

  // ---- WebGL context loss --------------------------------------------------------------
  Module.hordeGraphicsLost = false;
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();  // without this the browser never gives the context back
    Module.hordeGraphicsLost = true;
    console.log("horde: the graphics context was lost: paused until it comes back");
  });
  canvas.addEventListener("webglcontextrestored", () => {
    Module.hordeGraphicsLost = false;
    console.log("horde: the graphics context is back: drawing again");
  });

  // ---- Offline play and new versions ---------------------------------------------------
  if ("serviceWorker" in navigator && window.isSecureContext) {
    let reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (reloading) window.location.reload();
    });
    const announce = (reg) => {
      if (!reg.waiting || !navigator.serviceWorker.controller) return;
      console.log("horde: a new version is ready");
      say("A new version of Horde is ready. Tap here to reload.", 0, () => {
        if (!reg.waiting) return;
        reloading = true;
        reg.waiting.postMessage("activate");
      });
    };
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").then((reg) => {
        announce(reg);
        reg.addEventListener("updatefound", () => {
          const next = reg.installing;
          if (!next) return;
          next.addEventListener("statechange", () => { if (next.state === "installed") announce(reg); });
        });
        // A player who keeps the game open for days still hears of new versions.
        document.addEventListener("visibilitychange", () => {
          if (document.visibilityState === "visible") reg.update().catch(() => {});
        });
      }).catch((err) => console.warn("horde: offline play is off: " + (err && err.message || err)));
    });
  }
})();
