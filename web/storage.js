// SPDX-License-Identifier: GPL-3.0-or-later
// The saved files of one episode in the browser's IndexedDB: one record a
// file, keyed "EPISODE/NAME", so that episodes never touch each other's
// files. Only the files a program wrote are kept, and a write puts just
// those files, in one transaction: what another tab stored meanwhile stays.
// After a write the other tabs hear of it (BroadcastChannel) and read the
// files anew, so the last save wins and a Resume reads what is stored.
// A record the page cannot use (its value not bytes, its name no plain file
// name) is left aside, never deleted: the game plays without it.
'use strict';

const databaseName = 'korvanth';
const storeName = 'files';
const channelName = 'korvanth-saved-files';
// The folder storage of earlier versions of this page (the toolchain's
// IDBFS): an episode's saved game found there is carried over once.
const earlierDatabase = '/saves';
const earlierStore = 'FILE_DATA';

// A storage that gives no answer to the open within this time is taken as none.
const openAnswerMilliseconds = 5000;
const longestName = 255;

const keyOf = (episode, name) => `${episode}/${name}`;
const rangeOf = (episode) => IDBKeyRange.bound(`${episode}/`, `${episode}/\uffff`);

// A name the program's folder can hold as one file of its own.
export const isFileName = (name) => typeof name === 'string' && name.length > 0 && name.length <= longestName &&
  name !== '.' && name !== '..' && !/[/\0]/.test(name);

// A stored value as the bytes of a file, or null when it is none.
export function bytesOf(value) {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  return null;
}

// The episode's records as files (name -> bytes) and the keys of those left aside.
export function usableFiles(keys, values) {
  const files = new Map();
  const aside = [];
  keys.forEach((key, index) => {
    const name = typeof key === 'string' ? key.slice(key.indexOf('/') + 1) : null;
    const bytes = bytesOf(values[index]);
    if (isFileName(name) && bytes !== null) files.set(name, bytes);
    else aside.push(String(key));
  });
  return { files, aside };
}

function requestDone(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transactionDone(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new DOMException('The write was refused', 'AbortError'));
  });
}

// What a request opened, or an error when the browser refuses it or gives
// no answer in time (a late answer is closed again: the page has gone on
// without it).
function openedWithin(request) {
  return new Promise((resolve, reject) => {
    let late = false;
    const timer = setTimeout(() => {
      late = true;
      reject(new Error(`this browser's storage did not answer within ${openAnswerMilliseconds / 1000} s`));
    }, openAnswerMilliseconds);
    requestDone(request).then((database) => {
      clearTimeout(timer);
      if (late) database.close();
      else resolve(database);
    }, (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

function openDatabase() {
  const request = indexedDB.open(databaseName, 1);
  request.onupgradeneeded = () => request.result.createObjectStore(storeName);
  return openedWithin(request);
}

// The episode's saved game in the earlier page's storage, if there is one.
async function earlierSavedGame(episode) {
  if (typeof indexedDB.databases !== 'function') return [];
  const names = (await indexedDB.databases()).map((info) => info.name);
  if (!names.includes(earlierDatabase)) return [];
  const database = await openedWithin(indexedDB.open(earlierDatabase));
  try {
    if (!database.objectStoreNames.contains(earlierStore)) return [];
    const store = database.transaction(earlierStore, 'readonly').objectStore(earlierStore);
    const found = [];
    for (const name of [`savegame.00${episode}`, `robostat.00${episode}`]) {
      const entry = await requestDone(store.get(`/saves/${episode}/${name}`));
      if (entry && entry.contents) found.push([name, new Uint8Array(entry.contents)]);
    }
    return found.length === 2 ? found : [];
  } finally {
    database.close();
  }
}

// Resolves to the episode's storage, or to one that keeps nothing (with the
// reason) when the browser has no IndexedDB or refuses to open it.
export async function openSavedFiles(episode) {
  let database;
  try {
    if (typeof indexedDB === 'undefined' || indexedDB === null) throw new Error('this browser has no IndexedDB');
    database = await openDatabase();
  } catch (error) {
    return openUnkept(error.message || String(error));
  }
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(channelName) : null;
  let heard = () => {};
  let aside = [];

  async function readAll() {
    const store = database.transaction(storeName, 'readonly').objectStore(storeName);
    const [keys, values] = await Promise.all([requestDone(store.getAllKeys(rangeOf(episode))),
      requestDone(store.getAll(rangeOf(episode)))]);
    const usable = usableFiles(keys, values);
    aside = usable.aside;
    return usable.files;
  }

  // A file another tab wrote that is no bytes counts as gone.
  async function readSome(names) {
    const store = database.transaction(storeName, 'readonly').objectStore(storeName);
    const files = new Map();
    for (const name of names.filter(isFileName)) {
      files.set(name, bytesOf(await requestDone(store.get(keyOf(episode, name)))));
    }
    return files;
  }

  // changes: name -> bytes, or null for a file to forget. All or nothing.
  async function write(changes) {
    const transaction = database.transaction(storeName, 'readwrite');
    const done = transactionDone(transaction);
    const store = transaction.objectStore(storeName);
    try {
      for (const [name, bytes] of changes) {
        if (bytes === null) store.delete(keyOf(episode, name));
        else store.put(bytes, keyOf(episode, name));
      }
    } catch (error) {
      transaction.abort();
      done.catch(() => {});
      throw error;
    }
    await done;
    if (channel) channel.postMessage({ episode, names: [...changes.keys()] });
  }

  if (channel) {
    channel.onmessage = async (event) => {
      const { data } = event;
      if (!data || data.episode !== episode || !Array.isArray(data.names)) return;
      heard(await readSome(data.names.filter((name) => typeof name === 'string')));
    };
  }

  let files = await readAll();
  if (files.size === 0) {
    const earlier = await earlierSavedGame(episode).catch(() => []);
    if (earlier.length > 0) {
      await write(new Map(earlier)).catch(() => {});
      files = new Map(earlier);
    }
  }

  return {
    kept: true,
    files,
    // The keys of the episode's records the page left aside, as they are stored.
    aside,
    write,
    readAll,
    // callback(Map name -> bytes or null): files another tab has just written.
    onOtherTab(callback) {
      heard = callback;
    },
  };
}

export function openUnkept(reason = 'a script run keeps nothing') {
  return {
    kept: false,
    reason,
    files: new Map(),
    aside: [],
    write: async () => {},
    readAll: async () => new Map(),
    onOtherTab() {},
  };
}
