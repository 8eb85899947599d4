// Keeps the game's own files so it starts offline after the first visit. The cache name
// carries the build's fingerprint (written by tools/web/make-site.sh): a new build fills a
// new cache and drops the old one. The deal store and the time probe always go to the
// network: a cached deal or Date would be wrong.
"use strict";
const CACHE = "corvella-@BUILD@";
const FILES = ["./", "index.html", "page.js", "page.css", "corvella.js", "corvella.wasm", "corvella.data",
  "corvella-table.data", "corvella-later.data", "corvella-cjk.data",
  "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png", "icon-maskable-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("corvella-") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null || !FILES.includes(path === "" ? "./" : path)) return; // deals, time: network only
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((answer) => {
      if (answer.ok) cache.put(event.request, answer.clone());
      return answer;
    }))));
});
