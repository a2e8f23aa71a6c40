// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers through the browser's Gamepad API, and the choices they
// make at a menu or a question.
//
// What the program waits for (Module.page.asks) decides what the buttons do.
// In play, and at a wait for any key, as the window does: the D-pad and the
// left stick are the arrow keys, A is Space, Start is P and Back is Q; at a
// line to type, A is Enter. At a menu or a question the page shows the
// choices the screen offers as buttons over the foot of the play area: the
// D-pad and the stick move across them, A (or Start) presses the one picked,
// and a click or a tap presses any of them. A stick counts as pushed past
// half way and as let go back inside three eighths, so a stick resting near
// the edge does not press again and again.
'use strict';

const buttonKeys = { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: ' ', 9: 'p', 8: 'q' };
const buttonA = 0;
const buttonStart = 9;
const backwards = new Set([12, 14]);  // D-pad up and left
const forwards = new Set([13, 15]);  // D-pad down and right
const pushed = 16000 / 32767;
const letGo = 12000 / 32767;

// The script key names of a choice's keys ("y\r": y, then Enter) and how
// the page writes them.
const keyNames = (keys) => [...keys].map((c) => (c === '\r' ? 'enter' : c));
const keysText = (names) => names.map((name) => (name === 'enter' ? 'Enter' : name.toUpperCase())).join(', ');

// The bar of choices in the stage; press(name) presses one key, as the
// keyboard does ('' presses a key that gives nothing to read).
export function makeChoices(stage, press, focusGame) {
  const bar = document.createElement('div');
  bar.id = 'choices';
  bar.setAttribute('role', 'group');
  bar.setAttribute('aria-label', 'What the game asks');
  bar.hidden = true;
  // Over the foot of the play area, where it takes no room from the page.
  Object.assign(bar.style, {
    position: 'absolute', left: '50%', bottom: '4px', transform: 'translateX(-50%)', display: 'flex',
    flexWrap: 'wrap', justifyContent: 'center', gap: '4px', maxWidth: '96%',
  });
  stage.appendChild(bar);
  let waiting = 'play';
  let offered = [];  // { names, button }
  let picked = 0;
  let padSeen = false;

  function show() {
    offered.forEach(({ button }, index) => {
      const lit = padSeen && index === picked;
      button.style.outline = lit ? '3px solid #ff5' : 'none';
      button.setAttribute('aria-current', lit ? 'true' : 'false');
    });
  }

  function choose(index) {
    for (const name of offered[index].names) press(name);
  }

  return {
    // kind: play, key, choice or line; text: a choice a line, its keys and label apart by a tab.
    asked(kind, text) {
      waiting = kind;
      offered = [];
      picked = 0;
      bar.replaceChildren();
      if (kind === 'choice') {
        for (const line of text.split('\n').filter(Boolean)) {
          const [keys, label] = line.split('\t');
          const names = keyNames(keys);
          const button = document.createElement('button');
          button.type = 'button';
          button.dataset.keys = names.join(' ');
          button.textContent = `${keysText(names)}: ${label}`;
          Object.assign(button.style, {
            // Smaller on a narrow stage, so the choices stay in a row at the
            // picture's foot instead of piling up over it.
            font: 'inherit', fontSize: 'clamp(12px, 3.2vw, 16px)', color: '#fff', background: '#00a',
            border: '1px solid #55f', padding: '4px 8px', minHeight: '32px', cursor: 'pointer', whiteSpace: 'nowrap',
          });
          const index = offered.length;
          button.addEventListener('click', () => {
            choose(index);
            focusGame();
          });
          offered.push({ names, button });
          bar.appendChild(button);
        }
      }
      bar.hidden = offered.length === 0;
      show();
    },
    get waiting() {
      return waiting;
    },
    choosing: () => offered.length > 0,
    picked: () => picked,
    // A controller steps to another choice: a key going down that gives
    // nothing to read, so a wait for any key ends (the title's, and the menu shows).
    step(by) {
      padSeen = true;
      picked = (picked + by + offered.length) % offered.length;
      show();
      press('');
    },
    choose() {
      choose(picked);
    },
    padConnected() {
      padSeen = true;
      show();
    },
  };
}

function side(now, value) {
  if (Math.abs(value) >= pushed) return value < 0 ? -1 : 1;
  if (Math.abs(value) < letGo) return 0;
  return now;
}

export function watchGamepads(press, choices) {
  const states = new Map();  // gamepad index -> buttons down, stick sides, the arrow pointed
  let looking = false;

  function buttonDown(index) {
    if (choices.choosing()) {
      if (backwards.has(index)) choices.step(-1);
      else if (forwards.has(index)) choices.step(1);
      else if (index === buttonA || index === buttonStart) choices.choose();
      return;
    }
    if (choices.waiting === 'line' && index === buttonA) press('enter');
    else if (buttonKeys[index] !== undefined) press(buttonKeys[index]);
  }

  function stickTo(arrow) {
    if (choices.choosing()) choices.step(arrow === 'up' || arrow === 'left' ? -1 : 1);
    else press(arrow);
  }

  function look() {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter(Boolean) : [];
    for (const pad of pads) {
      const state = states.get(pad.index) ?? { down: new Set(), x: 0, y: 0, pointing: '', moved: 'x' };
      states.set(pad.index, state);
      pad.buttons.forEach((button, index) => {
        if (button.pressed && !state.down.has(index)) buttonDown(index);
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
      if (pointing !== state.pointing && pointing !== '') stickTo(pointing);
      state.pointing = pointing;
    }
    if (pads.length > 0) requestAnimationFrame(look);
    else looking = false;
  }

  window.addEventListener('gamepadconnected', () => {
    choices.padConnected();
    if (looking) return;
    looking = true;
    requestAnimationFrame(look);
  });
}
