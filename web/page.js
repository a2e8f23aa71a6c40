// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: it chooses the episode, loads the game module
// (krz.js, krz.wasm) and the episode's packed play folder, keeps the files the program
// writes in the browser's storage, and serves the web driver (Module.page):
// the screen, the keys (keyboard, touch controls, game controllers), the
// page's visibility, the bell and a script's kept files.
//
// What a test reads, in window.krz: files (a script's shots as PNG data
// URLs and its text grids as strings, by the script's file names), status
// (the exit status of the program's last run once it ends), runs (how many
// runs have started: a run that ends by itself starts the next, at the
// title), asked (what the program waits for: play, key, choice or line),
// message (what the page told the player), titleShownAt (milliseconds from navigation to the first picture
// outside the text console), ranFor (milliseconds from the program's start
// to its end), turnsFor (of those, the milliseconds the program slept to
// give the browser its turn), errors (what the program wrote to standard error), said (the
// line beside the game), ticks (the game's paced ticks), frames (the
// rectangles put on the screen) and screenPicture() (the program's screen
// as a PNG data URL, at the mode's own size).
//
// Choices of this page: an episode runs in a folder of its own (/saves/N),
// the installed play folder with the episode's stored files over it; only
// the files the program writes are kept (storage.js). A script run gets a
// fresh folder that is not kept, so it never touches the player's saved
// games. A script comes from ?script=URL or, from a test, from
// window.krzScriptText set before the page loads.
import { makeFolder } from './folder.js';
import { loadParts } from './loading.js';
import { openSavedFiles, openUnkept } from './storage.js';
import { makeView } from './view.js';
import { exportText, importText, savedNames } from './savefile.js';
import { isTouchScreen, makeTouchControls } from './touch.js';
import { makeChoices, watchGamepads } from './gamepad.js';
import { keepForOffline } from './offline.js';

{
  const screenWidth = 640;
  const screenHeight = 480;
  const bellHertz = 800;
  const bellSeconds = 0.2;

  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const startAgain = document.getElementById('start-again');
  const statusLine = document.getElementById('status');
  const krz = (window.krz = { files: {}, status: null, message: '', said: '', ticks: 0, frames: 0, titleShownAt: null, startedAt: null, ranFor: null, turnsFor: 0 });

  // Whether a program runs (its main has not returned), and the ticks counted before it started.
  let running = false;
  let ticksAtStart = 0;

  // A line beside the game (the storage's state, "Saved."), not in its way.
  function say(text) {
    krz.said = text;
    statusLine.textContent = text;
  }

  function tell(text, offerRestart) {
    krz.message = text;
    noticeText.textContent = text;
    notice.hidden = false;
    startAgain.hidden = !offerRestart;
    if (offerRestart) startAgain.focus();  // Enter or Space starts again
  }

  let titleWasShown;
  const titleShown = new Promise((resolve) => {
    titleWasShown = resolve;
  });
  const view = makeView(canvas);
  const fitButton = document.getElementById('fit');
  function fitCanvas() {
    const { way, wholeFits } = view.fit();
    fitButton.textContent = way === 'whole' ? 'Fit to screen' : 'Whole pixels';
    fitButton.hidden = !wholeFits;  // too small for one whole multiple: fitted it stays
  }
  krz.screenPicture = view.picture;

  // A change of zoom or of display changes devicePixelRatio without a resize.
  function watchPixelRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      fitCanvas();
      watchPixelRatio();
    }, { once: true });
  }

  // Keys as the window driver gives them, in the script's key names.
  const namedKeys = {
    Enter: 'enter', Escape: 'esc', Backspace: 'backspace', Tab: 'tab',
    ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
    Home: 'home', End: 'end', PageUp: 'pgup', PageDown: 'pgdn', Insert: 'ins', Delete: 'del',
  };
  for (let n = 1; n <= 10; ++n) namedKeys[`F${n}`] = `f${n}`;
  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS']);

  const keys = [];
  let keyArrived = null;  // resolves a waiting driver's promise

  function keyName(event) {
    if (namedKeys[event.key]) return namedKeys[event.key];
    if ([...event.key].length === 1 && !event.ctrlKey && !event.metaKey) return event.key;
    return '';  // a key that gives nothing to read still ends a wait
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else canvas.parentElement.requestFullscreen().catch(() => {});
  }

  let audio = null;
  function startAudio() {
    // Browsers let sound start only from a key or a click.
    if (audio === null && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
  }

  canvas.addEventListener('keydown', (event) => {
    startAudio();
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      toggleFullScreen();
      return;
    }
    // F11, F12, Tab (to the page's buttons) and the browser's Ctrl
    // shortcuts stay the browser's.
    if (event.key === 'F11' || event.key === 'F12' || event.key === 'Tab' ||
        (event.ctrlKey && !namedKeys[event.key]) || event.metaKey) return;
    event.preventDefault();  // arrows, space and the F-keys stay with the game
    if (event.repeat && modifiers.has(event.key)) return;
    pressKey(keyName(event), event.repeat);
  });

  function pressKey(name, repeat = false) {
    keys.push({ name, repeat });
    if (keyArrived) keyArrived();
  }

  // The game's time stands still while the page cannot be seen: a hidden
  // tab, or the window after it lost the focus (until it has it back).
  let blurred = false;
  let shown = null;  // resolves a driver waiting for the page to be seen
  const outOfSight = () => document.hidden || blurred;
  const sightChanged = () => {
    if (!outOfSight() && shown) {
      shown();
      shown = null;
    }
  };
  document.addEventListener('visibilitychange', sightChanged);
  window.addEventListener('blur', () => {
    blurred = true;
  });
  window.addEventListener('focus', () => {
    blurred = false;
    sightChanged();
  });
  // A click anywhere but on the page's controls gives the keys back to the
  // game; while they go elsewhere, a line under the game says so.
  const controls = 'button, a, input, label, select, textarea, summary';
  document.addEventListener('mousedown', (event) => {
    startAudio();
    if (event.target instanceof Element && event.target.closest(controls)) return;
    event.preventDefault();  // the click must not take the focus away again
    canvas.focus();
  });
  const focusHint = document.getElementById('focus-hint');
  canvas.addEventListener('focus', () => {
    focusHint.hidden = true;
  });
  canvas.addEventListener('blur', () => {
    focusHint.hidden = !running;
  });

  if (isTouchScreen()) {
    makeTouchControls(document.getElementById('touch'), (name) => {
      startAudio();
      pressKey(name);
    });
  }
  // What the program waits for: at a menu or a question, its choices as
  // buttons that a controller, a click or a tap presses.
  const choices = makeChoices(document.getElementById('stage'), (name) => pressKey(name), () => canvas.focus());
  watchGamepads((name) => pressKey(name), choices);

  const page = {
    // One changed rectangle of the screen (RGBA, x, y, w, h) on a canvas of
    // the screen's size (width, height).
    showPixels(rgba, x, y, w, h, width, height) {
      view.put(new Uint8ClampedArray(rgba), x, y, w, h, width, height);
      krz.frames += 1;
      if (krz.titleShownAt === null && !(width === 640 && height === 400)) {
        krz.titleShownAt = performance.now();
        titleWasShown();
      }
    },
    nextKey() {
      return keys.length > 0 ? keys.shift() : null;
    },
    // play, key, choice or line; at a choice, its choices a line (keys, a tab, the label).
    asks(kind, text) {
      krz.asked = kind;
      choices.asked(kind, text);
    },
    hidden: outOfSight,
    whenShown() {
      if (!outOfSight()) return Promise.resolve();
      return new Promise((resolve) => {
        shown = resolve;
      });
    },
    ticked() {
      krz.ticks += 1;
    },
    gaveTurn(milliseconds) {
      krz.turnsFor += milliseconds;
    },
    waitForKey(milliseconds) {
      if (keys.length > 0) return Promise.resolve();
      return new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          keyArrived = null;
          resolve();
        };
        const timer = setTimeout(done, milliseconds);
        keyArrived = done;
      });
    },
    beep() {
      if (!audio || audio.state !== 'running') return;  // silent until the first key or click
      const tone = audio.createOscillator();
      const level = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = bellHertz;
      level.gain.value = 0.1;
      tone.connect(level).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + bellSeconds);
    },
    storageChanged() {
      return folder !== null && folder.hasChanges();
    },
    // Resolves to null once the changed files are stored, or to the name of
    // the first of them when the storage refused them (it keeps what it held).
    async syncStorage() {
      const changes = folder.changes();
      const names = [...changes.keys()];
      try {
        await saved.write(changes);
      } catch (error) {
        console.warn(`The storage refused ${names.join(', ')}: ${error && error.message}`);
        // The file the program wrote, not a scratch file it renamed away.
        storage.refused = names.find((name) => changes.get(name) !== null) ?? names[0];
        return storage.refused;
      }
      folder.kept(names);
      if (saved.kept && names.some((name) => /^savegame\./.test(name) && changes.get(name) !== null)) {
        storage.savedGame = true;
        say('Saved.');
      }
      return null;
    },
    keepShot(name, rgba, width, height) {
      const shot = document.createElement('canvas');
      shot.width = width;
      shot.height = height;
      shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      krz.files[name] = shot.toDataURL('image/png');
    },
    keepText(name, text) {
      krz.files[name] = text;
    },
  };

  // The episode's stored files and the program's folder (set once known);
  // what the storage refused, and whether a game was saved in this run.
  let saved = null;
  let folder = null;
  const storage = { refused: null, savedGame: false };

  // A game in play (its ticks running, the program not ended) is not left
  // without the browser asking first.
  function watchLeaving(script) {
    window.addEventListener('beforeunload', (event) => {
      if (script !== null || !running || krz.ticks === ticksAtStart) return;
      event.preventDefault();
      event.returnValue = '';
    });
  }

  // The episode's saved game as a file down, and a file up checked and kept.
  function offerSaveFile(episode, opening) {
    const names = savedNames(episode);
    document.getElementById('export').addEventListener('click', () => {
      const game = folder && folder.read(names.game);
      const orbs = folder && folder.read(names.orbs);
      if (!game || !orbs) {
        say(`There is no saved game of episode ${episode} to export yet.`);
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([exportText(episode, game, orbs)], { type: 'application/json' }));
      link.download = `korvanth-episode${episode}-save.json`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      krz.exported = link.download;
      canvas.focus();
    });
    const input = document.getElementById('import');
    input.addEventListener('change', async () => {
      const file = input.files && input.files[0];
      input.value = '';
      if (!file) return;
      try {
        const { game, orbs } = importText(episode, await file.text());
        await opening;
        const files = new Map([[names.game, game], [names.orbs, orbs]]);
        await saved.write(files);
        if (folder) folder.apply(files);
        say(`The saved game is in place: choose 2 at the title to resume it.`);
      } catch (error) {
        say(`${file.name} cannot be imported: ${error.message}.`);
      }
      canvas.focus();
    });
  }

  function endedText(program, status) {
    switch (status) {
      case 0: return `${program} has ended.`;
      case 1: return `${program} ended after a failure.`;
      case 3: return `The script has ended; ${program} was still running.`;
      default: return `${program} could not start.`;
    }
  }

  async function start() {
    fitCanvas();
    watchPixelRatio();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
    fitButton.addEventListener('click', () => {
      view.toggle();
      fitCanvas();
      canvas.focus();
    });
    document.getElementById('full-screen').addEventListener('click', () => {
      toggleFullScreen();
      canvas.focus();
    });
    startAgain.addEventListener('click', () => location.reload());

    const parameters = new URLSearchParams(location.search);
    const episodeText = parameters.get('episode') ?? '1';
    if (!/^[123]$/.test(episodeText)) {
      tell(`There is no episode "${episodeText}" here: choose episode 1, 2 or 3.`, false);
      return;
    }
    const episode = Number(episodeText);
    const program = `krz${episode}`;
    // Kept for play offline once the title is up, not while the page loads.
    titleShown.then(() => keepForOffline(episode));
    for (const link of document.querySelectorAll('[data-episode]')) {
      link.classList.toggle('current', link.dataset.episode === episodeText);
    }

    let script = typeof window.krzScriptText === 'string' ? window.krzScriptText : null;
    const scriptAddress = parameters.get('script');
    if (scriptAddress !== null) {
      try {
        const response = await fetch(scriptAddress);
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        script = await response.text();
      } catch (error) {
        tell(`The script ${scriptAddress} cannot be loaded (${error.message}).`, false);
        return;
      }
    }

    // The WebAssembly and the packed play folder load side by side, shown
    // on the loading bar, while the storage opens; the program's script
    // follows the play folder (it unpacks it as it starts) while the
    // WebAssembly may still be coming.
    const loading = loadParts(episode);
    const { wasm: wasmPart, data: dataPart } = loading;
    wasmPart.catch((error) => tell(error.message, false));
    const opening = (script === null ? openSavedFiles(episode) : Promise.resolve(openUnkept()))
      .catch((error) => openUnkept(error.message)).then((files) => {
      saved = files;
      if (!saved.kept && script === null) {
        say(`This browser keeps no saved games (${saved.reason}): you can play, but saves will not be kept.`);
      } else if (saved.aside.length > 0) {
        say(`The browser's storage holds ${saved.aside.length} record(s) this page cannot use (${saved.aside.slice(0, 3).join(', ')}${saved.aside.length > 3 ? ', ...' : ''}): they are left as they are, and the game plays without them.`);
      }
    });
    let data;
    try {
      data = await dataPart;
    } catch (error) {
      tell(error.message, false);
      return;
    }

    opening.then(() => {
      if (!saved.kept) return;
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then((granted) => {
          krz.persisted = granted;
        }, () => {});
      }
    });
    watchLeaving(script);
    offerSaveFile(episode, opening);

    const errors = (krz.errors = []);
    const noSavedGame = `There is no saved game of episode ${episode} in this browser yet: choose 1 for a new game.`;
    const missingSave = (line) => line.includes(`File not found in savegame.00${episode}`);
    // A run that ended itself, or found no saved game to resume, starts
    // again at once: the page goes back to the episode's title by itself.
    // Only a failure of another kind stops here, with "Start again".
    const ended = (status) => {
      running = false;
      choices.asked('play', '');
      krz.ranFor = performance.now() - krz.startedAt;
      krz.status = status;
      const savedText = storage.savedGame ? 'Saved.\n' : '';
      const noSave = status === 1 && errors.some(missingSave);
      if (script === null && storage.refused === null && (status === 0 || noSave)) {
        krz.message = noSave ? noSavedGame : `${savedText}${program} has ended: here is its title again.`;
        say(krz.message.replace('\n', ' '));
        runMain();
        return;
      }
      // What the program said on its way out: its failure, or why it could not start.
      let detail = (status === 1 || status === 2) && errors.length > 0 ? `\n${errors.join('\n')}` : '';
      if (storage.refused !== null) {
        detail += `\nDisk full: this browser's storage refused ${storage.refused}; it keeps what was saved before.`;
      }
      if (noSave) detail += `\n${noSavedGame}`;
      tell(savedText + endedText(program, status) + detail, true);
    };
    // main is called by the page rather than by the runtime, so that its
    // status is known also when it returns after the browser has had turns;
    // and so that it can run again.
    function runMain() {
      running = true;
      keys.length = 0;  // what was pressed for the run before is not this run's
      errors.length = 0;
      storage.savedGame = false;
      krz.runs = (krz.runs ?? 0) + 1;
      krz.startedAt = performance.now();
      ticksAtStart = krz.ticks;
      Promise.resolve(Module.ccall('main', 'number', [], [], { async: true })).then(ended, (error) =>
        Module.onAbort(error.message));
    }
    const folderPath = script === null ? `/saves/${episode}` : '/run';
    window.Module = {
      canvas,
      page,
      print: (text) => console.log(text),
      printErr: (text) => {
        errors.push(text);
        // Said while the game's failure screen waits for its key.
        if (script === null && missingSave(text)) say(noSavedGame);
        console.warn(text);
      },
      episode,
      instantiateWasm: (imports, done) => {
        wasmPart.then((part) => WebAssembly.instantiate(part, imports))
          .then((result) => done(result instanceof WebAssembly.Instance ? result : result.instance))
          .catch((error) => Module.onAbort(error.message));
        return {};
      },
      preRun: [() => {
        const { FS, ENV } = Module;
        FS.mkdir('/play');
        for (const [name, bytes] of data) FS.writeFile(`/play/${name}`, bytes);
        if (script !== null) {
          FS.writeFile('/krz.script', script);
          ENV.KRZ_SCRIPT = '/krz.script';
        }
        Module.addRunDependency('saved files');
        opening.then(() => Module.removeRunDependency('saved files'));
      }],
      onRuntimeInitialized: () => {
        loading.finish();
        const { FS } = Module;
        if (!FS.analyzePath('/saves').exists) FS.mkdir('/saves');
        folder = makeFolder(FS, folderPath);
        folder.populate(saved.files);
        FS.chdir(folderPath);
        if (script === null) {
          folder.watch();
          saved.onOtherTab((files) => folder.apply(files));
          document.addEventListener('visibilitychange', () => {
            if (!document.hidden) saved.readAll().then((files) => folder.apply(files), () => {});
          });
        }
        runMain();
      },
      onAbort: (reason) => {
        running = false;
        krz.status = krz.status ?? 1;
        tell(`${program} stopped: ${reason}`, true);
      },
    };
    loading.runScript().catch((error) => tell(error.message, false));
    canvas.focus();
  }

  start().catch((error) => tell(`The page could not start: ${error.message}`, false));
}
