// SPDX-License-Identifier: GPL-3.0-or-later
// An episode's walkthrough, with a shot every so many lines, played in the
// page as a script (?script=) and by the native program under the headless driver:
// the page reaches the won screen and every shot has the same pixels.
//
// node walkthrough.mjs SITE EPISODE WALKTHROUGH_SCRIPT NATIVE_PROGRAM PLAY_FOLDER

import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodeDataUrl, decodePng, launch, openPage, rgbOf, serve, waitForStatus } from './harness.mjs';

const [site, episode, walkthrough, nativeProgram, playFolder] = process.argv.slice(2);
const linesBetweenShots = 150;

function withShots(script) {
  const lines = script.split('\n');
  const out = [];
  let shots = 0;
  lines.forEach((line, index) => {
    out.push(line);
    if (line.startsWith('wait ') && index % linesBetweenShots < 2) out.push(`shot shot${String(shots++).padStart(3, '0')}.png`);
  });
  return { text: out.join('\n') };
}

function runNative(script) {
  const work = mkdtempSync(join(tmpdir(), 'krz-native-'));
  try {
    cpSync(playFolder, work, { recursive: true });
    writeFileSync(join(work, 'walkthrough.script'), script);
    try {
      execFileSync(nativeProgram, [], { cwd: work, env: { ...process.env, KRZ_SCRIPT: join(work, 'walkthrough.script') } });
    } catch (error) {
      throw new Error(`the native program ended with status ${error.status}`);
    }
    const files = { 'walkthrough.txt': readFileSync(join(work, 'walkthrough.txt'), 'utf8') };
    // Shots after the program has ended are never taken.
    for (const name of readdirSync(work).filter((file) => /^shot\d+\.png$/.test(file)).sort())
      files[name] = decodePng(readFileSync(join(work, name)));
    return files;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

const { text } = withShots(readFileSync(walkthrough, 'utf8'));
const native = runNative(text);
const shotNames = Object.keys(native).filter((name) => name.endsWith('.png'));

const server = await serve(site, { 'walkthrough.script': text });
const browser = await launch();
const failures = [];
try {
  const page = await openPage(browser);
  await page.goto(`${server.url}?episode=${episode}&script=walkthrough.script`);
  const status = await waitForStatus(page, 600000);
  const files = await page.evaluate(() => window.krz.files);
  if (status !== 0) failures.push(`the page's program ended with status ${status}`);
  const won = files['walkthrough.txt'] ?? '';
  if (!won.includes('YOU WIN!!!')) failures.push(`no won screen in the page:\n${won}`);
  if (won !== native['walkthrough.txt']) failures.push('the last text grid differs from the native one');
  const kept = Object.keys(files).filter((name) => name.endsWith('.png'));
  if (kept.length !== shotNames.length) failures.push(`${kept.length} shots kept, ${shotNames.length} natively`);
  for (const name of shotNames) {
    if (!files[name]) {
      failures.push(`${name} was not kept`);
      continue;
    }
    const mine = rgbOf(decodeDataUrl(files[name]));
    const theirs = rgbOf(native[name]);
    if (mine.width !== theirs.width || mine.height !== theirs.height || !mine.rgb.equals(theirs.rgb))
      failures.push(`${name} differs from the native shot`);
  }
  if (page.errors.length > 0) failures.push(`errors in the page: ${page.errors.join('; ')}`);
} finally {
  await browser.close();
  await server.close();
}
if (failures.length > 0) {
  console.error(failures.slice(0, 10).join('\n'));
  process.exit(1);
}
console.log(`episode ${episode}: won in the page, ${shotNames.length} shots equal to the native ones`);
