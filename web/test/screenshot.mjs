// The README's picture of the page: episode 1 at its title, as headless
// Chromium shows it in an 800 x 530 window.
//
// node screenshot.mjs SITE OUT.png

import { launch, openPage, serve } from './harness.mjs';

const [site, out] = process.argv.slice(2);
const server = await serve(site);
const browser = await launch();
try {
  const page = await openPage(browser, { viewport: { width: 800, height: 530 } });
  await page.goto(`${server.url}?episode=1`);
  await page.waitForFunction(() => window.krz.titleShownAt !== null);
  await new Promise((resolve) => setTimeout(resolve, 1500));  // the title's menu comes up
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await server.close();
}
