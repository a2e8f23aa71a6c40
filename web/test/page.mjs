// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own parts, in headless Chromium:
//   offline   after a first visit the page plays with its server gone (service worker)
//   savefile  an episode's saved game exported as a file and imported in another
//             browser resumes there; a file of another episode or a damaged one is refused
//   csp       a ?script= from a data: address is refused by the page's policy
//   touch     on a phone with touch, the touch controls beside the play area drive the
//             tank and answer the save question
//   layout    on phones and tablets in both orientations: export and import at hand,
//             the arrows under one thumb and the keys under the other, the picture
//             filling a 4:3 stage as large as the controls leave, no label wider
//             than its button; there and on desktops nothing moves once shown
//   parts     one module plays each episode: a first visit fetches the module and
//             that episode's data only (no other episode's before the title), and the
//             loading bar counts all three parts it waits for
//   gamepad   a game controller (the Gamepad API's, made up here) plays as in the
//             window: A is Space, the D-pad and the stick the arrows, Back is Q
//
// node page.mjs CASE SITE

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, serve, waitForStatus } from './harness.mjs';
import {
  blackShare, canvasPicture, changedFrom, check, failures, fakeGamepad, folderFile, newGameStanding, openEpisode,
  padButtons, plugInPad, pressPadButton, quitSaving, screenWhen, settledScreen, runCase,
} from './playing.mjs';

const [testCase, site] = process.argv.slice(2);

async function withProfile(run) {
  const profile = mkdtempSync(join(tmpdir(), 'krz-profile-'));
  try {
    return await run(profile);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

async function offline() {
  await withProfile(async (profile) => {
    const server = await serve(site);
    const browser = await launch(profile);
    try {
      const page = await openEpisode(browser, `${server.url}?episode=1`);
      // Every part of the page is kept once the service worker is in place
      // and the page has been idle a while: all three episodes.
      const parts = JSON.parse(readFileSync(join(site, 'parts.json'), 'utf8'));
      const names = [...parts.shell.filter((name) => name !== './'), parts.script.name, parts.wasm.name,
        ...Object.values(parts.episodes).map((part) => part.name)];
      const missing = await page.waitForFunction(async (wanted) => {
        await navigator.serviceWorker.ready;
        const kept = (await (await caches.open('korvanth')).keys()).map((request) => new URL(request.url).pathname);
        const left = wanted.filter((name) => !kept.includes(`/${name}`));
        return left.length === 0 ? [] : null;
      }, { timeout: 60000, polling: 500 }, names).then(() => [], () => names);
      check(missing.length === 0, 'the service worker did not keep every part of the page');
      await server.close();
      await page.reload();
      await page.waitForFunction(() => window.krz && window.krz.titleShownAt !== null, { timeout: 20000 })
        .catch(() => failures.push('no title after a reload without the server'));
      const title = await canvasPicture(page);
      await page.keyboard.press('1');
      await screenWhen(page, changedFrom(title), 'the game after "1", offline');
      check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
    } finally {
      await browser.close();
    }
  });
}

// The file the page hands out on Export, as text.
async function exported(page) {
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      blob.text().then((text) => {
        window.exportedText = text;
      });
      return make(blob);
    };
  });
  await page.click('#export');
  await page.waitForFunction(() => typeof window.exportedText === 'string', { timeout: 5000 });
  return page.evaluate(() => window.exportedText);
}

async function imported(page, text) {
  const file = join(mkdtempSync(join(tmpdir(), 'krz-save-')), 'save.json');
  writeFileSync(file, text);
  const before = await page.evaluate(() => window.krz.said);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import-label')]);
  await chooser.accept([file]);
  await page.waitForFunction((said) => window.krz.said !== said, { timeout: 5000 }, before).catch(() => {});
  rmSync(file, { force: true });
  return page.evaluate(() => window.krz.said);
}

async function savefile() {
  const server = await serve(site);
  try {
    let text;
    let savedGame;
    await withProfile(async (profile) => {
      const browser = await launch(profile);
      try {
        const page = await openEpisode(browser, `${server.url}?episode=1`);
        await newGameStanding(page, true);
        check((await quitSaving(page)) === 0, 'the game did not end after "Y"');
        savedGame = await folderFile(page, '/saves/1/savegame.001');
        text = await exported(page);
      } finally {
        await browser.close();
      }
    });
    await withProfile(async (profile) => {
      const browser = await launch(profile);
      try {
        let page = await openEpisode(browser, `${server.url}?episode=2`);
        let said = await imported(page, text);
        check(said.includes('cannot be imported') && said.includes('episode 1'), `episode 1's save taken by episode 2: ${said}`);
        await page.close();

        page = await openEpisode(browser, `${server.url}?episode=1`);
        const damaged = JSON.stringify({ ...JSON.parse(text), robostat: 'AAAA' });
        said = await imported(page, damaged);
        check(said.includes('cannot be imported'), `a damaged save taken: ${said}`);
        said = await imported(page, text);
        check(said.includes('in place'), `the exported save not taken: ${said}`);
        check((await folderFile(page, '/saves/1/savegame.001')) === savedGame, 'the imported save is not the exported one');
        const title = await canvasPicture(page);
        await page.keyboard.press('2');
        await screenWhen(page, changedFrom(title), 'the imported game resumed');
        await settledScreen(page, 'the resumed room waiting');
        check(await page.evaluate(() => window.krz.status === null), 'the imported game could not be resumed');
        check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
      } finally {
        await browser.close();
      }
    });
  } finally {
    await server.close();
  }
}

async function csp() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await page.goto(`${server.url}?episode=1&script=${encodeURIComponent('data:text/plain,wait 5\nend\n')}`);
    await page.waitForFunction(() => window.krz && window.krz.message !== '', { timeout: 20000 });
    const message = await page.evaluate(() => window.krz.message);
    check(message.includes('cannot be loaded'), `a data: script was not refused: ${message}`);
    check(await page.evaluate(() => window.krz.startedAt === null), 'the program started with a data: script');
  } finally {
    await browser.close();
    await server.close();
  }
}

async function touch() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await openPage(browser, { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
    const boxes = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      // The touch box lays out no box of its own: its groups of buttons are the controls.
      return { screen: box(document.getElementById('screen')), groups: [...document.querySelectorAll('#touch > *')].map(box),
        shown: !document.getElementById('touch').hidden, way: document.getElementById('screen').dataset.way };
    });
    check(boxes.shown && boxes.groups.length > 0, 'no touch controls on a touch screen');
    check(boxes.groups.every((group) => group.top >= boxes.screen.bottom - 0.5 || group.left >= boxes.screen.right - 0.5 ||
      group.right <= boxes.screen.left + 0.5), `the touch controls lie over the play area: ${JSON.stringify(boxes)}`);
    check(boxes.way === 'fit', `the screen is not fitted to a phone: ${boxes.way}`);

    const tap = (key) => page.tap(`#touch [data-key="${key}"]`);
    let picture = await canvasPicture(page);
    await tap('1');
    await screenWhen(page, changedFrom(picture), 'the game after a tap on 1');
    const entered = await settledScreen(page, 'the room waiting for its key');
    await tap(' ');
    await screenWhen(page, changedFrom(entered), 'the tank rolling down');
    await tap(' ');
    const standing = await settledScreen(page, 'the tank stopped by a tap');
    await tap('up');
    await screenWhen(page, changedFrom(standing), 'the tank driven up by a tap');
    await settledScreen(page, 'the tank at the wall above');
    await tap('q');
    picture = await screenWhen(page, (shot) => blackShare(shot) > 0.97, 'the question whether to save');
    await tap('y');
    await screenWhen(page, changedFrom(picture), 'the answer "Y" shown');
    await tap('enter');
    check((await waitForStatus(page, 20000)) === 0, 'the game did not end after the answer');
    const saved = await folderFile(page, '/saves/1/savegame.001');
    check(saved !== null && saved.startsWith('55\r\n'), `no save after the taps: ${JSON.stringify(saved)}`);
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

async function gamepad() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await fakeGamepad(page);
    await page.goto(`${server.url}?episode=1`);
    await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
    await plugInPad(page);
    const press = (button) => pressPadButton(page, button);
    const { a: buttonA, back, up: dpadUp } = padButtons;
    const title = await canvasPicture(page);
    await page.keyboard.press('1');
    await screenWhen(page, changedFrom(title), 'the game after "1"');
    const entered = await settledScreen(page, 'the room waiting for its key');
    await press(buttonA);
    await screenWhen(page, changedFrom(entered), 'the tank rolling down after A');
    await press(buttonA);
    let standing = await settledScreen(page, 'the tank stopped by A');
    await press(dpadUp);
    await screenWhen(page, changedFrom(standing), 'the tank driven up by the D-pad');
    standing = await settledScreen(page, 'the tank at the wall above');
    await page.evaluate(() => {
      window.testPad.axes = [0, 1, 0, 0];
    });
    await screenWhen(page, changedFrom(standing), 'the tank driven down by the stick');
    await page.evaluate(() => {
      window.testPad.axes = [0, 0, 0, 0];
    });
    await settledScreen(page, 'the tank at the wall below');
    await press(back);
    await screenWhen(page, (shot) => blackShare(shot) > 0.97, 'the question whether to save after Back');
    check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// Viewports: [width, height, devicePixelRatio, touch].
const layouts = [[390, 844, 3, true], [844, 390, 3, true], [820, 1180, 2, true], [1180, 820, 2, true],
  [1366, 768, 1, false], [1920, 1080, 1.25, false]];

async function layout() {
  const server = await serve(site);
  const browser = await launch();
  try {
    for (const [width, height, deviceScaleFactor, hasTouch] of layouts) {
      const name = `${width} x ${height}${hasTouch ? ' touch' : ''}`;
      const page = await openPage(browser, { viewport: { width, height, deviceScaleFactor, isMobile: hasTouch, hasTouch } });
      await page.evaluateOnNewDocument(() => {
        window.shifts = [];
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            if (!entry.hadRecentInput) window.shifts.push(entry.value);
          }
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await page.goto(`${server.url}?episode=1`);
      await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const seen = await page.evaluate(() => {
        const box = (selector) => {
          const element = document.querySelector(selector);
          const r = element.getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
            shown: element.offsetParent !== null || getComputedStyle(element).position === 'fixed' };
        };
        const overflowing = [...document.querySelectorAll('#touch button, #controls button, #controls .button')]
          .filter((element) => element.offsetParent !== null &&
            (element.scrollWidth > element.clientWidth || element.scrollHeight > element.clientHeight))
          .map((element) => element.textContent);
        return { shifts: window.shifts, overflowing, play: box('#play'), stage: box('#stage'), screen: box('#screen'),
          arrows: document.querySelector('#touch .arrows') && box('#touch .arrows'),
          keys: document.querySelector('#touch .keys') && box('#touch .keys'),
          exporting: box('#export'), importing: box('#import-label'), touch: getComputedStyle(document.getElementById('touch')).display };
      });
      check(seen.shifts.length === 0, `${name}: the page moved as it loaded (${seen.shifts.join(', ')})`);
      check(seen.overflowing.length === 0, `${name}: labels wider than their buttons: ${seen.overflowing.join(', ')}`);
      if (!hasTouch) {
        check(seen.touch === 'none', `${name}: touch controls without a touch screen`);
        await page.close();
        continue;
      }
      const within = (b) => b.shown && b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5;
      check(within(seen.exporting) && within(seen.importing), `${name}: export or import out of reach`);
      const { arrows, keys, stage, screen, play } = seen;
      check(arrows && keys && arrows.right <= keys.left, `${name}: the arrows are not left of the keys`);
      check(arrows && keys && within(arrows) && within(keys), `${name}: touch controls off the screen`);
      const apart = (a, b) => a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
      check(arrows && keys && apart(arrows, screen) && apart(keys, screen), `${name}: touch controls over the picture`);
      check(Math.abs(screen.width - stage.width) <= 1 && Math.abs(screen.height - stage.height) <= 1 &&
        Math.abs(stage.width * 3 - stage.height * 4) <= 4, `${name}: black beside the picture in its stage: ${JSON.stringify({ stage, screen })}`);
      const largest = width > height
        ? stage.height >= play.height - 1 || (stage.left <= arrows.right + 1 && stage.right >= keys.left - 1)
        : stage.width >= play.width - 1;
      check(largest, `${name}: the picture could be larger: ${JSON.stringify({ play, stage, arrows, keys })}`);
      check(page.errors.length === 0, `${name}: errors in the page: ${page.errors.join('; ')}`);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

async function parts() {
  const server = await serve(site);
  const listed = JSON.parse(readFileSync(join(site, 'parts.json'), 'utf8'));
  try {
    for (const episode of ['1', '2', '3']) {
      await withProfile(async (profile) => {
        const browser = await launch(profile);
        try {
          const page = await openPage(browser);
          const fetched = [];
          let bytes = 0;
          page.on('request', (request) => fetched.push(new URL(request.url()).pathname.slice(1)));
          page.on('response', (response) => {
            bytes += Number(response.headers()['content-length']) || 0;
          });
          // The loading bar's largest total, as the page showed it.
          await page.evaluateOnNewDocument(() => {
            window.barTotals = [];
            new MutationObserver(() => {
              const bar = document.getElementById('loading-bar');
              if (bar && bar.max > 1) window.barTotals.push(bar.max);
            }).observe(document, { subtree: true, attributes: true, childList: true, characterData: true });
          });
          await page.goto(`${server.url}?episode=${episode}`);
          await page.waitForFunction(() => window.krz.titleShownAt !== null, { timeout: 20000 });
          const beforeTitle = [...fetched];
          const bytesBeforeTitle = bytes;
          // All the first visit fetches before the title, uncompressed.
          const firstVisitBudget = 800000;
          check(bytesBeforeTitle <= firstVisitBudget, `episode ${episode}'s first visit took ${bytesBeforeTitle} bytes before its title`);
          const data = Object.values(listed.episodes).map((part) => part.name);
          const own = listed.episodes[episode].name;
          check(beforeTitle.filter((name) => name === own).length === 1, `episode ${episode}'s data not fetched once: ${beforeTitle}`);
          check(beforeTitle.every((name) => !data.includes(name) || name === own),
            `episode ${episode} fetched another episode's data before its title: ${beforeTitle}`);
          for (const part of [listed.script.name, listed.wasm.name]) {
            check(beforeTitle.includes(part), `episode ${episode} did not load the module's ${part}`);
          }
          const all = listed.script.size + listed.wasm.size + listed.episodes[episode].size;
          const totals = await page.evaluate(() => window.barTotals);
          check(totals.length > 0 && totals.every((total) => total === all),
            `the loading bar's total for episode ${episode} is not the module and its data (${all}): ${totals}`);
          check(page.errors.length === 0, `errors in the page: ${page.errors.join('; ')}`);
        } finally {
          await browser.close();
        }
      });
    }
  } finally {
    await server.close();
  }
}

const cases = { offline, savefile, csp, touch, gamepad, layout, parts };
await runCase(cases, testCase);
