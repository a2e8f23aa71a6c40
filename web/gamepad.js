// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers through the browser's Gamepad API, mapped as the window
// does: the D-pad and the left stick are the arrow keys, A is Space, Start
// is P and Back is Q. A stick counts as pushed past half way and as let go
// back inside three eighths, so a stick resting near the edge does not
// press again and again.
'use strict';

const buttonKeys = { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: ' ', 9: 'p', 8: 'q' };
const pushed = 16000 / 32767;
const letGo = 12000 / 32767;

function side(now, value) {
  if (Math.abs(value) >= pushed) return value < 0 ? -1 : 1;
  if (Math.abs(value) < letGo) return 0;
  return now;
}

export function watchGamepads(press) {
  const states = new Map();  // gamepad index -> buttons down, stick sides, the arrow pointed
  let looking = false;

  function look() {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter(Boolean) : [];
    for (const pad of pads) {
      const state = states.get(pad.index) ?? { down: new Set(), x: 0, y: 0, pointing: '', moved: 'x' };
      states.set(pad.index, state);
      pad.buttons.forEach((button, index) => {
        const key = buttonKeys[index];
        if (key === undefined) return;
        if (button.pressed && !state.down.has(index)) press(key);
        if (button.pressed) state.down.add(index);
        else state.down.delete(index);
      });
      const x = side(state.x, pad.axes[0] ?? 0);
      const y = side(state.y, pad.axes[1] ?? 0);
      if (x !== state.x) state.moved = 'x';
      else if (y !== state.y) state.moved = 'y';
      state.x = x;
      state.y = y;
      const across = x < 0 ? 'left' : x > 0 ? 'right' : '';
      const upDown = y < 0 ? 'up' : y > 0 ? 'down' : '';
      // Pushed on a slant, the axis moved last chooses the arrow.
      const first = state.moved === 'x' ? across : upDown;
      const pointing = first || (state.moved === 'x' ? upDown : across);
      if (pointing !== state.pointing && pointing !== '') press(pointing);
      state.pointing = pointing;
    }
    if (pads.length > 0) requestAnimationFrame(look);
    else looking = false;
  }

  window.addEventListener('gamepadconnected', () => {
    if (looking) return;
    looking = true;
    requestAnimationFrame(look);
  });
}
