// SPDX-License-Identifier: GPL-3.0-or-later
// Touch controls drawn by the page, for touch screens only: the arrows and
// Stop, and the keys the game's screens ask for, each a key press as the
// keyboard gives it. They sit beside or below the play area, never over it.
'use strict';

const layout = [
  ['arrows', [['up', '\u2191', 'Up'], ['left', '\u2190', 'Left'], [' ', 'Stop', 'Stop'], ['right', '\u2192', 'Right'],
    ['down', '\u2193', 'Down']]],
  // The save question takes a line: Y (or N), then Enter.
  ['keys', [['1', '1'], ['2', '2'], ['3', '3'], ['4', '4'], ['y', 'Y', 'Y, then Enter: save'],
    ['n', 'N', 'N, then Enter: no save'], ['enter', 'Enter'], ['p', 'P', 'Pause'],
    ['q', 'Q', 'Quit (the question: Y, then Enter, saves)'], ['s', 'S', 'Speed']]],
];

// The question page.css asks for the touch layout.
export const isTouchScreen = () => window.matchMedia('(any-pointer: coarse)').matches;

export function makeTouchControls(box, press) {
  for (const [group, buttons] of layout) {
    const part = document.createElement('div');
    part.className = group;
    for (const [key, label, name] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = key;
      button.textContent = label;
      button.setAttribute('aria-label', name ?? label);
      // On the finger going down, as a key goes down; no focus, no click delay.
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        press(key);
      });
      part.appendChild(button);
    }
    box.appendChild(part);
  }
  box.hidden = false;
  document.body.classList.add('touch');
}
