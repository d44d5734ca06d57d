// The browser build as a phone's installed game, in Debian's Chromium (headless, a landscape
// phone's viewport with touch): the loading bar, the manifest and its icons, play with the
// network off after the first visit, a new version that waits for a tap, the online extras
// through the browser's fetch, and a lost WebGL context. Run: tools/web/test.sh.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync } from "node:fs";
import https from "node:https";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const builtSite = process.env.HORDE_WEB_SITE || path.join(here, "../../../build/web/site");
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, isMobile: true,
                hasTouch: true };
const scratch = mkdtempSync(path.join(os.tmpdir(), "horde-web-"));
const servers = [];
let browser;

// serve.py on a free loopback port for `folder`; resolves with the address it prints.
function serve(folder) {
  return new Promise((resolve, reject) => {
    const p = spawn("python3", [path.join(here, "../serve.py"), folder, "--port", "0"],
                    { stdio: ["ignore", "pipe", "inherit"] });
    servers.push(p);
    p.on("error", reject);
    p.stdout.on("data", (chunk) => {
      const m = /open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(chunk));
      if (m) resolve(m[1]);
    });
  });
}

function consoleOf(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  return lines;
}
const errorsIn = (lines) => lines.filter((l) => l.startsWith("pageerror"));

// Waits for `n` of the page's frames (requestAnimationFrame), the game's own pace.
const frames = (page, n) => page.evaluate((n) => new Promise((done) => {
  let left = n;
  const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

const started = (page) =>
  page.waitForFunction(() => document.getElementById("status").classList.contains("gone"),
                       null, { timeout: 60000 });

before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.HORDE_CHROMIUM || "/usr/bin/chromium",
    // The feed server's certificate is made for this run, so no authority signed it.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
           "--ignore-certificate-errors"],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const s of servers) s.kill();
  rmSync(scratch, { recursive: true, force: true });
});

describe("the game installed on a phone", () => {
  test("loads with a bar, installs with its manifest and icons, and plays offline", async () => {
    const base = await serve(builtSite);
    const context = await browser.newContext(phone);
    // The loading bar's widths as the page sets them.
    await context.addInitScript(() => {
      window.__bar = [];
      document.addEventListener("DOMContentLoaded", () => {
        const bar = document.getElementById("loading-bar");
        new MutationObserver(() => window.__bar.push(parseFloat(bar.style.width) || 0))
          .observe(bar, { attributes: true, attributeFilter: ["style"] });
      });
    });
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await started(page);
    const bar = await page.evaluate(() => window.__bar);
    assert.ok(bar.length >= 3 && Math.max(...bar) >= 90, "the bar went " + bar.join(", "));
    assert.ok(bar.every((w, i) => i === 0 || w >= bar[i - 1]), "the bar went back: " + bar.join(", "));

    // The manifest: name, landscape, fullscreen, and icons that are the PNGs they claim.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icons = [];
      for (const i of m.icons) {
        const img = new Image();
        img.src = new URL(i.src, link.href).href;
        await img.decode();
        icons.push({ sizes: i.sizes, got: img.naturalWidth + "x" + img.naturalHeight, type: i.type });
      }
      return { name: m.name, display: m.display, orientation: m.orientation, icons };
    });
    assert.equal(manifest.name, "Horde");
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "landscape");
    assert.ok(manifest.icons.length >= 2);
    for (const i of manifest.icons) assert.deepEqual([i.got, i.type], [i.sizes, "image/png"]);

    // The service worker holds this build's files once it controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 30000 });
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    assert.equal(kept.names.length, 1);
    for (const f of ["/", "/horde.js", "/horde.wasm", "/horde.data", "/page.js", "/boot.js",
                     "/manifest.webmanifest", "/icon-192.png", "/settings.toml"])
      assert.ok(kept.files.includes(f), f + " is not kept: " + kept.files.join(" "));

    // Not persistent in headless Chromium: the player is told, once, that saves may go.
    assert.equal(log.filter((l) => /^horde: storage is not persistent/.test(l)).length, 1);
    assert.match(await page.textContent("#notice"), /may clear your progress/);

    // The network off: the menu starts, and a scenario script passes, from the kept files.
    await context.setOffline(true);
    const at = log.length;
    await page.goto(base + "?script=new_player_path");
    const deadline = Date.now() + 120000;
    while (!log.slice(at).some((l) => /^horde: exit /.test(l)) && Date.now() < deadline)
      await page.waitForTimeout(200);
    const said = log.slice(at);
    assert.ok(said.includes("horde: exit 0"), said.join("\n"));
    assert.ok(said.some((l) => /^script: all \d+ expectations held$/.test(l)), said.join("\n"));
    await page.goto(base);
    await started(page);
    await frames(page, 30);
    const before = await page.screenshot();
    await page.touchscreen.tap(457, 295);  // the welcome panel's button
    await frames(page, 30);
    assert.ok(!(await page.screenshot()).equals(before), "the menu did not answer offline");
    assert.deepEqual(errorsIn(log), []);
    await context.close();
  });

  test("a new version waits for the player's tap, then replaces the old one", async () => {
    const site = path.join(scratch, "site");
    cpSync(builtSite, site, { recursive: true });
    const base = await serve(site);
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await started(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 30000 });
    const first = await page.evaluate(() => caches.keys());

    // The host puts up a new build: one file changes, so the worker's version does.
    appendFileSync(path.join(site, "page.css"), "\n/* the next build */\n");
    execFileSync("node", [path.join(here, "../offline/stamp.mjs"), site,
                          path.join(here, "../offline/sw.js")]);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => /new version/.test(document.getElementById("notice").textContent),
                               null, { timeout: 30000 });
    // Until the tap the old version runs on: its files are still the ones kept and served.
    const waiting = await page.evaluate(() => caches.keys());
    assert.ok(waiting.includes(first[0]) && waiting.length === 2, waiting.join(" "));
    const box = await page.locator("#notice").boundingBox();
    const reloaded = page.waitForEvent("load", { timeout: 30000 });
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await reloaded;
    await started(page);
    const now = await page.evaluate(() => caches.keys());
    assert.equal(now.length, 1);
    assert.notDeepEqual(now, first);
    const css = await page.evaluate(() => fetch("page.css").then((r) => r.text()));
    assert.match(css, /the next build/);
    assert.deepEqual(errorsIn(log), []);
    await context.close();
  });

  test("the online extras use the browser's fetch, within the game's limits", async () => {
    // An https server on loopback with a certificate made for this run, and a plain http one.
    const key = path.join(scratch, "key.pem"), cert = path.join(scratch, "cert.pem");
    execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                             "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                             "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
    const seen = [];
    const icon = readFileSync(path.join(builtSite, "icon-192.png"));
    let secure;
    const feed = (pic) => JSON.stringify({ Show: true, Name: "From the feed", ClickAble: false,
                                           ImageURL: secure + pic });
    const answer = (req, res) => {
      seen.push(req.url);
      const cors = { "Access-Control-Allow-Origin": "*" };
      if (req.url === "/feed.json") { res.writeHead(200, cors); res.end(feed("/pic-ok.png")); }
      else if (req.url === "/big.json") {
        // A feed that would be taken but for its size (over the 1 MiB a text may have).
        res.writeHead(200, cors);
        res.end(feed("/pic-big.png").replace("{", "{" + " ".repeat(2 << 20)));
      } else if (req.url === "/no-cors.json") { res.writeHead(200); res.end(feed("/pic-cors.png")); }
      else if (req.url === "/missing.json") { res.writeHead(404, cors); res.end("{}"); }
      else if (req.url.startsWith("/pic")) {
        res.writeHead(200, { ...cors, "Content-Type": "image/png" }); res.end(icon);
      } else { res.writeHead(404, cors); res.end(); }
    };
    const tls = https.createServer({ key: readFileSync(key), cert: readFileSync(cert) }, answer);
    const plain = http.createServer(answer);
    await new Promise((r) => tls.listen(0, "127.0.0.1", r));
    await new Promise((r) => plain.listen(0, "127.0.0.1", r));
    secure = "https://127.0.0.1:" + tls.address().port;
    const insecure = "http://127.0.0.1:" + plain.address().port;
    const base = await serve(builtSite);
    try {
      // Each case: the feed address in the settings file beside the page, the requests that
      // must reach a server, and the picture address that must not be asked for.
      const cases = [
        { feed: secure + "/feed.json", reach: ["/feed.json", "/pic-ok.png"] },
        { feed: secure + "/big.json", reach: ["/big.json"], never: "/pic-big.png" },
        { feed: secure + "/no-cors.json", reach: ["/no-cors.json"], never: "/pic-cors.png" },
        { feed: secure + "/missing.json", reach: ["/missing.json"] },
        { feed: insecure + "/feed.json", reach: [], never: "/feed.json" },  // https only
      ];
      for (const c of cases) {
        seen.length = 0;
        const context = await browser.newContext(phone);
        await context.route("**/settings.toml", (route) => route.fulfill({
          status: 200, contentType: "text/plain",
          body: `[online]\nfeed = "${c.feed}"\ncountry_lookup = false\n` }));
        const page = await context.newPage();
        const log = consoleOf(page);
        await page.goto(base);
        await started(page);
        const end = Date.now() + 20000;
        while (!c.reach.every((r) => seen.includes(r)) && Date.now() < end) await frames(page, 5);
        // A picture asked for follows the feed's answer within a few frames; give it many.
        await frames(page, 60);
        for (const r of c.reach) assert.ok(seen.includes(r), c.feed + ": " + r + " was not asked for; seen " + seen.join(" "));
        if (c.never) assert.ok(!seen.includes(c.never), c.feed + ": " + c.never + " was asked for");
        // Whatever the feed did, the menu plays on.
        const shot = await page.screenshot();
        await page.touchscreen.tap(457, 295);
        await frames(page, 30);
        assert.ok(!(await page.screenshot()).equals(shot), c.feed + ": the menu stopped answering");
        assert.deepEqual(errorsIn(log), [], c.feed);
        await context.close();
      }
    } finally {
      tls.close();
      plain.close();
    }
  });

  test("a lost WebGL context pauses the game, which draws again when it returns", async () => {
    const base = await serve(builtSite);
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await started(page);
    await frames(page, 60);
    const colours = (png) => page.evaluate(async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
      return seen.size;
    }, png.toString("base64"));
    const drawn = await colours(await page.screenshot());
    assert.ok(drawn > 200, `the menu has only ${drawn} colours`);

    await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      window.__lose = gl.getExtension("WEBGL_lose_context");
      window.__lose.loseContext();
    });
    const said = async (re) => {
      const end = Date.now() + 10000;
      while (!log.some((l) => re.test(l)) && Date.now() < end) await page.waitForTimeout(50);
      assert.ok(log.some((l) => re.test(l)), "no line like " + re + ":\n" + log.join("\n"));
    };
    await said(/^horde: the graphics context was lost/);
    await frames(page, 30);  // frames go on while lost, drawing nothing
    await page.evaluate(() => window.__lose.restoreContext());
    await said(/^horde: the graphics context is back/);
    await frames(page, 60);
    // Every mesh, texture, shader, figure and glyph made again: the menu as it was.
    const back = await colours(await page.screenshot());
    assert.ok(back > drawn * 0.7, `after the return ${back} colours, before ${drawn}`);
    const shot = await page.screenshot();
    await page.touchscreen.tap(457, 295);
    await frames(page, 30);
    assert.ok(!(await page.screenshot()).equals(shot), "the menu did not answer after the return");
    assert.deepEqual(errorsIn(log), []);
    await context.close();
  });

  test("a hidden tab pauses the game, which runs on when the tab is back", async () => {
    const base = await serve(builtSite);
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await started(page);
    await frames(page, 60);
    // The page's own notices (storage not kept, a new version) come and go by the wall clock
    // over the canvas; only the game's picture is looked at here.
    await page.addStyleTag({ content: "#notice { display: none !important; }" });
    // The menu's backdrop moves with the game's clock: two pictures apart differ while it runs.
    const moving = async () => {
      const a = await page.screenshot();
      await frames(page, 20);
      return !(await page.screenshot()).equals(a);
    };
    assert.ok(await moving(), "the menu's backdrop does not move");
    const tab = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", {
        configurable: true, get: () => (hidden ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await tab(true);
    await frames(page, 10);
    assert.ok(!(await moving()), "the game ran on behind a hidden tab");
    await tab(false);
    await frames(page, 10);
    assert.ok(await moving(), "the game stayed paused after the tab came back");
    assert.deepEqual(errorsIn(log), []);
    await context.close();
  });

  test("the save goes out as a file and comes back in; a bad file is refused", async () => {
    const base = await serve(builtSite);
    // Where the settings panel's controls sit on this phone's screen (CSS pixels).
    const settingsButton = [770, 165], exportButton = [342, 359], importButton = [573, 359];
    const runScript = async (page, log, name) => {
      const at = log.length;
      await page.goto(base + "?script=" + name);
      const end = Date.now() + 120000;
      while (!log.slice(at).some((l) => /^horde: exit /.test(l)) && Date.now() < end)
        await page.waitForTimeout(100);
      return log.slice(at);
    };
    const untilSaid = async (page, log, re, from) => {
      const end = Date.now() + 20000;
      // The page may start again meanwhile (an import taken): wait by the clock then.
      while (!log.slice(from).some((l) => re.test(l)) && Date.now() < end)
        await frames(page, 5).catch(() => page.waitForTimeout(100));
      return log.slice(from).find((l) => re.test(l));
    };
    const openSettings = async (page) => {
      await page.goto(base);
      await started(page);
      await frames(page, 30);
      await page.touchscreen.tap(...settingsButton);
      await frames(page, 10);
    };
    const pick = async (page, log, file) => {
      const chooser = page.waitForEvent("filechooser");
      await page.touchscreen.tap(...importButton);
      await (await chooser).setFiles(file);
    };

    // A save with coins, out as a file.
    const one = await browser.newContext(phone);
    const page = await one.newPage();
    const log = consoleOf(page);
    assert.ok((await runScript(page, log, "saves_write")).includes("horde: exit 0"));
    await openSettings(page);
    const download = page.waitForEvent("download");
    await page.touchscreen.tap(...exportButton);
    const file = path.join(scratch, "horde-save.json");
    await (await download).saveAs(file);
    const saved = JSON.parse(readFileSync(file, "utf8"));
    assert.equal(saved.game, "horde");
    assert.deepEqual(saved.values.MoneySave, { int: 4321 });
    assert.deepEqual(saved.values.welcome, { int: 1 });

    // A file that is not a save: refused with a message, the save as it was.
    let at = log.length;
    await pick(page, log, { name: "photo.json", mimeType: "application/json",
                            buffer: Buffer.from("\x89PNG not a save") });
    assert.equal(await untilSaid(page, log, /^horde: This file is not a Horde save/, at),
                 "horde: This file is not a Horde save (not JSON): nothing was changed.");
    at = log.length;
    await pick(page, log, { name: "other.json", mimeType: "application/json",
                            buffer: Buffer.from('{"game": "horde", "save": 1, "values": {"MoneySave": {"int": "lots"}}}') });
    assert.match(await untilSaid(page, log, /^horde: This file is not a Horde save/, at), /not a whole number/);
    const kept = await runScript(page, log, "saves_kept");
    assert.ok(kept.includes("horde: exit 0"), kept.join("\n"));
    await one.close();

    // Another phone (a fresh save): the file taken in, the page starts again on it.
    const two = await browser.newContext(phone);
    const fresh = await two.newPage();
    const log2 = consoleOf(fresh);
    await openSettings(fresh);  // the welcome panel stands over the menu: pass it first
    await fresh.touchscreen.tap(457, 295);
    await frames(fresh, 10);
    await fresh.touchscreen.tap(...settingsButton);
    await frames(fresh, 10);
    at = log2.length;
    const restarted = fresh.waitForEvent("load", { timeout: 30000 });
    await pick(fresh, log2, file);
    assert.match(await untilSaid(fresh, log2, /^horde: Save imported/, at), /^horde: Save imported: \d+ values\.$/);
    await restarted;
    await started(fresh);
    assert.match(await fresh.textContent("#notice"), /Save imported/);
    const moved = await runScript(fresh, log2, "saves_kept");
    assert.ok(moved.includes("horde: exit 0"), moved.join("\n"));
    assert.deepEqual(errorsIn(log2), []);
    await two.close();
  });
});
