// The browser build in Debian's Chromium (headless, a landscape phone's viewport with touch),
// driven by Playwright. State is read only through the game's scenario scripts: the page runs
// the one named in its address and prints the results on the console.
//
// Run: tools/web/test.sh (builds the web game first), or node --test tools/web/test/ with
// HORDE_WEB_SITE naming a built site folder.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readdirSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.HORDE_WEB_SITE || path.join(here, "../../../build/web/site");
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, isMobile: true,
                hasTouch: true };

let server, base, browser;

// serve.py on a free loopback port; resolves with the address it prints.
function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn("python3", [path.join(here, "../serve.py"), site, "--port", "0"],
                   { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("serve.py exited with " + code)));
    server.stdout.on("data", (chunk) => {
      const m = /open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(chunk));
      if (m) resolve(m[1]);
    });
  });
}

// The page's console lines, and a way to wait for the first line that matches.
function consoleOf(page) {
  const lines = [];
  const waiters = [];
  const take = (text) => {
    lines.push(text);
    for (const w of [...waiters]) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
  };
  page.on("console", (m) => take(m.text()));
  page.on("pageerror", (e) => take("pageerror: " + e.message));
  return {
    lines,
    // `from`: only lines from that index on count (a reloaded page's, say).
    next(re, ms = 60000, from = 0) {
      const seen = lines.slice(from).find((l) => re.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("no console line like " + re +
            " within " + ms + " ms; the page said:\n" + lines.join("\n"))), ms);
        waiters.push({ re, resolve: (text) => { clearTimeout(timer); resolve(text); } });
      });
    },
  };
}

before(async () => {
  base = await startServer();
  browser = await chromium.launch({
    executablePath: process.env.HORDE_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) { server.removeAllListeners("exit"); server.kill(); }
});

describe("the game in a phone's browser", () => {
  test("the page fills the landscape window and keeps touches for the game", async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: r.width, h: r.height, pw: c.width, ph: c.height,
               touch: getComputedStyle(c).touchAction,
               turn: getComputedStyle(document.getElementById("turn")).display };
    });
    assert.deepEqual({ w: canvas.w, h: canvas.h, touch: canvas.touch, turn: canvas.turn },
                     { w: 915, h: 412, touch: "none", turn: "none" });
    // The drawing size follows the device pixel ratio, at most 2 (this phone's is 2.6).
    assert.ok(Math.abs(canvas.pw - 915 * 2) <= 1 && Math.abs(canvas.ph - 412 * 2) <= 1,
              `drawing size ${canvas.pw}x${canvas.ph}`);
    // Turned to portrait: the "turn your phone" picture over the game; turned back: the game,
    // its drawing size following each turn.
    const turned = async (width, height) => {
      await page.setViewportSize({ width, height });
      await page.waitForFunction(([w, h]) => {
        const c = document.getElementById("canvas");
        return Math.abs(c.width - w) <= 1 && Math.abs(c.height - h) <= 1;
      }, [width * 2, height * 2], { timeout: 5000 });
      return page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    };
    assert.equal(await turned(412, 915), "flex");
    assert.equal(await turned(915, 412), "none");
    assert.deepEqual(log.lines.filter((l) => l.startsWith("pageerror")), []);
    await context.close();
  });

  // Every scenario script of the desktop build, each in a fresh window (a fresh save).
  const desktopScripts = readdirSync(path.join(here, "../../../tests/scripts"))
    .filter((f) => f.endsWith(".hs")).map((f) => f.slice(0, -3)).sort();
  test("every scenario script of the desktop build passes in the page", async (t) => {
    assert.ok(desktopScripts.length >= 2, desktopScripts.join(" "));
    for (const name of desktopScripts) {
      await t.test(name, async () => {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        const log = consoleOf(page);
        await page.goto(base + "?script=" + name);
        const done = await log.next(/^script: /, 120000);
        assert.match(done, /^script: all \d+ expectations held$/, log.lines.join("\n"));
        assert.equal(await log.next(/^horde: exit /), "horde: exit 0");
        await context.close();
      });
    }
  });

  test("a save outlives a reload, and a refused storage is said on screen", async (t) => {
    // The written coins reach IndexedDB: the store's copy of prefs.db holds the key's name.
    const copied = () => new Promise((resolve) => {
      const req = indexedDB.open("/home/web_user/save");
      req.onerror = () => resolve(false);
      req.onsuccess = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve(false); return; }
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA")
          .get("/home/web_user/save/prefs.db");
        get.onsuccess = () => {
          const c = get.result && get.result.contents;
          db.close();
          resolve(!!c && new TextDecoder("latin1").decode(c).includes("MoneySave"));
        };
        get.onerror = () => { db.close(); resolve(false); };
      };
    });
    const runScript = async (page, log, name) => {
      const at = log.lines.length;
      await page.goto(base + "?script=" + name);
      await log.next(/^horde: exit /, 120000, at);
      const said = log.lines.slice(at);
      assert.ok(said.includes("horde: exit 0"), said.join("\n"));
      return said;
    };

    await t.test("coins written before a reload are there after it", async () => {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      const log = consoleOf(page);
      await runScript(page, log, "saves_write");
      await page.waitForFunction(copied, null, { timeout: 10000 });
      await page.reload();  // the same address: its script must now find the save kept
      const kept = await runScript(page, log, "saves_kept");
      assert.ok(kept.some((l) => /^script: all \d+ expectations held$/.test(l)), kept.join("\n"));
      assert.ok(!log.lines.some((l) => /saves are off/.test(l)), log.lines.join("\n"));
      await context.close();
    });

    await t.test("a window whose storage is refused plays on and says so once", async () => {
      const context = await browser.newContext(phone);
      // A private window's IndexedDB: every open is refused.
      await context.addInitScript(() => {
        IDBFactory.prototype.open = function () {
          throw new DOMException("storage refused", "SecurityError");
        };
      });
      const page = await context.newPage();
      const log = consoleOf(page);
      await page.goto(base);
      await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
      await log.next(/^horde: saves are off in this window/, 10000);
      await page.waitForTimeout(1500);
      // The notice's red band across the middle of the screen's top edge, over the menu.
      const shot = await page.screenshot({ clip: { x: 300, y: 0, width: 315, height: 40 } });
      const red = await page.evaluate(async (png) => {
        const img = new Image();
        img.src = "data:image/png;base64," + png;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        const d = g.getImageData(0, 0, img.width, img.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] > 120 && d[i + 1] < 50 && d[i + 2] < 50) n++;
        return n / (d.length / 4);
      }, shot.toString("base64"));
      assert.ok(red > 0.3, `only ${(red * 100).toFixed(1)}% of the top edge is the notice's red`);
      // The game plays on: the welcome panel's button still answers a tap.
      const before = await page.screenshot();
      await page.touchscreen.tap(457, 295);
      await page.waitForTimeout(700);
      assert.ok(!(await page.screenshot()).equals(before), "the game stopped answering");
      assert.equal(log.lines.filter((l) => /saves are off/.test(l)).length, 1, log.lines.join("\n"));
      assert.deepEqual(log.lines.filter((l) => l.startsWith("pageerror")), []);
      await context.close();
    });
  });

  test("taps on the phone's screen go through the menu to Dust level 1", async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
    await page.waitForTimeout(1500);
    // Where each control sits on this phone's 915 x 412 screen (CSS pixels), in the order a new
    // player taps them. Each tap must change the picture: a tap that misses leaves it as it was.
    const path = [
      ["WelcomeContinueButton", 457, 295],
      ["PlayButton", 770, 99],
      ["GunSlot1 (pistol)", 138, 143],
      ["DustButton", 218, 205],
      ["DustLevel1", 212, 95],
    ];
    let before = await page.screenshot();
    for (const [name, x, y] of path) {
      await page.touchscreen.tap(x, y);
      await page.waitForTimeout(700);
      const now = await page.screenshot();
      assert.ok(!now.equals(before), `the tap on ${name} changed nothing`);
      before = now;
    }
    // The level runs: its clock counts down, so the picture keeps changing without a touch.
    await page.waitForTimeout(1500);
    assert.ok(!(await page.screenshot()).equals(before), "Dust level 1 is not running");
    // The sound was started by the first touch.
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "running");

    // Three fingers at once through the DevTools protocol's touch events: the joystick pushed
    // forward, the look field dragged sideways and the fire button held, all together.
    const cdp = await context.newCDPSession(page);
    const stick = { x: 111, y: 301 }, look = { x: 560, y: 180 }, fire = { x: 830, y: 301 };
    const points = (dx, ly) => [
      { id: 1, x: stick.x, y: stick.y - dx, radiusX: 8, radiusY: 8, force: 1 },
      { id: 2, x: look.x + ly, y: look.y, radiusX: 8, radiusY: 8, force: 1 },
      { id: 3, x: fire.x, y: fire.y, radiusX: 8, radiusY: 8, force: 1 },
    ];
    const fingers = [];
    await page.evaluate(() => {
      window.__fingers = 0;
      document.getElementById("canvas").addEventListener("touchmove", (e) => {
        window.__fingers = Math.max(window.__fingers, e.touches.length);
      });
    });
    const held = await page.screenshot();
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(0, 0) });
    for (let i = 1; i <= 20; ++i) {
      await cdp.send("Input.dispatchTouchEvent",
                     { type: "touchMove", touchPoints: points(Math.min(60, i * 6), i * 8) });
      await page.waitForTimeout(50);
      if (i % 5 === 0) fingers.push(await page.screenshot());
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    assert.equal(await page.evaluate(() => window.__fingers), 3);
    // Walking and turning while firing: the picture changes at every step of the drag.
    let prev = held;
    for (const shot of fingers) {
      assert.ok(!shot.equals(prev), "the picture stood still under three fingers");
      prev = shot;
    }
    assert.deepEqual(log.lines.filter((l) => l.startsWith("pageerror")), []);

    // The taps reached the game: its own state, read back by a scenario script after a reload,
    // holds the welcome panel passed by the first tap.
    const at = log.lines.length;
    await page.goto(base + "?script=taps_kept");
    await log.next(/^horde: exit /, 120000, at);
    const said = log.lines.slice(at);
    assert.ok(said.includes("horde: exit 0") &&
              said.some((l) => /^script: all \d+ expectations held$/.test(l)), said.join("\n"));
    await context.close();
  });
});
