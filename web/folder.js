// SPDX-License-Identifier: GPL-3.0-or-later
// The program's folder in the toolchain's in-memory file system: the
// installed play folder (/play) with the stored files laid over it, and a
// watch on every write, truncation, rename and removal in it, so that only
// the files a program changed go to the storage.
'use strict';

const openTruncate = 512;
const openCreate = 64;

const nameIn = (FS, folder, path) => {
  if (typeof path !== 'string') return null;
  const full = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
  if (!full.startsWith(`${folder}/`)) return null;
  const name = full.slice(folder.length + 1);
  return name.includes('/') ? null : name;
};

const sameBytes = (a, b) => a.length === b.length && a.every((byte, index) => byte === b[index]);

export function makeFolder(FS, folder, installed = '/play') {
  const changed = new Set();
  let applying = false;  // the page's own writes of stored files are no changes
  const note = (path) => {
    const name = nameIn(FS, folder, path);
    if (name !== null && !applying) changed.add(name);
  };
  const exists = (path) => FS.analyzePath(path).exists;

  function populate(stored) {
    if (!exists(folder)) FS.mkdir(folder);
    for (const name of FS.readdir(installed)) {
      if (name !== '.' && name !== '..') FS.writeFile(`${folder}/${name}`, FS.readFile(`${installed}/${name}`));
    }
    apply(stored);
  }

  // Stored files over the folder (null: the stored file is gone, so the
  // installed one, or none, is the program's again). A file the program
  // changed and has not kept yet stays as the program left it.
  function apply(files) {
    applying = true;
    try {
      for (const [name, bytes] of files) {
        if (changed.has(name)) continue;
        const path = `${folder}/${name}`;
        if (bytes !== null) FS.writeFile(path, bytes);
        else if (exists(`${installed}/${name}`)) FS.writeFile(path, FS.readFile(`${installed}/${name}`));
        else if (exists(path)) FS.unlink(path);
      }
    } finally {
      applying = false;
    }
  }

  function watch() {
    const { write, rename, unlink, truncate, open } = FS;
    FS.write = (stream, ...rest) => {
      const written = write(stream, ...rest);
      if (stream && stream.node) note(FS.getPath(stream.node));
      return written;
    };
    FS.open = (path, flags, ...rest) => {
      const numeric = typeof flags === 'number' ? flags : 0;
      const isNew = (numeric & openCreate) !== 0 && typeof path === 'string' && !exists(path);
      const stream = open(path, flags, ...rest);
      if ((numeric & openTruncate) !== 0 || isNew) note(FS.getPath(stream.node));
      return stream;
    };
    FS.truncate = (path, ...rest) => {
      truncate(path, ...rest);
      note(typeof path === 'string' ? path : FS.getPath(path));
    };
    FS.rename = (from, to) => {
      rename(from, to);
      note(from);
      note(to);
    };
    FS.unlink = (path) => {
      unlink(path);
      note(path);
    };
  }

  // What to store for the changed files: their bytes, or null where the
  // file is gone or is the installed one again. Clears nothing: the caller
  // does once the storage has taken them.
  function changes() {
    const out = new Map();
    for (const name of changed) {
      const path = `${folder}/${name}`;
      const installedPath = `${installed}/${name}`;
      if (!exists(path)) {
        out.set(name, null);
        continue;
      }
      const bytes = FS.readFile(path);
      out.set(name, exists(installedPath) && sameBytes(bytes, FS.readFile(installedPath)) ? null : bytes);
    }
    return out;
  }

  return {
    populate,
    apply,
    watch,
    changes,
    hasChanges: () => changed.size > 0,
    kept: (names) => names.forEach((name) => changed.delete(name)),
    read: (name) => (exists(`${folder}/${name}`) ? FS.readFile(`${folder}/${name}`) : null),
  };
}
