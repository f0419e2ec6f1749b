// Wires the page to the wasm in its worker: the form's texts and the
// browser's files go in, texts, pixels and the frame file come out. No
// movie, pixel or picture rule is here; every name is shown as text.
'use strict';

const worker = new Worker('worker.js');
const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();
const Text = (bytes) => (bytes ? decoder.decode(bytes) : '');

let folderName = '';
let running = false;
let frameUrl = null;
let bmlUrl = null;
let bml = null;
let progressTimer = null;
const player = { source: 0, index: 0, count: 0, playing: false, timer: null };
let picturePainted = 0;

// The folder's own files only, as a run lists a folder: not its subfolders'.
function OwnFiles(files) {
  return files.filter((file) => (file.webkitRelativePath || '').split('/').length === 2);
}

function GiveFolder(name, files) {
  folderName = name;
  $('Edit1').value = name + '/';
  $('folder-status').textContent = `${name}/: ${files.length} file${files.length === 1 ? '' : 's'}`;
  worker.postMessage({ type: 'folder', name, files });
}

$('folder-pick').addEventListener('change', (event) => {
  const all = Array.from(event.target.files);
  if (all.length === 0) return;
  GiveFolder(all[0].webkitRelativePath.split('/')[0], OwnFiles(all));
});

function ReadEntries(directory) {
  const reader = directory.createReader();
  const entries = [];
  return new Promise((resolve, reject) => {
    const more = () => reader.readEntries((batch) => {
      if (batch.length === 0) resolve(entries);
      else { entries.push(...batch); more(); }
    }, reject);
    more();
  });
}

function DropTarget(element, take) {
  element.addEventListener('dragover', (event) => { event.preventDefault(); element.classList.add('over'); });
  element.addEventListener('dragleave', () => element.classList.remove('over'));
  element.addEventListener('drop', (event) => {
    event.preventDefault();
    element.classList.remove('over');
    take(event.dataTransfer);
  });
}

DropTarget($('drop-folder'), async (transfer) => {
  const entry = transfer.items.length > 0 && transfer.items[0].webkitGetAsEntry();
  if (!entry || !entry.isDirectory) {
    $('folder-status').textContent = 'Drop a folder, not a file.';
    return;
  }
  const entries = await ReadEntries(entry);
  const files = await Promise.all(entries.filter((e) => e.isFile).map((e) => new Promise((resolve, reject) => e.file(resolve, reject))));
  GiveFolder(entry.name, files);
});

function Busy(busy) {
  running = busy;
  for (const id of ['Button1', 'Edit1', 'Edit2', 'Memo1', 'folder-pick', 'add-picture']) $(id).disabled = busy;
  $('Memo1').readOnly = busy;
  clearTimeout(progressTimer);
  if (busy) progressTimer = setTimeout(() => { $('progress').hidden = false; }, 1000);
  else $('progress').hidden = true;
}

function Convert() {
  if (running) return;
  Stop();
  Busy(true);
  $('progress').value = 0;
  worker.postMessage({ type: 'convert', folderText: $('Edit1').value, destination: $('Edit2').value, log: $('Memo1').value });
}

$('Button1').addEventListener('click', Convert);

function ShowError(message) {
  $('error-message').textContent = message;
  $('error-box').showModal();
  $('error-ok').focus();
}

function Offer(link, url, name, label) {
  link.href = url;
  link.download = name;
  link.textContent = label;
  link.hidden = false;
}

const handlers = {
  started(message) {
    $('error-title').textContent = Text(message.title);
  },
  folder() {},
  progress(message) {
    $('progress').value = message.total > 0 ? message.done / message.total : 0;
  },
  converted(message) {
    if (message.folderText !== undefined) $('Edit1').value = Text(message.folderText);
    $('Memo1').value = Text(message.log);
    $('Memo1').scrollTop = $('Memo1').scrollHeight;
    if (frameUrl) URL.revokeObjectURL(frameUrl);
    frameUrl = URL.createObjectURL(message.frameFile);
    const name = $('Edit2').value || 'VX2.BIN';
    Offer($('download'), frameUrl, name, `Download ${name} (${message.frameFile.size} bytes)`);
    document.body.dataset.milliseconds = String(message.milliseconds);
    document.body.dataset.spent = JSON.stringify(message.spent);
    document.body.dataset.memoryBytes = String(message.memoryBytes);
    $('summary').textContent = Text(message.summary);
    $('preview').hidden = false;
    player.count = message.frames;
    player.index = 0;
    Paint(0, 0);
    Busy(false);
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    if (message.error !== undefined) ShowError(Text(message.error));
    else $('Button1').focus();
  },
  painted(message) {
    if (message.milliseconds < 0) return;
    const canvas = message.source === 0 ? $('frame-canvas') : $('picture-canvas');
    canvas.width = message.width;
    canvas.height = message.height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(message.pixels.buffer), message.width, message.height), 0, 0);
    if (message.source === 0) {
      $('frame-number').textContent = player.count > 0 ? `Frame ${message.index + 1} of ${player.count}` : 'No frames';
      if (player.playing) player.timer = setTimeout(() => Step(1), message.milliseconds);
    } else {
      picturePainted += 1;
      document.body.dataset.picturePainted = String(picturePainted);
    }
  },
  picture(message) {
    $('add-picture').hidden = true;
    $('download-bml').hidden = true;
    $('picture-warnings').textContent = '';
    if (message.error !== undefined) {
      bml = null;
      $('picture-status').textContent = '';
      ShowError(Text(message.error));
      return;
    }
    bml = message.bml;
    if (bmlUrl) URL.revokeObjectURL(bmlUrl);
    bmlUrl = URL.createObjectURL(new Blob([bml], { type: 'text/plain' }));
    Offer($('download-bml'), bmlUrl, BmlName(), 'Download .bml');
    $('add-picture').hidden = false;
    $('picture-status').textContent = `${BmlName()}: ${message.frames} frame${message.frames === 1 ? '' : 's'}`;
    $('picture-warnings').textContent = Text(message.warnings);
    $('picture-canvas').hidden = false;
    Paint(1, 0);
  },
};

worker.onmessage = (event) => handlers[event.data.type](event.data);
worker.postMessage({ type: 'start' });

// The preview: the wasm paints a frame and tells its duration; this waits it out.
function Paint(source, index) {
  worker.postMessage({ type: 'paint', source, index });
}

function Stop() {
  player.playing = false;
  clearTimeout(player.timer);
  $('play').textContent = 'Play';
}

function Step(by) {
  if (player.count === 0) return;
  player.index = (player.index + by + player.count) % player.count;
  Paint(0, player.index);
}

$('play').addEventListener('click', () => {
  if (player.playing) { Stop(); return; }
  player.playing = true;
  $('play').textContent = 'Pause';
  Step(1);
});
$('next').addEventListener('click', () => { Stop(); Step(1); });
$('previous').addEventListener('click', () => { Stop(); Step(-1); });

// Pictures and text in: the last one given is made into a movie, again
// whenever one of its options changes.
let pictureFile = null;
let madeOf = null;  // 'picture' or 'text'
function BmlName() {
  return madeOf === 'text' ? 'text.bml' : pictureFile.name.replace(/\.[^.]*$/, '') + '.bml';
}
function MakePicture() {
  if (!pictureFile) return;
  madeOf = 'picture';
  worker.postMessage({
    type: 'picture',
    file: pictureFile,
    options: {
      fit: Number($('fit').value),
      resample: Number($('resample').value),
      dither: Number($('dither').value),
      invert: $('invert').checked ? 1 : 0,
      still: Number($('still').value) || 0,
    },
  });
}
function MakeText() {
  madeOf = 'text';
  worker.postMessage({
    type: 'text',
    text: $('text').value,
    options: {
      step: Number($('step').value) || 0,
      loopGap: $('loop-gap').value === '' ? -1 : Number($('loop-gap').value),
      still: $('text-still').checked ? 1 : 0,
      stillMilliseconds: Number($('still').value) || 0,
      level: Number($('level').value) || 0,
      invert: $('invert').checked ? 1 : 0,
    },
  });
}
function MakeAgain() {
  if (madeOf === 'text') MakeText();
  else MakePicture();
}
function TakePicture(file) {
  pictureFile = file;
  MakePicture();
}
$('picture-pick').addEventListener('change', (event) => { if (event.target.files[0]) TakePicture(event.target.files[0]); });
DropTarget($('drop-picture'), (transfer) => { if (transfer.files[0]) TakePicture(transfer.files[0]); });
for (const id of ['fit', 'resample', 'dither']) $(id).addEventListener('change', MakePicture);
for (const id of ['invert', 'still']) $(id).addEventListener('change', MakeAgain);
for (const id of ['step', 'loop-gap', 'text-still', 'level']) $(id).addEventListener('change', () => { if (madeOf === 'text') MakeText(); });
$('make-text').addEventListener('click', MakeText);
$('add-picture').addEventListener('click', () => {
  if (!bml || !folderName) {
    $('picture-status').textContent = 'Choose a folder first.';
    return;
  }
  worker.postMessage({ type: 'add', folder: folderName, name: BmlName(), bytes: bml });
  $('picture-status').textContent = `${BmlName()} added to ${folderName}/`;
});
