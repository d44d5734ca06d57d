// The browser build's figures (README, "The browser build"): the site's files compressed, the
// time from the first request to the main menu, the heap's peak, and Dust level 30 with its
// horde at 915 x 412 in headless Chromium with the frame-rate cap off.
// Run after a web build: node tools/web/bench/figures.mjs [RUNS]   (from tools/web, where
// playwright-core is installed: cd tools/web && node bench/figures.mjs)
import { spawn } from "node:child_process";
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.HORDE_WEB_SITE || path.join(here, "../../../build/web/site");
const runs = Number(process.argv[2] || 3);
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, isMobile: true,
                hasTouch: true };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const mib = (n) => (n / 1048576).toFixed(2) + " MiB";

// 1. The files, gzipped as a server would send them.
let raw = 0, packed = 0;
for (const f of readdirSync(site).sort()) {
  const p = path.join(site, f);
  if (!statSync(p).isFile()) continue;
  const bytes = readFileSync(p);
  const z = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += z;
  console.log(`file ${f}: ${bytes.length} bytes, ${z} gzipped`);
}
console.log(`site: ${mib(raw)}, ${mib(packed)} gzipped`);

const server = spawn("python3", [path.join(here, "../serve.py"), site, "--port", "0"],
                     { stdio: ["ignore", "pipe", "inherit"] });
const base = await new Promise((resolve) => server.stdout.on("data", (c) => {
  const m = /open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(c));
  if (m) resolve(m[1]);
}));
const frames = (page, n) => page.evaluate((n) => new Promise((done) => {
  let left = n;
  const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);
const heap = (page) => page.evaluate(() => (Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0));

try {
  // 2. First request to the main menu's first frames: a fresh browser profile each run (no
  // cache, no service worker).
  const browser = await chromium.launch({
    executablePath: process.env.HORDE_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"] });
  const starts = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const t0 = Date.now();
    await page.goto(base);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
    await frames(page, 2);  // the menu drawn
    starts.push(Date.now() - t0);
    await context.close();
  }
  console.log(`first request to main menu: median ${median(starts)} ms (${starts.join(", ")})`);
  await browser.close();

  // 3. Dust level 30 with its horde, the frame-rate cap off.
  const fast = await chromium.launch({
    executablePath: process.env.HORDE_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
           "--disable-gpu-vsync", "--disable-frame-rate-limit"] });
  const medians = [];
  let peak = 0;
  for (let i = 0; i < runs; ++i) {
    const context = await fast.newContext(phone);
    const page = await context.newPage();
    const said = [];
    page.on("console", (m) => said.push(m.text()));
    await page.goto(base + "?script=bench_dust30");
    while (!said.some((l) => /^horde: exit/.test(l))) await page.waitForTimeout(100);
    if (!said.includes("horde: exit 0")) throw new Error(said.join("\n"));
    await page.goto(base);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("gone"));
    await frames(page, 30);
    for (const [x, y] of [[770, 99], [138, 143], [218, 205], [703, 330]]) {
      await page.touchscreen.tap(x, y);
      await frames(page, 20);
    }
    await page.waitForTimeout(10000);  // the horde comes in
    const times = await page.evaluate(() => new Promise((done) => {
      const out = [];
      let last = performance.now();
      const end = last + 10000;
      const step = (t) => {
        out.push(t - last);
        last = t;
        if (t < end) requestAnimationFrame(step); else done(out);
      };
      requestAnimationFrame(step);
    }));
    // With the cap off Chromium calls the frame callback in bursts (two or three a millisecond
    // apart, then a long one while SwiftShader draws), so the median gap between callbacks
    // says little: a frame is timed as the run's wall time over the frames made in it.
    const wall = times.reduce((a, b) => a + b, 0);
    medians.push(wall / times.length);
    const sorted = [...times].sort((a, b) => a - b);
    console.log(`Dust 30 run ${i + 1}: ${times.length} frames in ${(wall / 1000).toFixed(1)} s, ` +
                `${(wall / times.length).toFixed(1)} ms a frame; callback gaps: median ` +
                `${median(times).toFixed(1)} ms, 90th ${sorted[Math.floor(0.9 * sorted.length)].toFixed(1)} ms, ` +
                `longest ${sorted[sorted.length - 1].toFixed(0)} ms`);
    if (process.env.HORDE_BENCH_SHOT) await page.screenshot({ path: process.env.HORDE_BENCH_SHOT });
    peak = Math.max(peak, await heap(page));
    await context.close();
  }
  console.log(`Dust 30: ${median(medians).toFixed(1)} ms a frame, median of the runs (runs: ${medians.map((m) => m.toFixed(1)).join(", ")}), heap peak ${mib(peak)}`);
  await fast.close();
} finally {
  server.kill();
}
