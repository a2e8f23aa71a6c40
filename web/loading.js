// SPDX-License-Identifier: GPL-3.0-or-later
// The page's parts fetched side by side, with the loading bar showing the
// bytes so far of the bytes in all. A part the server does not have is named
// in the error ("The page is missing krz3.data ..."). A .wasm part is
// compiled as it comes and resolves to its WebAssembly.Module.
'use strict';

const kilobytes = (bytes) => `${Math.round(bytes / 1024)} KB`;

export function loadParts(episode, names) {
  const box = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const text = document.getElementById('loading-text');
  const loaded = names.map(() => 0);
  const sizes = names.map(() => 0);
  box.hidden = false;

  const show = () => {
    const done = loaded.reduce((a, b) => a + b, 0);
    const all = sizes.reduce((a, b) => a + b, 0);
    if (all > 0 && sizes.every((size) => size > 0)) {
      bar.max = all;
      bar.value = Math.min(done, all);
      text.textContent = `Loading episode ${episode}: ${kilobytes(done)} of ${kilobytes(all)}`;
    } else {
      bar.removeAttribute('value');
      text.textContent = `Loading episode ${episode}: ${kilobytes(done)}`;
    }
  };

  async function countBytes(reader, index) {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      loaded[index] += value.length;
      show();
    }
  }

  async function fetchPart(name, index) {
    const missing = (why) => new Error(`The page is missing ${name} (${why}): episode ${episode} cannot be played.`);
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw missing(error.message);
    }
    if (!response.ok) throw missing(`${response.status} ${response.statusText}`.trim());
    sizes[index] = Number(response.headers.get('Content-Length')) || 0;
    if (name.endsWith('.wasm') && response.body && WebAssembly.compileStreaming) {
      const [counted, compiled] = response.body.tee();
      countBytes(counted.getReader(), index);
      return WebAssembly.compileStreaming(new Response(compiled, { headers: { 'Content-Type': 'application/wasm' } }));
    }
    if (!response.body) {
      const whole = await response.arrayBuffer();
      loaded[index] = whole.byteLength;
      show();
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded[index] += value.length;
      show();
    }
    const whole = new Uint8Array(loaded[index]);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole.buffer;
  }

  show();
  return {
    parts: names.map(fetchPart),
    finish() {
      box.hidden = true;
    },
  };
}
