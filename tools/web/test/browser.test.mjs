// The browser build in Debian's Chromium (headless, a landscape phone's viewport with touch),
// driven by Playwright. State is read only through the game's scenario scripts: the page runs
// the one named in its address and prints the results on the console.
//
// Run: tools/web/test.sh (builds the web game first), or node --test tools/web/test/ with
// HORDE_WEB_SITE naming a built site folder.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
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
    // The drawing size follows the device pixel ratio.
    assert.ok(Math.abs(canvas.pw - 915 * 2.6) <= 1 && Math.abs(canvas.ph - 412 * 2.6) <= 1,
              `drawing size ${canvas.pw}x${canvas.ph}`);
    // Turned to portrait: the "turn your phone" picture over the game; turned back: the game,
    // its drawing size following each turn.
    const turned = async (width, height) => {
      await page.setViewportSize({ width, height });
      await page.waitForFunction(([w, h]) => {
        const c = document.getElementById("canvas");
        return Math.abs(c.width - w) <= 1 && Math.abs(c.height - h) <= 1;
      }, [width * 2.6, height * 2.6], { timeout: 5000 });
      return page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    };
    assert.equal(await turned(412, 915), "flex");
    assert.equal(await turned(915, 412), "none");
    assert.deepEqual(log.lines.filter((l) => l.startsWith("pageerror")), []);
    await context.close();
  });

  test("a scenario script of the desktop build passes in the page", async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(base + "?script=new_player_path");
    const done = await log.next(/^script: /, 120000);
    assert.match(done, /^script: all \d+ expectations held$/, log.lines.join("\n"));
    assert.equal(await log.next(/^horde: exit /), "horde: exit 0");
    await context.close();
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
    assert.deepEqual(log.lines.filter((l) => l.startsWith("pageerror")), []);
    await context.close();
  });
});
