// The page's worker: holds the browser's files and the frame file, and
// hands their bytes to the wasm a block at a time. Every rule is in the
// wasm; this only moves bytes and messages.
'use strict';

importScripts('varnolux.js');

const encoder = new TextEncoder();
const reader = new FileReaderSync();
const kFrameFileSlot = -1;
const kPictureSlot = -2;

// Each call to the browser's files costs milliseconds whatever its size, so
// they are read a few MiB ahead, outside the wasm memory.
const kReadAhead = 8 << 20;
let ahead = { slot: null, offset: 0, bytes: new Uint8Array(0), atEnd: false };
let folderFiles = [];  // slot n is folderFiles[n]
let picture = null;
// The frame file as it is written: its bytes gathered in one buffer, which
// becomes a blob each time it fills (a blob copies what it is made of, so the
// buffer is used again), the browser keeping the blobs outside this memory.
const kGatherBytes = 4 << 20;
const gathering = new Uint8Array(kGatherBytes);
let gathered = 0;
let frameParts = [];
let frameFile = new Blob([]);
let answers = {};
let progress = { done: 0, total: 0, last: 0 };
// Where a run's time goes, for the benchmark: the browser's reads and the frame file's writes.
let spent = { reads: 0, readMilliseconds: 0, writes: 0, writeMilliseconds: 0 };

function FileOf(slot) {
  if (slot === kFrameFileSlot) return frameFile;
  if (slot === kPictureSlot) return picture;
  return folderFiles[slot];
}

// Whether the bytes read ahead hold what a read asks, or tell that the file ends before it.
function Holds(bytesAhead, slot, offset, length) {
  return slot === bytesAhead.slot && offset >= bytesAhead.offset &&
         (offset + length <= bytesAhead.offset + bytesAhead.bytes.length || bytesAhead.atEnd);
}

// Before a run, the first block of each of the folder's files is read, all
// at once: the browser hands over many files together far faster than one
// after another. At most kFirstBlocksBytes are held; a run's reads take them
// from here, each file's once, and read the rest as they go.
const kFirstBlocksBytes = 64 << 20;
let firstBlocks = new Map();  // slot -> the file's first bytes

async function ReadFirstBlocks() {
  firstBlocks = new Map();
  let room = kFirstBlocksBytes;
  const reads = [];
  folderFiles.forEach((file, slot) => {
    const length = Math.min(file.size, kReadAhead);
    if (length === 0 || length > room) return;
    room -= length;
    // A file that cannot be read now is read again by the run, which reports it.
    reads.push(file.slice(0, length).arrayBuffer().then((bytes) => firstBlocks.set(slot, new Uint8Array(bytes)), () => {}));
  });
  await Promise.all(reads);
}

const browser = {
  read(slot, offset, into) {
    try {
      const first = firstBlocks.get(slot);
      if (!Holds(ahead, slot, offset, into.length) && first) {
        const block = { slot, offset: 0, bytes: first, atEnd: first.length >= FileOf(slot).size };
        firstBlocks.delete(slot);
        if (Holds(block, slot, offset, into.length)) ahead = block;
      }
      if (!Holds(ahead, slot, offset, into.length)) {
        const started = performance.now();
        const file = FileOf(slot);
        const length = Math.max(into.length, kReadAhead);
        ahead = { slot, offset, bytes: new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length))) };
        ahead.atEnd = ahead.bytes.length < length;
        spent.reads += 1;
        spent.readMilliseconds += performance.now() - started;
      }
      const from = offset - ahead.offset;
      const bytes = ahead.bytes.subarray(Math.min(from, ahead.bytes.length), Math.min(from + into.length, ahead.bytes.length));
      into.set(bytes);
      if (slot >= 0) Progressed(bytes.length);
      return bytes.length;
    } catch (failure) {
      return -1;
    }
  },
  size(slot) {
    return FileOf(slot).size;
  },
  // bytes is a view of the wasm's memory, good only during the call.
  write(bytes) {
    const started = performance.now();
    for (let at = 0; at < bytes.length;) {
      const taken = Math.min(bytes.length - at, kGatherBytes - gathered);
      gathering.set(bytes.subarray(at, at + taken), gathered);
      gathered += taken;
      at += taken;
      if (gathered === kGatherBytes) GatheredToBlob();
    }
    spent.writes += 1;
    spent.writeMilliseconds += performance.now() - started;
  },
  answer(kind, bytes) {
    answers[kind] = bytes;
  },
};

function GatheredToBlob() {
  if (gathered > 0) frameParts.push(new Blob([gathering.subarray(0, gathered)]));
  gathered = 0;
}

function Progressed(bytes) {
  progress.done += bytes;
  const now = Date.now();
  if (now - progress.last >= 200) {
    progress.last = now;
    postMessage({ type: 'progress', done: progress.done, total: progress.total });
  }
}

// A slot's bytes read ahead stand for another file once the slot's file changes.
function Forget() {
  ahead = { slot: null, offset: 0, bytes: new Uint8Array(0), atEnd: false };
}

const ready = createVarnolux({ browser });

// Calls an export with strings as (pointer, length) pairs in the wasm's memory.
function Call(module, name, texts, numbers = []) {
  const pointers = [];
  const pairs = [];
  for (const text of texts) {
    const bytes = typeof text === 'string' ? encoder.encode(text) : text;
    const pointer = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, pointer);
    pointers.push(pointer);
    pairs.push(pointer, bytes.length);
  }
  answers = {};
  try {
    return module[name](...pairs, ...numbers);
  } finally {
    for (const pointer of pointers) module._free(pointer);
  }
}

function SetFolder(module, name, files) {
  folderFiles = files;
  Forget();
  Call(module, '_web_folder', [name]);
  for (const file of files) Call(module, '_web_folder_add', [file.name]);
}

const handlers = {
  start(module) {
    Call(module, '_web_title', []);
    postMessage({ type: 'started', title: answers[5] });
  },
  folder(module, message) {
    SetFolder(module, message.name, message.files);
    postMessage({ type: 'folder', count: message.files.length });
  },
  add(module, message) {
    const file = new File([message.bytes], message.name);
    const files = folderFiles.filter((kept) => kept.name !== message.name);
    files.push(file);
    SetFolder(module, message.folder, files);
    postMessage({ type: 'folder', count: files.length });
  },
  async convert(module, message) {
    frameParts = [];
    gathered = 0;
    frameFile = new Blob([]);
    Forget();
    progress = { done: 0, total: folderFiles.reduce((sum, file) => sum + file.size, 0), last: Date.now() };
    spent = { reads: 0, readMilliseconds: 0, writes: 0, writeMilliseconds: 0 };
    const started = performance.now();
    await ReadFirstBlocks();
    spent.readMilliseconds += performance.now() - started;
    Call(module, '_web_convert', [message.folderText, message.destination, message.log]);
    firstBlocks = new Map();
    const milliseconds = performance.now() - started;
    const ran = answers;
    GatheredToBlob();
    frameFile = new Blob(frameParts, { type: 'application/octet-stream' });
    frameParts = [];
    Forget();
    const runSpent = { ...spent };
    Call(module, '_web_summary', [message.destination]);
    postMessage({
      type: 'converted',
      folderText: ran[1],
      log: ran[0],
      error: ran[2],
      summary: answers[3],
      frames: module._web_frames(0),
      frameFile,
      milliseconds,
      spent: runSpent,
      memoryBytes: module.HEAPU8.length,
    });
  },
  paint(module, message) {
    const milliseconds = module._web_paint(message.source, message.index);
    if (milliseconds < 0) {
      postMessage({ type: 'painted', source: message.source, index: message.index, milliseconds });
      return;
    }
    const width = module._web_pixels_width();
    const height = module._web_pixels_height();
    const start = module._web_pixels();
    const pixels = module.HEAPU8.slice(start, start + width * height * 4);
    postMessage({ type: 'painted', source: message.source, index: message.index, milliseconds, width, height, pixels },
                [pixels.buffer]);
  },
  picture(module, message) {
    picture = message.file;
    Forget();
    const o = message.options;
    Call(module, '_web_picture', [message.file.name], [o.fit, o.resample, o.dither, o.invert, o.still]);
    postMessage({ type: 'picture', bml: answers[4], error: answers[2], frames: module._web_frames(1) });
  },
  text(module, message) {
    const o = message.options;
    Call(module, '_web_text', [message.text], [o.step, o.loopGap, o.still, o.stillMilliseconds, o.level, o.invert]);
    postMessage({ type: 'picture', bml: answers[4], error: answers[2], warnings: answers[6], frames: module._web_frames(1) });
  },
};

// One message at a time, in the order they came, though a run waits for the browser's files.
let handled = ready;
onmessage = (event) => {
  handled = handled.then(async () => {
    const module = await ready;
    await handlers[event.data.type](module, event.data);
  }).catch((failure) => console.error(failure));
};
