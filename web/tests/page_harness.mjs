// What the browser tests share: the page served on 127.0.0.1 as `make
// run-web` serves it, Debian's chromium driven by playwright-core, and the
// native programs of the same build to compare with.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { closeSync, ftruncateSync, mkdtempSync, openSync, readFileSync, rmSync, statSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.VARNOLUX_SITE || join(root, 'build', 'web', 'web', 'site');
export const native = process.env.VARNOLUX_NATIVE || join(root, 'build', 'ci');

export function Chromium() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// The page's server on a free port; resolves to its address and a stop.
export async function Serve() {
  const server = spawn('python3', [join(root, 'scripts', 'serve-web'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: server.stdout });
  const [address] = await once(lines, 'line');
  return { address, stop: () => server.kill() };
}

export async function OpenBrowser() {
  // The sandbox of chromium needs a user other than root.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: Chromium(), headless: true, args });
}

// A page with the converter loaded, its requests recorded.
export async function OpenPage(browser, address, options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(address);
  await page.waitForFunction(() => document.getElementById('error-title').textContent !== '');
  return { context, page, requests, dialogs, errors };
}

// Gives the page a folder as the folder picker would: the files with their relative paths.
export async function GiveFolder(page, folder) {
  await page.setInputFiles('#folder-pick', folder);
}

// Presses Convert! and waits for the run's end.
export async function Convert(page) {
  const runs = Number((await page.evaluate(() => document.body.dataset.runs)) || 0);
  await page.click('#Button1');
  await page.waitForFunction((before) => Number(document.body.dataset.runs || 0) > before, runs, { timeout: 120000 });
}

// A native program's failure as the page words it: the last line of its
// message, without the words before it (the program's name, an option's) given as before.
export function LastLine(native, before) {
  return native.stderr.toString().trimEnd().split('\n').pop().replace(before, '');
}

// The error box open with the message, then closed with Escape as a user would.
export async function ExpectErrorBox(page, message) {
  await page.waitForSelector('#error-box[open]');
  assert.equal(await page.textContent('#error-message'), message);
  await page.keyboard.press('Escape');
}

export async function DownloadBytes(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const path = await download.path();
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

export function Scratch(parent = tmpdir()) {
  const folder = mkdtempSync(join(parent, 'varnolux-web-'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// A scratch folder for files of many GiB that hold almost nothing: in
// memory where the system has /dev/shm, whose holes read at memory speed (a
// disk's can take seconds a GiB when first read), else beside the others.
export function SparseScratch() {
  let inMemory = false;
  try { inMemory = statSync('/dev/shm').isDirectory(); } catch { /* no such folder */ }
  return Scratch(inMemory ? '/dev/shm' : tmpdir());
}

// A sparse file of size bytes holding each piece's bytes at its offset (a
// negative one counts from the end); the rest reads as NUL bytes and takes no room.
export function SparseFile(path, size, pieces) {
  const file = openSync(path, 'w');
  try {
    ftruncateSync(file, size);
    for (const [at, piece] of pieces) {
      const bytes = Buffer.from(piece);
      writeSync(file, bytes, 0, bytes.length, at < 0 ? size + at : at);
    }
  } finally {
    closeSync(file);
  }
}

// A native program of the same build: its standard output, standard error and status.
export function RunNative(program, args, cwd) {
  const run = spawnSync(join(native, program), args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}
