// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: it keeps a copy of the page's parts so that
// the page plays offline once loaded. At its install it keeps the page and
// the game module (parts.json, written by the build, names them); the page
// asks it for the episodes' data files (its own one at once, the others once
// it has been idle for a while). Online the network is asked first for the
// page's own files, so a new build is seen at once, and its answers refresh
// the copies; a versioned file (v/, named after its contents) never changes,
// so its copy is taken as it is.
'use strict';

const cacheName = 'korvanth';

async function partsList() {
  const response = await fetch('parts.json', { cache: 'no-cache' });
  if (!response.ok) throw new Error(`parts.json: ${response.status}`);
  return response.json();
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const parts = await partsList();
    const cache = await caches.open(cacheName);
    await cache.addAll([...parts.shell, 'parts.json', parts.script.name, parts.wasm.name]);
    await self.skipWaiting();
  })());
});

// Copies of files no longer part of the page (an earlier build's versions) go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const parts = await partsList().catch(() => null);
    if (parts) {
      const names = [...parts.shell, 'parts.json', parts.script.name, parts.wasm.name,
        ...Object.values(parts.episodes).map((part) => part.name)];
      const current = new Set(names.map((name) => new URL(name, self.registration.scope).href));
      const cache = await caches.open(cacheName);
      for (const request of await cache.keys()) {
        const address = new URL(request.url);
        address.search = '';
        if (!current.has(address.href)) await cache.delete(request);
      }
    }
    await self.clients.claim();
  })());
});

// { keep: [names] }: the page's data files to copy, those not copied yet.
self.addEventListener('message', (event) => {
  const names = event.data && Array.isArray(event.data.keep) ? event.data.keep.filter((name) => typeof name === 'string') : [];
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    for (const name of names) {
      if (!(await cache.match(name))) await cache.add(name).catch(() => {});
    }
  })());
});

const isVersioned = (url) => url.pathname.startsWith(new URL('v/', self.registration.scope).pathname);

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    if (isVersioned(url)) {
      const kept = await caches.match(request);
      if (kept) return kept;
    }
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
