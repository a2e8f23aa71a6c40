// SPDX-License-Identifier: GPL-3.0-or-later
// An episode's saved game as one file to take away and bring back: the
// savegame file's text and the robostat file's bytes, in JSON. A file brought
// back is checked as the game checks a save before it is kept: eight numbers
// in the savegame text, and a robostat memory image of 216 data bytes.
'use strict';

const imageMark = 253;
const orbTableBytes = 216;
const headerBytes = 7;

const toBase64 = (bytes) => btoa(String.fromCharCode(...bytes));
const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

export const savedNames = (episode) => ({ game: `savegame.00${episode}`, orbs: `robostat.00${episode}` });

export function exportText(episode, game, orbs) {
  return JSON.stringify({ korvanth: 'saved game', episode, savegame: new TextDecoder().decode(game),
    robostat: toBase64(orbs) });
}

// The eight numbers as the game reads them: each ended by a comma, a line
// end or the end of the file, blanks before it skipped.
function eightNumbers(text) {
  const values = text.split(/,|\r\n|\n|\r/).map((value) => value.trim());
  if (values.length > 0 && values[values.length - 1] === '') values.pop();
  if (values.length < 8) return false;
  return values.slice(0, 8).every((value) => /^[-+]?(\d+\.?\d*|\.\d+)([eEdD][-+]?\d+)?$/.test(value));
}

// The two files of a brought-back save, or an error naming what is wrong.
export function importText(episode, text) {
  let saved;
  try {
    saved = JSON.parse(text);
  } catch {
    throw new Error('this is not a saved game of Korvanth');
  }
  if (!saved || saved.korvanth !== 'saved game' || typeof saved.savegame !== 'string' ||
      typeof saved.robostat !== 'string') {
    throw new Error('this is not a saved game of Korvanth');
  }
  if (saved.episode !== episode) throw new Error(`this is a saved game of episode ${saved.episode}, not of episode ${episode}`);
  if (!eightNumbers(saved.savegame)) throw new Error('its savegame file does not hold eight numbers');
  let orbs;
  try {
    orbs = fromBase64(saved.robostat);
  } catch {
    throw new Error('its robostat file is damaged');
  }
  if (orbs.length !== headerBytes + orbTableBytes || orbs[0] !== imageMark ||
      orbs[5] + 256 * orbs[6] !== orbTableBytes) {
    throw new Error('its robostat file is not an orb table');
  }
  return { game: new TextEncoder().encode(saved.savegame), orbs };
}
