// The page played as a person plays it, in headless Chromium:
//   keys    real key presses: the title, "1", the start room, the tank moved
//   saves   quit with "Y", reload (and restart the browser), "2": the game comes back;
//           a save the storage refuses ends as "Disk full" and keeps the one before
//   bad     an unknown episode, a bad script line, a failure, a missing script and
//           missing data each give a clear message on the page and nothing unhandled
//
// node play.mjs CASE SITE NATIVE_KRZ1 PLAY_FOLDER_1

import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodeDataUrl, decodePng, launch, openPage, rgbOf, serve, waitForStatus } from './harness.mjs';

const [testCase, site, nativeProgram, playFolder] = process.argv.slice(2);
const failures = [];
const check = (ok, text) => {
  if (!ok) failures.push(text);
};
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// The share of pixels two pictures of one size have alike (0 for different sizes).
function likeness(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  let same = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) ++same;
  }
  return same / (a.rgb.length / 3);
}

// The share of black pixels: nearly all of them on a screen of one question.
function blackShare({ rgb }) {
  let black = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] === 0 && rgb[i + 1] === 0 && rgb[i + 2] === 0) ++black;
  }
  return black / (rgb.length / 3);
}

const canvasPicture = async (page) =>
  rgbOf(decodeDataUrl(await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'))));

async function openEpisode(browser, address) {
  const page = await openPage(browser);
  await page.goto(address);
  await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
  await pause(500);
  return page;
}

// The start room as the native program draws it under the headless driver.
function nativeStartRoom() {
  const work = mkdtempSync(join(tmpdir(), 'krz-native-'));
  try {
    cpSync(playFolder, work, { recursive: true });
    writeFileSync(join(work, 'start.script'), 'wait 5\nkey 1\nwait 30\nshot start.png\n');
    try {
      execFileSync(nativeProgram, [], { cwd: work, env: { ...process.env, KRZ_SCRIPT: join(work, 'start.script') } });
    } catch {
      // The script runs out while the game plays: status 3.
    }
    return rgbOf(decodePng(readFileSync(join(work, 'start.png'))));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// Polls the canvas until the picture passes the test; a failure (and the
// last picture) when it never does. The page plays in real time, so every
// step waits for what it expects to see rather than for a fixed time.
async function screenWhen(page, test, what, timeout = 15000) {
  const started = Date.now();
  for (;;) {
    const picture = await canvasPicture(page);
    if (test(picture)) return picture;
    if (Date.now() - started > timeout) {
      failures.push(`never seen: ${what}`);
      return picture;
    }
    await pause(100);
  }
}

// The picture once it has stopped changing (the tank held by a wall) for
// several looks in a row, a good many ticks: a key pressed before has been
// taken by then, so the next key cannot reach the game in the same tick and
// be lost between its two reads of the keyboard.
async function settledScreen(page, what, looks = 4) {
  let last = await canvasPicture(page);
  let steady = 0;
  return screenWhen(page, (picture) => {
    steady = likeness(picture, last) === 1 ? steady + 1 : 0;
    last = picture;
    return steady >= looks;
  }, what);
}

const changedFrom = (before) => (picture) => likeness(picture, before) < 1;

async function keys(server) {
  const browser = await launch();
  try {
    const expected = nativeStartRoom();
    const page = await openEpisode(browser, `${server.url}?episode=1`);
    const title = await canvasPicture(page);
    await page.keyboard.press('1');
    const start = await screenWhen(page, (picture) => likeness(picture, expected) > 0.97, 'the start room after "1"');
    check(likeness(start, title) < 0.9, 'the title is still shown after "1"');
    await page.keyboard.press('Space');  // the key that the room's entry waits for
    const standing = await settledScreen(page, 'the tank standing');
    await page.keyboard.press('ArrowRight');
    const moved = await screenWhen(page, changedFrom(standing), 'the tank moved by the right arrow');
    check(likeness(moved, expected) > 0.9, 'the arrow left the start room');
    check(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0), 'the keys scrolled the page');
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
}

// The saved file as the page's program folder holds it.
const savedFile = (page) => page.evaluate(() => new TextDecoder().decode(Module.FS.readFile('/saves/1/savegame.001')));

async function quitSaving(page) {
  await page.keyboard.press('q');
  // The question stands alone on a black screen; a room, however open, has
  // its walls and frame around it.
  await screenWhen(page, (picture) => blackShare(picture) > 0.97, 'the question whether to save');
  await page.keyboard.type('Y');
  await page.keyboard.press('Enter');
  return waitForStatus(page, 20000);
}

async function saves(server) {
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  const address = `${server.url}?episode=1`;
  const start = nativeStartRoom();
  let saved;
  let savedText;
  // The saved room, place, keys and strength come back: the file is the one
  // written, and the screen is the saved one but for the tank's facing,
  // which a saved game does not hold.
  const resumed = async (page, when) => {
    check((await savedFile(page)) === savedText, `the saved game is not in the storage ${when}`);
    await page.keyboard.press('2');
    const room = await screenWhen(page, (picture) => likeness(picture, start) > 0.97, `the saved room ${when}`);
    await page.keyboard.press('Space');  // the key that the room's entry waits for
    await screenWhen(page, (picture) => likeness(picture, saved) > 0.99 && likeness(picture, room) < 1,
      `the saved game ${when}`);
    check(page.errors.length === 0, `errors in the page ${when}: ${page.errors.join('; ')}`);
  };
  const reload = async (page) => {
    await page.reload();
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
    await pause(500);
  };
  try {
    let browser = await launch(profile);
    try {
      const page = await openEpisode(browser, address);
      await page.keyboard.press('1');
      await screenWhen(page, (picture) => likeness(picture, start) > 0.97, 'the start room');
      await page.keyboard.press('Space');
      const standing = await settledScreen(page, 'the tank standing');
      // The tank rolls on down after the room's entry; once it stands, up to
      // the wall above: a place and a facing unlike the start, and no way out
      // of the start room on that side.
      await page.keyboard.press('ArrowUp');
      await screenWhen(page, changedFrom(standing), 'the tank moving');
      saved = await settledScreen(page, 'the tank at the wall');
      check((await quitSaving(page)) === 0, 'the game did not end after "Y"');
      check(await page.evaluate(() => !document.getElementById('start-again').hidden), 'no offer to start again');
      savedText = await savedFile(page);
      check(/^55\r\n/.test(savedText), `no saved game of room 55: ${JSON.stringify(savedText)}`);
      await reload(page);
      await resumed(page, 'after a reload');

      // A save that the storage refuses: "Disk full", and the game saved
      // before is still there after the next reload.
      await page.evaluate(() => {
        IDBObjectStore.prototype.put = () => {
          throw new DOMException('The storage is full', 'QuotaExceededError');
        };
      });
      const before = await settledScreen(page, 'the resumed game standing');
      await page.keyboard.press('ArrowUp');
      await screenWhen(page, changedFrom(before), 'the tank moving up');
      await settledScreen(page, 'the tank at the wall above');
      await quitSaving(page);
      const message = await page.evaluate(() => window.krz.message);
      check(message.includes('Disk full') && message.includes('savegame.001'), `a refused save: ${message}`);
      await reload(page);
      await resumed(page, 'after a refused save');
    } finally {
      await browser.close();
    }
    browser = await launch(profile);
    try {
      await resumed(await openEpisode(browser, address), 'after the browser restarted');
    } finally {
      await browser.close();
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

async function messageOf(browser, address, setUp) {
  const page = await openPage(browser);
  if (setUp) await setUp(page);
  await page.goto(address);
  await page.waitForFunction(() => window.krz && window.krz.message !== '', { timeout: 20000 });
  const result = await page.evaluate(() => ({ message: window.krz.message, status: window.krz.status,
    shown: !document.getElementById('notice').hidden }));
  check(result.shown, `the message for ${address} is not shown`);
  check(page.errors.length === 0, `errors in the page at ${address}: ${page.errors.join('; ')}`);
  await page.close();
  return result;
}

async function bad(server) {
  const browser = await launch();
  const partial = mkdtempSync(join(tmpdir(), 'krz-site-'));
  try {
    let result = await messageOf(browser, `${server.url}?episode=7`);
    check(result.message.includes('There is no episode "7"'), `unknown episode: ${result.message}`);

    result = await messageOf(browser, `${server.url}?episode=1`, (page) =>
      page.evaluateOnNewDocument(() => { window.krzScriptText = 'wait 5\njump 3\n'; }));
    check(result.status === 2 && result.message.includes('line 2: unknown command "jump"'),
      `bad script line: ${result.status} ${result.message}`);

    // The failure path, then the end of the program: the page says why.
    result = await messageOf(browser, `${server.url}?episode=1`, (page) =>
      page.evaluateOnNewDocument(() => { window.krzScriptText = 'wait 5\nkey 2\nwait 5\nkey space\nwait 5\n'; }));
    check(result.status === 1 && result.message.includes('ended after a failure') &&
      result.message.includes('File not found in savegame.001'), `a failure: ${result.status} ${result.message}`);

    result = await messageOf(browser, `${server.url}?episode=2&script=nowhere.script`);
    check(result.message.includes('The script nowhere.script cannot be loaded'), `missing script: ${result.message}`);

    cpSync(site, partial, { recursive: true });
    rmSync(join(partial, 'krz3.data'));
    const partialServer = await serve(partial);
    try {
      result = await messageOf(browser, `${partialServer.url}?episode=3`);
      check(result.message.includes('The page is missing krz3.data'), `missing data: ${result.message}`);
    } finally {
      await partialServer.close();
    }
  } finally {
    await browser.close();
    rmSync(partial, { recursive: true, force: true });
  }
}

const cases = { keys, saves, bad };
if (!cases[testCase]) {
  console.error(`no test case "${testCase}": ${Object.keys(cases).join(', ')}`);
  process.exit(2);
}
const server = await serve(site);
try {
  await cases[testCase](server);
} finally {
  await server.close();
}
if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`${testCase}: passed`);
