// SPDX-License-Identifier: GPL-3.0-or-later
// What the page waits for before the game starts: the one game module
// (its script and its WebAssembly) and the episode's data file, fetched
// side by side, the loading bar counting the bytes of all three against the
// sizes the build wrote into the page (the parts list in index.html, which
// also names them by their versions). A part the server does not have is
// named in the error ("The page is missing v/krz3-....data ..."). The
// WebAssembly is compiled as it comes; the data file (the episode's play
// folder as a gzip-compressed tar file) resolves to its files, name -> bytes.
'use strict';

const kilobytes = (bytes) => `${Math.round(bytes / 1024)} KB`;
const block = 512;

// The page's parts as the build listed them: script, wasm, episodes, shell.
export function pageParts() {
  return JSON.parse(document.getElementById('parts').textContent);
}

// The files of an uncompressed tar file (ustar or GNU headers; plain files only).
export function untar(bytes) {
  const files = new Map();
  const text = (from, length) => {
    const field = bytes.subarray(from, from + length);
    const end = field.indexOf(0);
    return new TextDecoder().decode(end < 0 ? field : field.subarray(0, end));
  };
  for (let at = 0; at + block <= bytes.length;) {
    const name = text(at, 100);
    if (name === '') break;  // the two empty blocks at the end
    const size = parseInt(text(at + 124, 12).trim(), 8);
    const type = text(at + 156, 1);
    if (!Number.isFinite(size) || size < 0 || at + block + size > bytes.length) {
      throw new Error(`a damaged entry (${name})`);
    }
    // A POSIX header ("ustar" and a zero) may carry a name's folders apart;
    // a GNU one ("ustar  ") keeps other fields there.
    const posix = text(at + 257, 6) === 'ustar' && bytes[at + 262] === 0;
    const prefix = posix ? text(at + 345, 155) : '';
    const path = prefix !== '' ? `${prefix}/${name}` : name;
    if (type === '0' || type === '') files.set(path.replace(/^\.\//, ''), bytes.slice(at + block, at + block + size));
    at += block + Math.ceil(size / block) * block;
  }
  return files;
}

async function gunzip(bytes) {
  if (typeof DecompressionStream !== 'function') throw new Error('this browser cannot unpack gzip data');
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

export function loadParts(episode, parts = pageParts()) {
  const box = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const text = document.getElementById('loading-text');
  const wanted = [parts.script, parts.wasm, parts.episodes[episode]];
  const loaded = wanted.map(() => 0);
  const all = wanted.reduce((sum, part) => sum + part.size, 0);
  box.hidden = false;

  const show = () => {
    const done = Math.min(loaded.reduce((a, b) => a + b, 0), all);
    bar.max = all;
    bar.value = done;
    text.textContent = `Loading episode ${episode}: ${kilobytes(done)} of ${kilobytes(all)}`;
  };
  const missing = (name, why) => new Error(`The page is missing ${name} (${why}): episode ${episode} cannot be played.`);

  // A part's bytes as they come; a part whose body cannot be read as a
  // stream counts once whole.
  async function fetchPart(index) {
    const { name } = wanted[index];
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw missing(name, error.message);
    }
    if (!response.ok) throw missing(name, `${response.status} ${response.statusText}`.trim());
    return response;
  }

  async function readAll(response, index) {
    if (!response.body) {
      const whole = new Uint8Array(await response.arrayBuffer());
      loaded[index] = whole.length;
      show();
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      loaded[index] += value.length;
      show();
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole;
  }

  async function countBytes(reader, index) {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      loaded[index] += value.length;
      show();
    }
  }

  async function fetchWasm() {
    const response = await fetchPart(1);
    if (response.body && WebAssembly.compileStreaming) {
      const [counted, compiled] = response.body.tee();
      countBytes(counted.getReader(), 1);
      return WebAssembly.compileStreaming(new Response(compiled, { headers: { 'Content-Type': 'application/wasm' } }));
    }
    return WebAssembly.compile(await readAll(response, 1));
  }

  async function fetchData() {
    const { name } = wanted[2];
    const packed = await readAll(await fetchPart(2), 2);
    try {
      return untar(await gunzip(packed));
    } catch (error) {
      throw new Error(`The page's ${name} cannot be unpacked (${error.message}): episode ${episode} cannot be played.`);
    }
  }

  // The module's script, fetched at once (index.html preloads it) and run
  // when runScript is called, once window.Module is set up.
  const early = document.createElement('link');
  early.rel = 'preload';
  early.as = 'script';
  early.href = parts.script.name;
  document.head.appendChild(early);
  function runScript() {
    return new Promise((resolve, reject) => {
      const code = document.createElement('script');
      code.src = parts.script.name;
      code.onload = () => {
        loaded[0] = parts.script.size;
        show();
        resolve();
      };
      code.onerror = () => reject(missing(parts.script.name, 'not found'));
      document.body.appendChild(code);
    });
  }

  show();
  return {
    wasm: fetchWasm(),
    data: fetchData(),
    runScript,
    finish() {
      box.hidden = true;
    },
  };
}
