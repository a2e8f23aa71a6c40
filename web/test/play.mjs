// SPDX-License-Identifier: GPL-3.0-or-later
// The page played as a person plays it, in headless Chromium:
//   keys    real key presses: the title, "1", the start room, the tank moved
//   saves   quit with "Y", reload (and restart the browser), "2": the game comes back;
//           a save the storage refuses ends as "Disk full" and keeps the one before
//   keystrokes  three keys within one tick all reach the game, one a tick, as the
//           native game takes them a tick apart; a held key's repeats do not pile up
//   hidden  in sight with the picture still, the game keeps 30 ticks a second; a
//           hidden tab's game stands still, and plays on when it is seen again
//   crisp   at devicePixelRatio 1.25 every pixel of the game is a whole square of
//           display pixels (2 x 2 there), the picture exactly the program's; on
//           1366 x 768 the screen fits the stage at 4:3, and the button brings
//           whole pixels back
//   tabs    saves in tabs of two episodes never touch each other, only the saved
//           files are stored, a tab opened before a save resumes it, the last save wins
//   quota   storage full (its quota at what it holds): "Disk full" within a second,
//           and the save before stays
//   noidb   no IndexedDB: the game plays and the page says saves will not be kept
//   stray   stored records the page cannot use (no bytes, no plain file name) are
//           left aside and kept, the page says so, and the game plays and saves
//   slowidb an IndexedDB whose open never answers: after 5 s the game plays and the
//           page says saves will not be kept
//   bad     an unknown (or very long) episode, a bad script line, a failure, a missing
//           script and missing data each give a clear message on the page, laid
//           out within it, "Start again" taking the keys, and nothing unhandled
//
// node play.mjs CASE SITE NATIVE_KRZ1 PLAY_FOLDER_1

import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodePng, launch, openPage, rgbOf, serve } from './harness.mjs';
import {
  canvasPicture, changedFrom, check, failures, folderFile, likeness, newGameStanding,
  openEpisode, pause, pressAtOnce, quitRefused, quitSaving, screenWhen, settledScreen, storedFiles, runCase,
} from './playing.mjs';

const [testCase, site, nativeProgram, playFolder] = process.argv.slice(2);
// The start room as the native program draws it under the headless driver.
const nativeStartRoom = () => nativeShot('wait 5\nkey 1\nwait 30\n');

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
      // The page goes back to the episode's title by itself: no notice, nothing to press.
      await page.waitForFunction(() => window.krz.runs === 2 && window.krz.asked === 'choice', { timeout: 20000 })
        .catch(() => failures.push('the title did not come back after the save'));
      check(await page.evaluate(() => document.getElementById('notice').hidden), 'a notice stands after the save');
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
      check((await quitRefused(page)) === 1, 'a refused save did not end through the failure path');
      const message = await page.evaluate(() => window.krz.message);
      check(message.includes('Disk full') && /(savegame|robostat)\.001/.test(message), `a refused save: ${message}`);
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

// The native game's screen after a script (a headless run in a copy of the play folder).
function nativeShot(script) {
  const work = mkdtempSync(join(tmpdir(), 'krz-native-'));
  try {
    cpSync(playFolder, work, { recursive: true });
    writeFileSync(join(work, 'run.script'), `${script}shot end.png\n`);
    try {
      execFileSync(nativeProgram, [], { cwd: work, env: { ...process.env, KRZ_SCRIPT: join(work, 'run.script') } });
    } catch {
      // The script runs out while the game plays: status 3.
    }
    return rgbOf(decodePng(readFileSync(join(work, 'end.png'))));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

async function keystrokes(server) {
  const browser = await launch();
  try {
    const start = nativeStartRoom();
    const page = await openEpisode(browser, `${server.url}?episode=1`);
    await page.keyboard.press('1');
    await screenWhen(page, (picture) => likeness(picture, start) > 0.97, 'the start room after "1"');
    await settledScreen(page, 'the start room waiting for its key');
    // The entry's key, Up and Right at once: the tank rolls down a tick, goes
    // up a tick and then right, out of the room, as the native game does with
    // the keys a tick apart (a script's "wait 2" is a tick: two reads).
    await pressAtOnce(page, [[' ', false], ['ArrowUp', false], ['ArrowRight', false]]);
    const expected = nativeShot('wait 5\nkey 1\nwait 30\nkey space\nwait 3\nkey up\nwait 2\nkey right\nwait 400\n');
    const next = await settledScreen(page, 'the next room waiting for its key');
    check(likeness(next, expected) > 0.999, `not the native game's screen after Up and Right at once (${likeness(next, expected)})`);

    // The entry's key and Space to stand, then Space held down: its repeats
    // come faster than ticks. Down then turns the tank within a few ticks.
    await pressAtOnce(page, [[' ', false], [' ', false]]);
    const standing = await settledScreen(page, 'the tank standing in the next room');
    for (let burst = 0; burst < 20; ++burst) {
      await pressAtOnce(page, Array(6).fill([' ', true]));
    }
    const ticksAtTurn = await page.evaluate(() => window.krz.ticks);
    await pressAtOnce(page, [['ArrowDown', false]]);
    await screenWhen(page, changedFrom(standing), 'the tank turning down after Space was held');
    const took = (await page.evaluate(() => window.krz.ticks)) - ticksAtTurn;
    // Piled up, the 120 repeats would hold Down back 60 ticks or more; the
    // ticks counted here include the test's own looks at the canvas.
    check(took <= 15, `Down after a held Space took ${took} ticks`);
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
}

async function hidden(server) {
  const browser = await launch();
  try {
    const page = await openEpisode(browser, `${server.url}?episode=1`);
    await newGameStanding(page, true);
    await page.waitForFunction(() => window.krz.ticks > 10, { timeout: 10000 });
    // The picture still, the page sleeps across ticks: the game's time runs
    // on at its pace all the same, in bursts of four (a quarter of it would
    // be 15 in two seconds).
    await pause(500);
    const stillFrom = await page.evaluate(() => window.krz.ticks);
    await pause(2000);
    const stillTicks = (await page.evaluate(() => window.krz.ticks)) - stillFrom;
    check(stillTicks >= 52 && stillTicks <= 68, `a still game in sight ticked ${stillTicks} times in two seconds, not 60`);
    const other = await openPage(browser);
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 10000 });
    const before = await page.evaluate(() => window.krz.ticks);
    await pause(1000);  // a second in which a visible game would tick 30 times
    const after = await page.evaluate(() => window.krz.ticks);
    check(after - before <= 1, `a hidden tab ticked ${after - before} times in a second`);
    await page.bringToFront();
    await page.waitForFunction((ticks) => window.krz.ticks > ticks + 10, { timeout: 10000 }, after)
      .catch(() => failures.push('the game did not play on when its tab was seen again'));
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
}

async function crisp(server) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1.25 });
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
    await settledScreen(page, 'the title standing');
    const title = await canvasPicture(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const ratio = 1.25;
    const scale = Math.round((box.width * ratio) / title.width);
    check(scale === 2 && Math.abs(box.width * ratio - title.width * scale) < 0.01 &&
      Math.abs(box.height * ratio - 480 * scale) < 0.01, `not a whole multiple in display pixels: ${JSON.stringify(box)}`);
    const shot = rgbOf(decodePng(await page.screenshot({ type: 'png' })));
    const left = Math.round(box.x * ratio);
    const top = Math.round(box.y * ratio);
    const rows = 480 / title.height;  // the console's 400 rows are shown as 480
    let same = 0;
    for (let y = 0; y < 480 * scale; ++y) {
      for (let x = 0; x < title.width * scale; ++x) {
        const from = (Math.floor(y / scale / rows) * title.width + Math.floor(x / scale)) * 3;
        const at = ((top + y) * shot.width + left + x) * 3;
        if (shot.rgb[at] === title.rgb[from] && shot.rgb[at + 1] === title.rgb[from + 1] &&
          shot.rgb[at + 2] === title.rgb[from + 2]) ++same;
      }
    }
    const share = same / (480 * scale * title.width * scale);
    check(share > 0.999, `the picture at devicePixelRatio 1.25 is not the canvas's pixels doubled (${share})`);
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);

    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
    const shape = () => page.evaluate(() => {
      const screen = document.getElementById('screen');
      const r = screen.getBoundingClientRect();
      return { way: screen.dataset.way, width: r.width, height: r.height, stage: screen.parentElement.clientHeight };
    });
    await page.waitForFunction(() => document.getElementById('screen').dataset.way === 'fit', { timeout: 5000 })
      .catch(() => {});
    let fitted = await shape();
    check(fitted.way === 'fit' && Math.abs(fitted.height - fitted.stage) <= 1 &&
      Math.abs(fitted.width * 3 - fitted.height * 4) <= 4, `not fitted on 1366 x 768: ${JSON.stringify(fitted)}`);
    await page.click('#fit');
    fitted = await shape();
    check(fitted.way === 'whole' && fitted.width === 640 && fitted.height === 480,
      `whole pixels not chosen by the button: ${JSON.stringify(fitted)}`);
  } finally {
    await browser.close();
  }
}

async function tabs(server) {
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  const browser = await launch(profile);
  try {
    const early = await openEpisode(browser, `${server.url}?episode=1`);
    const second = await openEpisode(browser, `${server.url}?episode=2`);
    const first = await openEpisode(browser, `${server.url}?episode=1`);

    await first.bringToFront();
    await newGameStanding(first, true);
    check((await quitSaving(first)) === 0, 'the first save did not end the game');
    const firstSave = await folderFile(first, '/saves/1/savegame.001');
    let stored = await storedFiles(second);
    check(JSON.stringify(Object.keys(stored).sort()) === '["1/robostat.001","1/savegame.001"]',
      `a save stored more than its two files: ${Object.keys(stored).join(', ')}`);
    check(stored['1/savegame.001'] === firstSave, 'the stored save is not the one written');
    check((await first.evaluate(() => window.krz.message)).startsWith('Saved.'), 'no "Saved." after the save');

    // Episode 2's tab, open since before episode 1 was saved, saves its own.
    await second.bringToFront();
    await newGameStanding(second, false);
    check((await quitSaving(second)) === 0, 'the episode 2 save did not end the game');
    stored = await storedFiles(second);
    check(Object.keys(stored).length === 4, `two episodes' saves: ${Object.keys(stored).join(', ')}`);
    check(stored['1/savegame.001'] === firstSave, "episode 2's save changed episode 1's");

    // The tab of episode 1 opened before the save has heard of it, and resumes it.
    await early.bringToFront();
    await early.waitForFunction((text) => new TextDecoder().decode(Module.FS.readFile('/saves/1/savegame.001')) === text,
      { timeout: 5000, polling: 50 }, firstSave).catch(() => failures.push('the early tab never heard of the save'));
    const title = await canvasPicture(early);
    await early.keyboard.press('2');
    await screenWhen(early, changedFrom(title), 'the resumed game in the early tab');
    const entered = await settledScreen(early, 'the resumed room waiting');
    check(await early.evaluate(() => window.krz.status === null), 'the early tab could not resume');
    await early.keyboard.press('Space');  // the entry's key: the tank rolls down from the saved place
    await screenWhen(early, changedFrom(entered), 'the resumed tank rolling down');
    await early.keyboard.press('Space');
    await settledScreen(early, 'the resumed tank stopped');
    check((await quitSaving(early)) === 0, 'the second save of episode 1 did not end the game');
    const lastSave = await folderFile(early, '/saves/1/savegame.001');
    stored = await storedFiles(early);
    check(lastSave !== firstSave && stored['1/savegame.001'] === lastSave, 'the last save of episode 1 did not win');
    for (const page of [early, first, second]) check(page.errors.length === 0, `errors: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function quota(server) {
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  const address = `${server.url}?episode=1`;
  try {
    let firstSave;
    let browser = await launch(profile);
    try {
      const page = await openEpisode(browser, address);
      await newGameStanding(page, false);
      check((await quitSaving(page)) === 0, 'the first save did not end the game');
      firstSave = await folderFile(page, '/saves/1/savegame.001');
    } finally {
      await browser.close();
    }
    // A browser that has not written yet: its quota holds from the first write.
    browser = await launch(profile);
    try {
      const page = await openPage(browser);
      const session = await page.createCDPSession();
      const origin = new URL(server.url).origin;
      // Below what the storage holds: every write is refused.
      await session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
      await page.goto(address);
      await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
      await newGameStanding(page, true);
      check((await quitRefused(page)) === 1, 'a refused save did not end through the failure path');
      const message = await page.evaluate(() => window.krz.message);
      check(message.includes('Disk full'), `no "Disk full" on the page: ${message}`);
      await session.send('Storage.overrideQuotaForOrigin', { origin });
      check((await storedFiles(page))['1/savegame.001'] === firstSave, 'the save before the refused one is gone');
      check(page.errors.length === 0, `errors: ${page.errors.join('; ')}`);
    } finally {
      await browser.close();
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

// A browser without storage (setUp takes it away): the game plays, saves
// end the game as ever, and the page says saves will not be kept (and why).
async function playsWithoutStorage(server, setUp, why) {
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await page.evaluateOnNewDocument(setUp);
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 30000 });
    const said = await page.evaluate(() => window.krz.said);
    check(said.includes(why) && said.includes('saves will not be kept'),
      `the page does not say saves will not be kept: ${said}`);
    await newGameStanding(page, true);
    check((await quitSaving(page)) === 0, 'the game without storage did not end after "Y"');
    check(page.errors.length === 0, `errors: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
}

const noidb = (server) => playsWithoutStorage(server, () => {
  Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
}, 'this browser has no IndexedDB');

// A request that never answers, as a browser whose storage hangs gives.
const slowidb = (server) => playsWithoutStorage(server, () => {
  IDBFactory.prototype.open = () => ({});
}, 'did not answer within 5 s');

// Records the page cannot use beside one it can, put straight into the storage.
const strayRecords = [
  ['1/..', 'bytes'], ['1/', 'bytes'], ['1/sub/x', 'bytes'], ['1/.', 'bytes'],
  ['1/notes.txt', 'text'], ['1/orbs', 'object'], ['1/empty', 'null'],
];

async function stray(server) {
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  const address = `${server.url}?episode=1`;
  try {
    let browser = await launch(profile);
    try {
      const page = await openEpisode(browser, address);
      await page.evaluate((records) => new Promise((resolve, reject) => {
        const request = indexedDB.open('korvanth');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const transaction = request.result.transaction('files', 'readwrite');
          const store = transaction.objectStore('files');
          const values = { bytes: new Uint8Array([1, 2, 3]), text: 'a text', object: { a: 1 }, null: null };
          for (const [key, kind] of records) store.put(values[kind], key);
          store.put(new TextEncoder().encode('kept'), '1/kept.txt');
          transaction.oncomplete = () => {
            request.result.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }), strayRecords);
    } finally {
      await browser.close();
    }
    browser = await launch(profile);
    try {
      const page = await openEpisode(browser, address);
      const said = await page.evaluate(() => window.krz.said);
      check(said.includes(`${strayRecords.length} record(s) this page cannot use`),
        `the page does not say what it left aside: ${said}`);
      check((await folderFile(page, '/saves/1/kept.txt')) === 'kept', 'the usable record is not in the folder');
      await newGameStanding(page, true);
      check((await quitSaving(page)) === 0, 'the game did not end after "Y"');
      const stored = await page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('korvanth');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const keys = request.result.transaction('files', 'readonly').objectStore('files').getAllKeys();
          keys.onsuccess = () => {
            request.result.close();
            resolve(keys.result);
          };
        };
      }));
      for (const [key] of strayRecords) check(stored.includes(key), `the record ${key} is gone`);
      check(stored.includes('1/savegame.001'), 'the game was not saved beside the records left aside');
      check(page.errors.length === 0, `errors: ${page.errors.join('; ')}`);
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
  const result = await page.evaluate(() => {
    const notice = document.getElementById('notice');
    const box = notice.getBoundingClientRect();
    const again = document.getElementById('start-again');
    return { message: window.krz.message, status: window.krz.status, shown: !notice.hidden,
      within: box.left >= 0 && box.right <= document.documentElement.clientWidth,
      firstLine: notice.innerText.split('\n')[0],
      againFocused: again.hidden || document.activeElement === again };
  });
  check(result.shown, `the message for ${address} is not shown`);
  check(result.within, `the message for ${address} runs off the page`);
  check(result.firstLine.trim() !== '', `the message for ${address} starts with a blank line`);
  check(result.againFocused, `"Start again" for ${address} cannot be reached by keys`);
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
    await messageOf(browser, `${server.url}?episode=${'9'.repeat(400)}`);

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
    const data = JSON.parse(readFileSync(join(site, 'parts.json'), 'utf8')).episodes['3'].name;
    rmSync(join(partial, data));
    const partialServer = await serve(partial);
    try {
      result = await messageOf(browser, `${partialServer.url}?episode=3`);
      check(result.message.includes(`The page is missing ${data}`), `missing data: ${result.message}`);
    } finally {
      await partialServer.close();
    }
  } finally {
    await browser.close();
    rmSync(partial, { recursive: true, force: true });
  }
}

const cases = { keys, keystrokes, hidden, crisp, saves, tabs, quota, noidb, stray, slowidb, bad };
// The server ends with the process.
await runCase(cases, testCase, await serve(site));
