// SPDX-License-Identifier: GPL-3.0-or-later
// What the page costs, measured in headless Chromium against the built page
// served from 127.0.0.1, and the same walkthrough run natively:
//   - navigation to the title picture drawn (the median of five loads)
//   - the bytes one episode's page loads, and all three episodes' files
//   - the page's CPU (Chromium's task time) over 10 s at the title, in
//     play with the tank driven left and right in turn, a second each, then
//     with the tank stopped, then paused
//   - a tick of play: a script that drives the tank left and right in the
//     start room for 400,000 ticks, in the page (less the sleeps that give
//     the browser its turn) and natively, run in turns: the median of five
//     pairs' ratios, so that a machine slowing down or speeding up between
//     runs does not weigh on one side
//   - the three walkthroughs the same way: whole runs in a fresh page, so the
//     page's start-up, its first compiling of the WebAssembly and its loading
//     of the pictures and rooms count in them too
//
// node measure.mjs SITE BUILD (the native build: bin/, play/, content/walkthrough/)

import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, serve, waitForStatus } from './harness.mjs';

const [site, build] = process.argv.slice(2);
const seconds = 10;
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function taskShare(page, during) {
  const before = (await page.metrics()).TaskDuration;
  const started = Date.now();
  await during();
  const after = (await page.metrics()).TaskDuration;
  return (100 * (after - before)) / ((Date.now() - started) / 1000);
}

const server = await serve(site);
const browser = await launch();
try {
  const loads = [];
  let bytes = 0;
  for (let n = 0; n < 5; ++n) {
    const page = await openPage(browser);
    let loaded = 0;
    page.on('response', async (response) => {
      if (response.request().method() !== 'GET') return;  // a HEAD answer carries no body
      // The length the server sent: a body the page reads as a stream is
      // not kept for the protocol to hand out again.
      const length = Number(response.headers()['content-length']);
      loaded += Number.isFinite(length) && length > 0 ? length
        : (await response.buffer().catch(() => Buffer.alloc(0))).length;
    });
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000, polling: 10 });
    loads.push(await page.evaluate(() => window.krz.titleShownAt));
    await pause(500);
    bytes = loaded;
    await page.close();
  }
  const siteBytes = readdirSync(site, { recursive: true }).map((file) => statSync(join(site, file)))
    .filter((file) => file.isFile()).reduce((sum, file) => sum + file.size, 0);
  console.log(`navigation to title: ${median(loads).toFixed(0)} ms (median of ${loads.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`bytes loaded for one episode: ${(bytes / 1e6).toFixed(2)} MB; the three episodes' page: ${(siteBytes / 1e6).toFixed(2)} MB`);

  const page = await openPage(browser);
  await page.goto(`${server.url}?episode=1`);
  await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
  await pause(2000);
  const title = await taskShare(page, () => pause(seconds * 1000));
  console.log(`CPU at the title: ${title.toFixed(2)} % of one core over ${seconds} s`);
  await page.keyboard.press('1');
  await pause(1000);
  await page.keyboard.press('Space');
  await pause(1000);
  const play = await taskShare(page, async () => {
    for (let n = 0; n < seconds; ++n) {
      await page.keyboard.press(n % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
      await pause(1000);
    }
  });
  console.log(`CPU in play, the tank moving: ${play.toFixed(2)} % of one core over ${seconds} s`);
  await page.keyboard.press('Space');
  await pause(1000);
  const stopped = await taskShare(page, () => pause(seconds * 1000));
  console.log(`CPU in play, the tank stopped: ${stopped.toFixed(2)} % of one core over ${seconds} s`);
  await page.keyboard.press('p');
  await pause(1000);
  const paused = await taskShare(page, () => pause(seconds * 1000));
  console.log(`CPU in play, paused: ${paused.toFixed(2)} % of one core over ${seconds} s`);
  await page.close();

  // One script's run: in a fresh page, the program's own time (the sleeps
  // that give the browser its turn are the page's); natively, in a fresh
  // copy of the play folder.
  const pageRun = async (episode, script, endStatus) => {
    const scripted = await openPage(browser);
    await scripted.evaluateOnNewDocument((text) => { window.krzScriptText = text; }, script);
    await scripted.goto(`${server.url}?episode=${episode}`);
    const status = await waitForStatus(scripted, 600000);
    const milliseconds = await scripted.evaluate(() => window.krz.ranFor - window.krz.turnsFor);
    await scripted.close();
    if (status !== endStatus) throw new Error(`krz${episode} in the page ended with status ${status}, not ${endStatus}`);
    return milliseconds;
  };
  const nativeRun = (episode, script, endStatus) => {
    const work = mkdtempSync(join(tmpdir(), 'krz-native-'));
    try {
      cpSync(join(build, 'play', String(episode)), work, { recursive: true });
      writeFileSync(join(work, 'measure.script'), script);
      const started = process.hrtime.bigint();
      const { status } = spawnSync(join(build, 'bin', `krz${episode}`), [], { cwd: work, stdio: 'ignore',
        env: { ...process.env, KRZ_SCRIPT: join(work, 'measure.script') } });
      const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
      if (status !== endStatus) throw new Error(`krz${episode} ended with status ${status}, not ${endStatus}`);
      return milliseconds;
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  };
  // Page and native runs in turns; the medians of each side and of the
  // pairs' ratios.
  const pairs = 5;
  const inTurns = async (episode, script, endStatus) => {
    const page = [], native = [], ratios = [];
    for (let pair = 0; pair < pairs; ++pair) {
      page.push(await pageRun(episode, script, endStatus));
      native.push(nativeRun(episode, script, endStatus));
      ratios.push(page[pair] / native[pair]);
    }
    return { page: median(page), native: median(native), ratios };
  };
  const pollsOf = (script) => script.split('\n').filter((line) => line.startsWith('wait '))
    .reduce((sum, line) => sum + Number(line.slice(5)), 0);
  const ratioText = (ratios) => `${median(ratios).toFixed(2)} times (pairs ${ratios.map((r) => r.toFixed(2)).join(', ')})`;

  // The start room's first wait takes the first key; then the tank drives
  // ten ticks right and ten left, over and over (a tick reads the keys twice).
  const rounds = 20000;
  const playScript = `wait 5\nkey 1\nwait 5\nkey space\nwait 5\n${'key right\nwait 20\nkey left\nwait 20\n'.repeat(rounds)}end\n`;
  const ticks = rounds * 20;
  // A script that stops short of the game's end ends the program with status 3.
  const driving = await inTurns(1, playScript, 3);
  const perTick = (milliseconds) => `${((1000 * milliseconds) / ticks).toFixed(2)} µs`;
  console.log(`a tick of play (${ticks} ticks driving in the start room): page ${driving.page.toFixed(0)} ms (${perTick(driving.page)} a tick), ` +
    `native ${driving.native.toFixed(0)} ms (${perTick(driving.native)} a tick): ${ratioText(driving.ratios)}`);

  for (const episode of [1, 2, 3]) {
    const script = readFileSync(join(build, 'content', 'walkthrough', `episode${episode}.script`), 'utf8');
    const run = await inTurns(episode, script, 0);
    console.log(`episode ${episode}'s walkthrough, whole runs (${pollsOf(script)} polls, two a tick): page ${run.page.toFixed(0)} ms, ` +
      `native ${run.native.toFixed(0)} ms: ${ratioText(run.ratios)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
