// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks, and how the page answers it, in headless Chromium:
//   controller  a player with only a game controller (the Gamepad API's, made
//               up here): at the title and at the save question the page
//               shows the choices as buttons, the D-pad moves across them and
//               A presses the one picked; a game is started, played, saved,
//               and, back at the title by itself, resumed and quit unsaved
//   ends        the page never dead-ends: 4 at the title, and Q answered,
//               bring the episode's title back by itself; Resume with no
//               saved game says, beside the game's failure screen, that there
//               is none yet, and its key brings the title back too; a tap on
//               the save question's "Save and quit" button saves
//
// node asks.mjs CASE SITE

import { launch, openPage, serve } from './harness.mjs';
import {
  blackShare, canvasPicture, changedFrom, check, failures, fakeGamepad, folderFile, padButtons, plugInPad,
  pressPadButton, screenWhen, settledScreen, runCase,
} from './playing.mjs';

const [testCase, site] = process.argv.slice(2);

// The buttons the page offers now: their texts, the one lit, whether shown.
const offered = (page) => page.evaluate(() => {
  const bar = document.getElementById('choices');
  const buttons = [...bar.querySelectorAll('button')];
  return { shown: !bar.hidden, texts: buttons.map((b) => b.textContent),
    lit: buttons.findIndex((b) => b.getAttribute('aria-current') === 'true') };
});

const waitFor = (page, test, what, argument) =>
  page.waitForFunction(test, { timeout: 20000, polling: 50 }, argument).catch(() => failures.push(`never: ${what}`));

// The title, asked for again by a new run of the program.
const titleAgain = (page, runs) => waitFor(page, (n) => window.krz.runs === n && window.krz.asked === 'choice',
  `the title of run ${runs}`, runs);

const noticeShown = (page) => page.evaluate(() => !document.getElementById('notice').hidden);

const titleTexts = ['1: New game', '2: Resume', '3: Story', '4: Quit'];
const questionTexts = ['Y, Enter: Save and quit', 'N, Enter: Quit without saving'];

async function controller() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await fakeGamepad(page);
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
    await plugInPad(page);
    const press = (button) => pressPadButton(page, button);
    const { a: buttonA, back, down: dpadDown, right: dpadRight } = padButtons;

    await titleAgain(page, 1);
    let choices = await offered(page);
    check(choices.shown && JSON.stringify(choices.texts) === JSON.stringify(titleTexts),
      `the title's choices: ${JSON.stringify(choices)}`);
    check(choices.lit === 0, `the first choice is not the one picked: ${choices.lit}`);
    const title = await canvasPicture(page);
    await press(buttonA);
    await waitFor(page, () => window.krz.asked === 'play', 'play after A on "1: New game"');
    check(!(await offered(page)).shown, 'the choices stay in play');
    const entered = await screenWhen(page, changedFrom(title), 'the game after A');
    await settledScreen(page, 'the room waiting for its key');
    await press(buttonA);  // the room entry's key
    await screenWhen(page, changedFrom(entered), 'the tank rolling down after A');
    await press(buttonA);  // stop
    const standing = await settledScreen(page, 'the tank stopped by A');
    await press(dpadRight);
    await screenWhen(page, changedFrom(standing), 'the tank driven right by the D-pad');
    await settledScreen(page, 'the tank at the wall on the right');
    await press(back);
    await waitFor(page, () => window.krz.asked === 'choice', 'the save question after Back');
    await screenWhen(page, (shot) => blackShare(shot) > 0.97, 'the question whether to save');
    choices = await offered(page);
    check(JSON.stringify(choices.texts) === JSON.stringify(questionTexts), `the question's choices: ${choices.texts}`);
    await press(buttonA);
    await titleAgain(page, 2);
    const saved = await folderFile(page, '/saves/1/savegame.001');
    check(saved !== null && saved.startsWith('55\r\n'), `no save after A on "Save and quit": ${JSON.stringify(saved)}`);
    check(!(await noticeShown(page)), 'a notice stands over the title after the save');

    // Down picks "2: Resume", A resumes.
    await press(dpadDown);
    choices = await offered(page);
    check(choices.lit === 1, `down did not pick "2: Resume": ${choices.lit}`);
    await press(buttonA);
    await waitFor(page, () => window.krz.asked === 'play', 'play after A on "2: Resume"');
    await settledScreen(page, 'the resumed room waiting for its key');
    check(await page.evaluate(() => window.krz.runs === 2), 'resuming the saved game failed');
    await press(buttonA);
    await press(back);
    await waitFor(page, () => window.krz.asked === 'choice', 'the save question in the resumed game');
    await press(dpadDown);
    check((await offered(page)).lit === 1, 'down did not pick "Quit without saving"');
    await press(buttonA);
    await titleAgain(page, 3);
    check(await folderFile(page, '/saves/1/savegame.001') === saved, 'quitting without saving changed the save');
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

async function ends() {
  const server = await serve(site);
  const browser = await launch();
  try {
    let page = await openPage(browser);
    await page.goto(`${server.url}?episode=1`);
    await titleAgain(page, 1);
    // Resume with no saved game: the game's failure screen, and the page's line beside it.
    await page.keyboard.press('2');
    await waitFor(page, () => window.krz.asked === 'key', 'the failure screen after "2"');
    await waitFor(page, () => window.krz.said.includes('There is no saved game of episode 1 in this browser yet'),
      'the line saying there is no saved game yet');
    await page.keyboard.press('Space');  // "Hit any key to return to system"
    await titleAgain(page, 2);
    check(!(await noticeShown(page)), 'a notice after the missing saved game');
    check(await page.evaluate(() => window.krz.said.includes('no saved game')), 'the line saying there is none is gone at the title');
    // 4 quits: the title again.
    await page.keyboard.press('4');
    await titleAgain(page, 3);
    check(!(await noticeShown(page)), 'a notice after quitting at the title');
    check(await page.evaluate(() => window.krz.said.includes('has ended')), 'nothing says the program ended');
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
    await page.close();

    // On a phone, the question's buttons answer it with a tap.
    page = await openPage(browser, { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true } });
    await page.goto(`${server.url}?episode=1`);
    await titleAgain(page, 1);
    await page.tap('#choices button[data-keys="1"]');
    await waitFor(page, () => window.krz.asked === 'play', 'play after a tap on "1: New game"');
    await settledScreen(page, 'the room waiting for its key');
    await page.tap('#touch [data-key=" "]');
    await page.tap('#touch [data-key="q"]');
    await waitFor(page, () => window.krz.asked === 'choice', 'the save question after a tap on Q');
    await page.tap('#choices button[data-keys="y enter"]');
    await titleAgain(page, 2);
    const saved = await folderFile(page, '/saves/1/savegame.001');
    check(saved !== null && saved.startsWith('55\r\n'), `no save after a tap on "Save and quit": ${JSON.stringify(saved)}`);
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

const cases = { controller, ends };
await runCase(cases, testCase);
