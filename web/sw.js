// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: it keeps a copy of every part of the page, all
// three episodes, from the first visit on, so that the page plays offline
// once loaded. Online the network is asked first, so a new build is seen at
// once; its answers refresh the copies.
'use strict';

const cacheName = 'korvanth';
const parts = ['./', 'index.html', 'page.css', 'page.js', 'storage.js', 'folder.js', 'loading.js', 'view.js',
  'savefile.js', 'touch.js', 'gamepad.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
  ...[1, 2, 3].flatMap((episode) => [`krz${episode}.js`, `krz${episode}.wasm`, `krz${episode}.data`])];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(parts)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      // The copy is refreshed after the page has its answer, not before.
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request, copy)));
      }
      return response;
    } catch (error) {
      const kept = await caches.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
