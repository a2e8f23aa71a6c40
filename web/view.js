// SPDX-License-Identifier: GPL-3.0-or-later
// The game's screen on the page. The program's pixels go to a canvas of the
// mode's own size (the source); the canvas the player sees holds them
// enlarged by a whole multiple k in display pixels, nearest neighbour, with
// every mode stretched to the same 4:3 area as on a monitor.
//
// Two ways to show it:
//   whole  the visible canvas at exactly k times, on whole display pixels:
//          every game pixel a crisp square at any devicePixelRatio;
//   fit    the largest 4:3 area the stage holds, one smooth step from the
//          k-times picture: sharp edges, no black bars wasted.
// Until the player chooses, whole where a whole multiple fills three quarters
// of the stage's height, fit otherwise (a 1366 x 768 screen, a touch screen). Below one
// multiple it is fit, scaled down smoothly, which blends rows rather than
// dropping any.
'use strict';

const areaWidth = 640;
const areaHeight = 480;
const choiceKey = 'korvanth-scale';

export function makeView(canvas) {
  const source = document.createElement('canvas');
  source.width = 640;
  source.height = 400;
  const sourceContext = source.getContext('2d');
  // Opaque: the compositor need not blend it with the page beneath.
  // Desynchronized: a changed rectangle reaches the screen without a frame of
  // the whole page (style, paint and commit), which is most of what a moving
  // picture cost.
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  let multiple = 1;
  let choice = 'auto';
  try {
    choice = localStorage.getItem(choiceKey) ?? 'auto';
  } catch {
    // A browser that keeps nothing: the choice lasts as long as the page.
  }

  // Part of the source, enlarged onto the visible canvas.
  function enlarge(x, y, w, h) {
    const across = canvas.width / source.width;
    const down = canvas.height / source.height;
    const left = Math.floor(x * across);
    const top = Math.floor(y * down);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, x, y, w, h, left, top, Math.ceil((x + w) * across) - left,
      Math.ceil((y + h) * down) - top);
  }

  // A touch screen's picture takes all the room its controls leave.
  const touchScreen = window.matchMedia('(any-pointer: coarse)');

  function way(stageHeight, whole) {
    if (choice === 'whole' || choice === 'fit') return whole >= 1 ? choice : 'fit';
    if (touchScreen.matches) return 'fit';
    return whole >= 1 && whole * areaHeight >= 0.75 * stageHeight ? 'whole' : 'fit';
  }

  function fit() {
    const stage = canvas.parentElement;
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth * ratio;
    const height = stage.clientHeight * ratio;
    const exact = Math.min(width / areaWidth, height / areaHeight);
    const whole = Math.floor(exact);
    const shown = way(height, whole);
    multiple = Math.max(1, whole);
    if (canvas.width !== areaWidth * multiple || canvas.height !== areaHeight * multiple) {
      canvas.width = areaWidth * multiple;
      canvas.height = areaHeight * multiple;
      enlarge(0, 0, source.width, source.height);
    }
    const scale = shown === 'whole' ? whole : exact;
    const shownWidth = Math.floor(areaWidth * scale);
    const shownHeight = Math.floor(areaHeight * scale);
    canvas.dataset.way = shown;
    canvas.style.width = `${shownWidth / ratio}px`;
    canvas.style.height = `${shownHeight / ratio}px`;
    // On whole display pixels, wherever the stage itself begins.
    const box = stage.getBoundingClientRect();
    const left = Math.round((box.left + (box.width - shownWidth / ratio) / 2) * ratio) / ratio - box.left;
    const top = Math.round((box.top + (box.height - shownHeight / ratio) / 2) * ratio) / ratio - box.top;
    canvas.style.left = `${left}px`;
    canvas.style.top = `${top}px`;
    return { way: shown, wholeFits: whole >= 1 };
  }

  return {
    fit,
    // One changed rectangle (RGBA) of a screen of width x height.
    put(rgba, x, y, w, h, width, height) {
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      const part = new ImageData(rgba, w, h);
      sourceContext.putImageData(part, x, y);
      // At one multiple of a 640 x 480 screen the enlarged picture is the
      // source itself: the rectangle goes onto the visible canvas as it is.
      if (canvas.width === width && canvas.height === height) context.putImageData(part, x, y);
      else enlarge(x, y, w, h);
    },
    // The other way than the one shown, kept for the next visits.
    toggle() {
      choice = canvas.dataset.way === 'whole' ? 'fit' : 'whole';
      try {
        localStorage.setItem(choiceKey, choice);
      } catch {
        // Kept for this page only.
      }
      return fit().way;
    },
    choice: () => choice,
    picture: () => source.toDataURL('image/png'),
  };
}
