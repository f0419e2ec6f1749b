// The page's conversion time of the benchmark's corpora in headless
// chromium, beside the native programs of the bench build, in one sitting:
//
//   node tests/bench_page.mjs BENCH_BUILD
//
// Prints a table, the peak wasm memory of each run and whether the frame
// files are the native ones. A benchmark: it prints figures, it asserts no speed.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { cpus } from 'node:os';
import { join } from 'node:path';
import { Convert, DownloadBytes, GiveFolder, OpenBrowser, OpenPage, Serve, root } from './page_harness.mjs';

const bench = process.argv[2] || join(root, 'build', 'bench');
const work = join(bench, 'bench-web');
const rounds = 7;

function Corpus(megabytes, seed) {
  const folder = join(work, `corpus-${megabytes}MB`);
  if (!existsSync(folder))
    execFileSync('python3', [join(root, 'bench', 'make_corpus.py'), folder, '--megabytes', String(megabytes), '--seed', String(seed)], { stdio: 'inherit' });
  return folder;
}

const Hash = (bytes) => createHash('sha256').update(bytes).digest('hex');
const Megabytes = (folder) => readdirSync(folder).reduce((sum, name) => sum + readFileSync(join(folder, name)).length, 0) / 1e6;

// The fastest of the runs of varnolux-convert, from the files on disk (in the page cache).
function NativeWall(folder) {
  const out = join(work, 'native.bin');
  let fastest = Infinity;
  for (let round = 0; round < rounds; round++) {
    const started = process.hrtime.bigint();
    const run = spawnSync(join(bench, 'cli', 'varnolux-convert'), [folder + '/', out], { stdio: ['ignore', 'ignore', 'inherit'] });
    const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
    if (run.status !== 0) throw new Error('varnolux-convert failed');
    fastest = Math.min(fastest, milliseconds);
  }
  return { milliseconds: fastest, hash: Hash(readFileSync(out)) };
}

// The conversion alone, the movies in memory: the native build's, or with
// wasm the same program built for WebAssembly and run under node, whose
// engine is chromium's.
function InMemory(folder, kernel, wasm = false) {
  const args = [folder, String(rounds)];
  if (kernel) args.push(kernel);
  const out = wasm
    ? execFileSync('node', ['--no-experimental-fetch', join(root, 'build', 'web', 'web', 'convert-in-memory-wasm.js'), ...args], { encoding: 'utf8' })
    : execFileSync(join(bench, 'bench', 'convert-in-memory'), args, { encoding: 'utf8' });
  const fastest = /(\d+\.\d+) ms fastest/.exec(out);
  const kernelName = /\(([^)]+) kernel\)/.exec(out);
  return { milliseconds: Number(fastest[1]), kernel: kernelName[1] };
}

const small = Corpus(20, 2);
const large = Corpus(200, 1);
const server = await Serve();
const browser = await OpenBrowser();
try {
  const version = browser.version();
  const processor = execFileSync('sh', ['-c', "lscpu | sed -n 's/^Model name: *//p' | head -1"], { encoding: 'utf8' }).trim() || cpus()[0].model;
  console.log(`Processor: ${processor}; chromium ${version}; ${rounds} rounds, the fastest shown.`);

  const { page } = await OpenPage(browser, server.address);
  await GiveFolder(page, small);
  const pageTimes = [];
  const pageConversions = [];
  const pageReads = [];
  const pageWrites = [];
  for (let round = 0; round < rounds; round++) {
    await page.fill('#Memo1', '');
    await Convert(page);
    const [whole, spent] = await page.evaluate(() => [document.body.dataset.milliseconds, JSON.parse(document.body.dataset.spent)]);
    pageTimes.push(Number(whole));
    pageReads.push(spent.readMilliseconds);
    pageWrites.push(spent.writeMilliseconds);
    // The wasm's own work: the run less the browser's reads and the frame file's gathering.
    pageConversions.push(Number(whole) - spent.readMilliseconds - spent.writeMilliseconds);
  }
  const pageFrames = await DownloadBytes(page, '#download');
  const memorySmall = Number(await page.evaluate(() => document.body.dataset.memoryBytes));
  const wall = NativeWall(small);
  const portable = InMemory(small, 'portable');
  const widest = InMemory(small);
  const wasmPortable = InMemory(small, 'portable', true);
  const wasmWidest = InMemory(small, null, true);

  const rows = [
    [`the page, wasm (${wasmWidest.kernel} kernel), chromium: the whole run, the files read by the worker`, Math.min(...pageTimes)],
    ['  of it, the browser reading the files (the first blocks of all at once, the rest 8 MiB a call)', Math.min(...pageReads)],
    ['  of it, the browser taking the frame file into blobs', Math.min(...pageWrites)],
    ['  of it, the conversion in wasm (the run less the reads and the writes)', Math.min(...pageConversions)],
    ['native varnolux-convert, widest kernel: the whole run from the page cache', wall.milliseconds],
    ['native conversion in memory, portable kernel (processor time)', portable.milliseconds],
    [`native conversion in memory, widest kernel: ${widest.kernel} (processor time)`, widest.milliseconds],
    ['wasm conversion in memory under node, portable kernel (wall time)', wasmPortable.milliseconds],
    [`wasm conversion in memory under node, ${wasmWidest.kernel} kernel (wall time)`, wasmWidest.milliseconds],
  ];
  console.log(`\nThe ${Megabytes(small).toFixed(1)} MB corpus (${readdirSync(small).length} movies):`);
  console.log('  | what | ms |\n  |---|---:|');
  for (const [what, milliseconds] of rows) console.log(`  | ${what} | ${milliseconds.toFixed(1)} |`);
  console.log(`  The wasm conversion in memory against the native widest kernel's: ${(wasmWidest.milliseconds / widest.milliseconds).toFixed(1)} x; the page's conversion in the run against it ${(Math.min(...pageConversions) / widest.milliseconds).toFixed(1)} x; the page's whole run against varnolux-convert's: ${(rows[0][1] / wall.milliseconds).toFixed(1)} x.`);
  console.log(`  Load average while measuring: ${execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).trim()} on ${cpus().length} processors.`);
  console.log(`  Frame file identical to varnolux-convert's: ${Hash(pageFrames.bytes) === wall.hash ? 'yes' : 'NO'}; peak wasm memory ${(memorySmall / 1048576).toFixed(1)} MiB.`);

  await GiveFolder(page, large);
  await page.fill('#Memo1', '');
  await Convert(page);
  const largeTime = Number(await page.evaluate(() => document.body.dataset.milliseconds));
  const memoryLarge = Number(await page.evaluate(() => document.body.dataset.memoryBytes));
  const largeWall = NativeWall(large);
  const largeSize = Number(/\((\d+) bytes\)/.exec(await page.textContent('#download'))[1]);
  const nativeSize = readFileSync(join(work, 'native.bin')).length;
  console.log(`\nThe ${Megabytes(large).toFixed(0)} MB corpus: the page ${largeTime.toFixed(0)} ms, native varnolux-convert ${largeWall.milliseconds.toFixed(0)} ms;`);
  console.log(`  peak wasm memory ${(memoryLarge / 1048576).toFixed(1)} MiB (goal: under 32 MiB); frame file of ${largeSize} bytes, native ${nativeSize}.`);
} finally {
  await browser.close();
  server.stop();
}
