// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: a static server for the built page on a free
// port of 127.0.0.1, Debian's Chromium driven headless, and PNG decoding.

import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const types = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.script': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// What a static host does with the page: text and WebAssembly compressed
// (gzip, for a browser that takes it), and the lifetimes the site's
// _headers file gives its paths ("/v/*" and the like), else none.
const compressed = new Set(['.html', '.css', '.js', '.wasm', '.json', '.webmanifest']);

function hostRules(root) {
  const file = join(root, '_headers');
  if (!existsSync(file)) return [];
  const rules = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (line.trim() === '' || line.startsWith('#')) continue;
    if (!/^\s/.test(line)) {
      rules.push({ path: line.trim(), headers: {} });
    } else if (rules.length > 0) {
      const at = line.indexOf(':');
      rules[rules.length - 1].headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  return rules;
}

const matches = (rule, path) => (rule.endsWith('*') ? path.startsWith(rule.slice(0, -1)) : path === rule);

// Serves the files of folder (and nothing above it), and the texts of extra
// by their names; resolves to its address and a close() that stops it.
// Unless asHost, nothing is compressed or kept (every test sees the files
// as built); asHost serves them as a static host would.
export function serve(folder, extra = {}, { asHost = false } = {}) {
  const root = resolve(folder);
  if (!existsSync(join(root, 'index.html'))) {
    throw new Error(`no page in ${root}: build it first with bash scripts/web.sh --no-serve`);
  }
  const rules = asHost ? hostRules(root) : [];
  const server = createServer(async (request, response) => {
    try {
      const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
      const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
      if (!file.startsWith(root)) throw new Error('outside');
      const name = path.slice(1);
      let body = Object.hasOwn(extra, name) ? Buffer.from(extra[name]) : await readFile(file);
      const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' };
      if (!asHost) {
        headers['Cache-Control'] = 'no-store';
      } else {
        for (const rule of rules) if (matches(rule.path, path)) Object.assign(headers, rule.headers);
        if (compressed.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
          body = gzipSync(body, { level: 9 });
          headers['Content-Encoding'] = 'gzip';
          headers.Vary = 'Accept-Encoding';
        }
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  return new Promise((listening) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      // close() ends kept-alive connections too: a page then finds no server.
      listening({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }) });
    });
  });
}

export function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-gpu', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A page whose unhandled errors are collected in page.errors.
export async function openPage(browser, { viewport = { width: 1024, height: 800 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  return page;
}

export async function waitForStatus(page, timeout = 120000) {
  await page.waitForFunction(() => window.krz && window.krz.status !== null, { timeout, polling: 100 });
  return page.evaluate(() => window.krz.status);
}

export function decodePng(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: png.data };
}

export function decodeDataUrl(url) {
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The RGB of every pixel, as one string for comparisons.
export function rgbOf({ width, height, data }) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i];
    rgb[j + 1] = data[i + 1];
    rgb[j + 2] = data[i + 2];
  }
  return { width, height, rgb };
}
