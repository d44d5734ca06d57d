// The game's service worker: keeps every file of one build in a cache of its own, so the game
// starts and plays with no network after the first visit. tools/web/offline/stamp.mjs writes
// the build's version (a hash of its files) and the file list over the two lines below.
"use strict";
const VERSION = "@VERSION@";
const FILES = ["@FILES@"];
const CACHE = "horde-" + VERSION;
// Fetched fresh when the network answers (the host may change it without a new build), the
// kept copy otherwise.
const FRESH_FIRST = new Set(["settings.toml"]);

self.addEventListener("install", (event) => {
  // Every file or none: a half-filled cache never becomes the version in use.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

// A new version waits until the page's player taps "reload" (the page sends "activate"), so
// a game in progress never has its files swapped under it.
self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("horde-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;  // the online extras go to the network
  const name = url.pathname.slice(url.pathname.lastIndexOf("/") + 1);
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page under any query (?script=NAME) is the one page.
    const kept = () => cache.match(req.mode === "navigate" ? "./" : req, { ignoreSearch: true });
    if (FRESH_FIRST.has(name)) {
      try {
        const answer = await fetch(req, { cache: "no-cache" });
        if (answer.ok) { cache.put(req, answer.clone()); return answer; }
        return (await kept()) || answer;
      } catch (err) {
        return (await kept()) || Response.error();
      }
    }
    return (await kept()) || fetch(req);
  })());
});
