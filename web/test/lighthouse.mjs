// SPDX-License-Identifier: GPL-3.0-or-later
// What the page costs as a static host serves it (compressed, with the
// lifetimes of its _headers), measured in one run: the raw bytes of the
// three episodes (the module and the data files), the bytes a first visit
// fetches before the title, and Lighthouse's judgement on its mobile and
// desktop presets (the scores, largest contentful paint, layout shift).
// Not a test: it prints figures.
//
// node lighthouse.mjs SITE

import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { launch, openPage, serve } from './harness.mjs';

const [site] = process.argv.slice(2);
const parts = JSON.parse(readFileSync(join(site, 'parts.json'), 'utf8'));
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(3)} MB`;
const sizeOf = (name) => statSync(join(site, name)).size;

const episodeFiles = [parts.script.name, parts.wasm.name, ...Object.values(parts.episodes).map((part) => part.name)];
const raw = episodeFiles.reduce((sum, name) => sum + sizeOf(name), 0);
console.log(`the three episodes, raw: ${megabytes(raw)} (${episodeFiles.map((name) => `${name} ${sizeOf(name)}`).join(', ')})`);

const server = await serve(site, {}, { asHost: true });
try {
  // A first visit: every byte the network brought, until the title is up.
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  const browser = await launch(profile);
  try {
    const page = await openPage(browser);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    let transferred = 0;
    let decoded = 0;
    session.on('Network.dataReceived', (event) => {
      decoded += event.dataLength;
    });
    session.on('Network.loadingFinished', (event) => {
      transferred += event.encodedDataLength;
    });
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 30000, polling: 10 });
    console.log(`first visit before the title: ${megabytes(transferred)} over the network (${megabytes(decoded)} unpacked)`);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }

  const chrome = await chromeLauncher.launch({
    chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--mute-audio'],
  });
  try {
    for (const [preset, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
      const { lhr } = await lighthouse(`${server.url}?episode=1`, { port: chrome.port, output: 'json', logLevel: 'error' }, config);
      const scores = Object.values(lhr.categories).map((category) => `${category.title} ${Math.round(category.score * 100)}`);
      const audit = (name) => lhr.audits[name];
      console.log(`Lighthouse ${lhr.lighthouseVersion}, ${preset}: ${scores.join(', ')}`);
      console.log(`  LCP ${audit('largest-contentful-paint').displayValue}, CLS ${audit('cumulative-layout-shift').displayValue},` +
        ` TBT ${audit('total-blocking-time').displayValue}, FCP ${audit('first-contentful-paint').displayValue}`);
      const failing = Object.values(lhr.audits).filter((item) => item.score !== null && item.score < 0.9 &&
        item.scoreDisplayMode !== 'informative' && item.scoreDisplayMode !== 'notApplicable' && item.scoreDisplayMode !== 'manual');
      for (const item of failing) console.log(`  below 0.9: ${item.id} (${item.score}) ${item.displayValue ?? ''}`);
    }
  } finally {
    await chrome.kill();
  }
} finally {
  await server.close();
}
