// SPDX-License-Identifier: GPL-3.0-or-later
// The README's pictures of the page: episode 1 at its title, as headless
// Chromium shows it in a window of the given size (800 x 530 unless told),
// with touch for a phone.
//
// node screenshot.mjs SITE OUT.png [WIDTHxHEIGHT] [touch]

import { launch, openPage, serve } from './harness.mjs';

const [site, out, size = '800x530', touch] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const server = await serve(site);
const browser = await launch();
try {
  const viewport = { width, height, ...(touch === 'touch' ? { isMobile: true, hasTouch: true } : {}) };
  const page = await openPage(browser, { viewport });
  await page.goto(`${server.url}?episode=1`);
  await page.waitForFunction(() => window.krz.titleShownAt !== null);
  await new Promise((resolve) => setTimeout(resolve, 1500));  // the title's menu comes up
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await server.close();
}
