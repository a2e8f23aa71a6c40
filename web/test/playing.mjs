// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests that play the page share: failures gathered as
// they come, the canvas's picture and its likeness to another, waits for
// what the screen shows (the page plays in real time: a test waits for a
// state, never for a time), and the steps of a game a person takes.

import { decodeDataUrl, openPage, rgbOf, waitForStatus } from './harness.mjs';

export const failures = [];
export const check = (ok, text) => {
  if (!ok) failures.push(text);
};
export const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Runs the named case of a browser test program (each given the arguments),
// then ends the process: 2 for no such case, 1 with the failures gathered,
// else 0 with a line saying it passed.
export async function runCase(cases, testCase, ...args) {
  if (!cases[testCase]) {
    console.error(`no test case "${testCase}": ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  try {
    await cases[testCase](...args);
  } catch (error) {
    failures.push(error.stack);
  }
  if (failures.length > 0) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log(`${testCase}: passed`);
  process.exit(0);
}

// The share of pixels two pictures of one size have alike (0 for different sizes).
export function likeness(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  let same = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) ++same;
  }
  return same / (a.rgb.length / 3);
}

// The share of black pixels: nearly all of them on a screen of one question.
export function blackShare({ rgb }) {
  let black = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] === 0 && rgb[i + 1] === 0 && rgb[i + 2] === 0) ++black;
  }
  return black / (rgb.length / 3);
}

export const canvasPicture = async (page) =>
  rgbOf(decodeDataUrl(await page.evaluate(() => window.krz.screenPicture())));

export async function openEpisode(browser, address) {
  const page = await openPage(browser);
  await page.goto(address);
  await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
  await pause(500);
  return page;
}

// Polls the canvas until the picture passes the test; a failure (and the
// last picture) when it never does. The page plays in real time, so every
// step waits for what it expects to see rather than for a fixed time.
export async function screenWhen(page, test, what, timeout = 15000) {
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
export async function settledScreen(page, what, looks = 4) {
  let last = await canvasPicture(page);
  let steady = 0;
  return screenWhen(page, (picture) => {
    steady = likeness(picture, last) === 1 ? steady + 1 : 0;
    last = picture;
    return steady >= looks;
  }, what);
}

export const changedFrom = (before) => (picture) => likeness(picture, before) < 1;

export async function answerSaving(page) {
  await page.keyboard.press('q');
  // The question stands alone on a black screen; a room, however open, has
  // its walls and frame around it.
  await screenWhen(page, (picture) => blackShare(picture) > 0.97, 'the question whether to save');
  await page.keyboard.type('Y');
  await page.keyboard.press('Enter');
}

export async function quitSaving(page) {
  await answerSaving(page);
  return waitForStatus(page, 20000);
}

// A save the storage refuses: the program's failure path says "Disk full"
// within a second of the answer, and ends on the next key.
export async function quitRefused(page) {
  await answerSaving(page);
  const answered = Date.now();
  await page.waitForFunction(() => window.krz.errors.some((line) => line.includes('Disk full')),
    { timeout: 20000, polling: 50 }).catch(() => {});
  const took = Date.now() - answered;
  check(took < 1000, `"Disk full" came ${took} ms after the answer`);
  await page.keyboard.press('Enter');  // "Hit any key to return to system"
  return waitForStatus(page, 20000);
}

// What the storage holds, as key -> text, read in the page.
export const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('korvanth');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const store = request.result.transaction('files', 'readonly').objectStore('files');
    const keys = store.getAllKeys();
    const values = store.getAll();
    values.onsuccess = () => {
      const decoder = new TextDecoder();
      resolve(Object.fromEntries(keys.result.map((key, i) => [key, decoder.decode(values.result[i])])));
      request.result.close();
    };
  };
}));

export const folderFile = (page, path) => page.evaluate((file) =>
  (Module.FS.analyzePath(file).exists ? new TextDecoder().decode(Module.FS.readFile(file)) : null), path);

// A new game from the title: the room's entry key, the tank stopped, then driven up to the wall above when moveUp; resolves to the
// screen then.
export async function newGameStanding(page, moveUp) {
  const title = await canvasPicture(page);
  await page.keyboard.press('1');
  await screenWhen(page, changedFrom(title), 'the game after "1"');
  const entered = await settledScreen(page, 'the room waiting for its key');
  // The entry's key, then the tank, rolling down, is stopped where it is
  // (the room below may be open).
  await page.keyboard.press('Space');
  await screenWhen(page, changedFrom(entered), 'the tank rolling down');
  await page.keyboard.press('Space');
  const standing = await settledScreen(page, 'the tank standing');
  if (!moveUp) return standing;
  await page.keyboard.press('ArrowUp');
  await screenWhen(page, changedFrom(standing), 'the tank moving up');
  return settledScreen(page, 'the tank at the wall above');
}

// Key presses sent in one go, so that all arrive between two polls of the game.
export const pressAtOnce = (page, presses) => page.evaluate((list) => {
  const canvas = document.getElementById('screen');
  for (const [key, repeat] of list) canvas.dispatchEvent(new KeyboardEvent('keydown', { key, repeat, bubbles: true }));
}, presses);

// A game controller made up by the test (the Gamepad API's, in window.testPad),
// in place before the page's scripts run; plugged in by plugInPad once the page is up.
export const fakeGamepad = (page) => page.evaluateOnNewDocument(() => {
  const pad = { index: 0, id: 'a controller made up by the test', connected: true, mapping: 'standard',
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })), axes: [0, 0, 0, 0] };
  window.testPad = pad;
  navigator.getGamepads = () => [pad];
});
export const plugInPad = (page) => page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));

// The controller's buttons, as the standard mapping numbers them.
export const padButtons = { a: 0, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };

// A button of the made-up controller held down for a few frames, then let go.
export async function pressPadButton(page, button) {
  const frames = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() =>
    requestAnimationFrame(done))));
  await page.evaluate((index) => {
    window.testPad.buttons[index] = { pressed: true, value: 1 };
  }, button);
  await frames();
  await page.evaluate((index) => {
    window.testPad.buttons[index] = { pressed: false, value: 0 };
  }, button);
  await frames();
}
