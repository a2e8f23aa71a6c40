// SPDX-License-Identifier: GPL-3.0-or-later
// Play offline: once the title is up, the page's service worker is
// registered (it keeps the page and the game module) and asked to keep this
// episode's data file; the other episodes' follow once the page has been
// idle for a while, so they never compete with this episode's loading.
'use strict';

import { pageParts } from './loading.js';

const idleAfterMilliseconds = 10000;

export function keepForOffline(episode) {
  if (!('serviceWorker' in navigator)) return;
  const parts = pageParts();
  const others = Object.entries(parts.episodes).filter(([number]) => number !== String(episode))
    .map(([, part]) => part.name);
  navigator.serviceWorker.register('sw.js').catch(() => {});
  navigator.serviceWorker.ready.then((registration) => {
    const ask = (names) => registration.active && registration.active.postMessage({ keep: names });
    ask([parts.episodes[episode].name]);
    setTimeout(() => {
      const later = window.requestIdleCallback ?? ((run) => setTimeout(run, 0));
      later(() => ask(others), { timeout: idleAfterMilliseconds });
    }, idleAfterMilliseconds);
  }, () => {});
}
