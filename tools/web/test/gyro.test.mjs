// Gyro aim in the phone's browser: switched on in the layout editor (a scenario script, which
// keeps it in the settings file in IndexedDB), then, in Dust level 1 reached by taps, synthetic
// `deviceorientation` events turn the view, after the permission a browser like iOS Safari
// wants has been asked for inside a tap. Same set-up as browser.test.mjs.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.HORDE_WEB_SITE || path.join(here, "../../../build/web/site");
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, isMobile: true,
                hasTouch: true };
let server, base, browser;

before(async () => {
  base = await new Promise((resolve, reject) => {
    server = spawn("python3", [path.join(here, "../serve.py"), site, "--port", "0"],
                   { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("serve.py exited with " + code)));
    server.stdout.on("data", (chunk) => {
      const m = /open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(chunk));
      if (m) resolve(m[1]);
    });
  });
  browser = await chromium.launch({
    executablePath: process.env.HORDE_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) { server.removeAllListeners("exit"); server.kill(); }
});

// The share of pixels that differ clearly between two screenshots.
async function changed(page, a, b) {
  return page.evaluate(async ([pa, pb]) => {
    const pixels = async (png) => {
      const img = new Image();
      img.src = "data:image/png;base64," + png;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const x = await pixels(pa), y = await pixels(pb);
    let n = 0;
    for (let i = 0; i < x.length; i += 4)
      if (Math.abs(x[i] - y[i]) + Math.abs(x[i + 1] - y[i + 1]) + Math.abs(x[i + 2] - y[i + 2]) > 30) n++;
    return n / (x.length / 4);
  }, [a.toString("base64"), b.toString("base64")]);
}

test("device orientation turns the view once gyro aim is on and permission is given", async () => {
  const context = await browser.newContext(phone);
  // A browser that wants permission for the device orientation (as iOS Safari does), counting
  // the requests and whether each came inside a touch.
  await context.addInitScript(() => {
    window.hordeAsked = [];
    DeviceOrientationEvent.requestPermission = () => {
      window.hordeAsked.push(navigator.userActivation ? navigator.userActivation.isActive : true);
      return Promise.resolve("granted");
    };
  });
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));

  await page.goto(base + "?script=gyro_on");
  for (let i = 0; i < 1200 && !lines.some((l) => /^horde: exit /.test(l)); ++i)
    await page.waitForTimeout(100);
  assert.ok(lines.includes("horde: exit 0"), lines.join("\n"));
  // The settings file reaches IndexedDB with the switch on.
  await page.waitForFunction(() => new Promise((resolve) => {
    const req = indexedDB.open("/home/web_user/save");
    req.onerror = () => resolve(false);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve(false); return; }
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA")
        .get("/home/web_user/save/settings.toml");
      get.onsuccess = () => {
        const c = get.result && get.result.contents;
        db.close();
        resolve(!!c && new TextDecoder().decode(c).includes("gyro = true"));
      };
      get.onerror = () => { db.close(); resolve(false); };
    };
  }), null, { timeout: 10000 });

  // The game itself, into Dust level 1 (the welcome panel was passed by the script).
  await page.goto(base);
  await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
  await page.waitForTimeout(1500);
  for (const [x, y] of [[770, 99], [138, 143], [218, 205], [212, 95]]) {
    await page.touchscreen.tap(x, y);
    await page.waitForTimeout(700);
  }
  await page.waitForTimeout(1000);
  assert.deepEqual(await page.evaluate(() => window.hordeAsked), [], "asked before a tap");

  const turn = async (degrees) => {
    await page.evaluate(async (total) => {
      for (let i = 0; i <= 10; ++i) {
        window.dispatchEvent(new DeviceOrientationEvent("deviceorientation",
          { alpha: 100 + (total * i) / 10, beta: 10, gamma: -60, absolute: false }));
        await new Promise((r) => setTimeout(r, 40));
      }
    }, degrees);
    await page.waitForTimeout(300);
  };
  // Before the permission: orientation events turn nothing.
  let before = await page.screenshot();
  await turn(40);
  const unasked = await changed(page, before, await page.screenshot());

  // A tap on open ground of the look field asks for the permission, inside the touch.
  await page.touchscreen.tap(560, 150);
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => window.hordeAsked), [true]);

  before = await page.screenshot();
  await page.waitForTimeout(700);
  const idle = await changed(page, before, await page.screenshot());
  before = await page.screenshot();
  await turn(40);
  const turned = await changed(page, before, await page.screenshot());
  assert.ok(turned > 0.15 && turned > 3 * Math.max(idle, unasked) + 0.01,
            `a 40 degree turn changed ${(turned * 100).toFixed(1)}% of the picture, standing ` +
            `still ${(idle * 100).toFixed(1)}%, before the permission ${(unasked * 100).toFixed(1)}%`);
  assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  await context.close();
});
