// The page in Debian's headless chromium, compared byte for byte with the
// native programs of the same build.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  Convert, DownloadBytes, ExpectErrorBox, GiveFolder, LastLine, OpenBrowser, OpenPage, RunNative, Scratch, Serve, SparseFile,
  SparseScratch, root,
} from './page_harness.mjs';
import { BlmMovie, ManyMovies, Random } from './movies.mjs';

let server;
let browser;
let scratch;

before(async () => {
  server = await Serve();
  browser = await OpenBrowser();
  scratch = Scratch();
});
after(async () => {
  await browser?.close();
  server?.stop();
  scratch?.remove();
});

// What varnolux-convert makes of the folder: the frame file, the log lines,
// and the message of a failure.
function NativeRun(parent, folderName) {
  const out = join(scratch.folder, `native-${folderName}-${Date.now()}.bin`);
  const run = RunNative(join('cli', 'varnolux-convert'), [`${folderName}/`, out], parent);
  const lines = run.stderr.toString().trimEnd().split('\n');
  const message = run.status === 0 ? null : lines[lines.length - 1].replace(/^varnolux-convert: /, '');
  return { frames: readFileSync(out), log: run.stdout.toString(), message };
}

// The "." rule of the windows' error box.
const WithFullStop = (message) => (message !== '' && message.charCodeAt(message.length - 1) > 46 ? message + '.' : message);

async function PageRun(folder) {
  const opened = await OpenPage(browser, server.address);
  await GiveFolder(opened.page, folder);
  await Convert(opened.page);
  return opened;
}

describe('a folder converts as varnolux-convert converts it', () => {
  const cases = [
    ['examples/input', () => [join(root, 'examples'), 'input']],
    ['examples/warnings', () => [join(root, 'examples'), 'warnings']],
    ['many movies, hidden, a subfolder and a name outside ASCII', () => [scratch.folder, ManyMovies(scratch.folder, 60).split('/').pop()]],
  ];
  for (const [title, where] of cases) {
    test(title, async () => {
      const [parent, name] = where();
      const expected = NativeRun(parent, name);
      assert.equal(expected.message, null);
      const { page, context, requests, errors } = await PageRun(join(parent, name));
      const download = await DownloadBytes(page, '#download');
      assert.equal(download.name, 'VX2.BIN');
      assert.ok(download.bytes.equals(expected.frames), 'the frame file differs from the native one');
      assert.equal(await page.inputValue('#Memo1'), expected.log);
      assert.equal(await page.inputValue('#Edit1'), name);
      const info = RunNative(join('frames', 'varnolux-frames'), ['info', expected.frames.length ? writeTemp('VX2.BIN', expected.frames) : writeTemp('VX2.BIN', Buffer.alloc(0))], join(scratch.folder, 'info'));
      assert.equal(await page.textContent('#summary'), info.stdout.toString());
      assert.equal(await page.isVisible('#error-box'), false);
      assert.deepEqual(requests.filter((url) => !url.startsWith(server.address)), []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

function writeTemp(name, bytes) {
  mkdirSync(join(scratch.folder, 'info'), { recursive: true });
  writeFileSync(join(scratch.folder, 'info', name), bytes);
  return name;
}

test('a movie that fails: the error box with its message, the log and the partial frame file', async () => {
  const folder = join(scratch.folder, 'failing');
  mkdirSync(folder, { recursive: true });
  copyFileSync(join(root, 'examples', 'input', 'heart.blm'), join(folder, 'a heart.blm'));
  writeFileSync(join(folder, 'b broken.blm'), '@100\n000000000000000000\n@12x\n');
  writeFileSync(join(folder, 'c after.blm'), BlmMovie(Random(3), 2));
  const expected = NativeRun(scratch.folder, 'failing');
  assert.notEqual(expected.message, null);
  const { page, context } = await PageRun(folder);
  await page.waitForSelector('#error-box[open]');
  assert.equal(await page.textContent('#error-message'), WithFullStop(expected.message));
  // The windows' title rule on the name of the program the page stands for.
  assert.equal(await page.textContent('#error-title'), 'varnolux-converter');
  // Only the error box takes input while it is open; OK closes it.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'error-ok');
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('#error-box'), false);
  assert.equal(await page.inputValue('#Memo1'), expected.log);
  const download = await DownloadBytes(page, '#download');
  assert.ok(download.bytes.length > 0 && download.bytes.equals(expected.frames), 'the partial frame file differs');
  await context.close();
});

test("the log box's append rule after typed text, across runs", async () => {
  const { page, context } = await PageRun(join(root, 'examples', 'input'));
  const names = NativeRun(join(root, 'examples'), 'input').log;
  await page.fill('#Memo1', 'typed');
  await Convert(page);
  const once = 'typed\n' + names.trimEnd();
  assert.equal(await page.inputValue('#Memo1'), once);
  await page.fill('#Memo1', once + '\nmore typed\n');
  await Convert(page);
  assert.equal(await page.inputValue('#Memo1'), once + '\nmore typed\n' + names);
  await context.close();
});

describe('a picture made into BML as varnolux-frames bml makes it', () => {
  let png;
  before(() => {
    // A PNG of the viewer's own lamps, and the GIFs of the examples.
    png = join(scratch.folder, 'lamps.png');
    const made = RunNative(join('frames', 'varnolux-frames'), ['png', join(root, 'examples', 'input', 'heart.blm'), png], root);
    assert.equal(made.status, 0, made.stderr.toString());
  });
  const optionSets = [
    ['defaults', {}, []],
    ['cover, area, ordered, inverted', { fit: '1', resample: '1', dither: '1', invert: true }, ['--fit', 'cover', '--resample', 'area', '--dither', 'ordered', '--invert']],
    ['stretch, nearest, diffusion, a still of 250 ms', { fit: '2', resample: '0', dither: '2', still: '250' }, ['--fit', 'stretch', '--resample', 'nearest', '--dither', 'diffusion', '--duration', '250']],
  ];
  for (const picture of ['invader.gif', 'sweep-odd-delays.gif', 'lamps.png']) {
    for (const [title, form, args] of optionSets) {
      test(`${picture}: ${title}`, async () => {
        const path = picture.endsWith('.png') ? png : join(root, 'examples', 'pictures', picture);
        const out = join(scratch.folder, `${picture}-${title}.bml`);
        const made = RunNative(join('frames', 'varnolux-frames'), ['bml', path, out, ...args], root);
        assert.equal(made.status, 0, made.stderr.toString());
        const { page, context } = await OpenPage(browser, server.address);
        if (form.fit) await page.selectOption('#fit', form.fit);
        if (form.resample) await page.selectOption('#resample', form.resample);
        if (form.dither) await page.selectOption('#dither', form.dither);
        if (form.invert) await page.check('#invert');
        if (form.still) await page.fill('#still', form.still);
        await page.setInputFiles('#picture-pick', path);
        await page.waitForSelector('#download-bml:not([hidden])');
        await page.waitForFunction(() => Number(document.body.dataset.picturePainted || 0) > 0);
        const download = await DownloadBytes(page, '#download-bml');
        assert.equal(download.name, picture.replace(/\.[^.]*$/, '') + '.bml');
        assert.ok(download.bytes.equals(readFileSync(out)), 'the BML differs from the native one');
        await context.close();
      });
    }
  }

  test('a picture added to the folder converts with it', async () => {
    const { page, context } = await PageRun(join(root, 'examples', 'input'));
    await page.setInputFiles('#picture-pick', join(root, 'examples', 'pictures', 'invader.gif'));
    await page.waitForSelector('#add-picture:not([hidden])');
    await page.click('#add-picture');
    await page.fill('#Memo1', '');
    await Convert(page);
    const folder = join(scratch.folder, 'with-picture', 'input');
    mkdirSync(folder, { recursive: true });
    for (const name of ['README.txt', 'heart.blm', 'sweep.blm', 'wave.bml']) copyFileSync(join(root, 'examples', 'input', name), join(folder, name));
    RunNative(join('frames', 'varnolux-frames'), ['bml', join(root, 'examples', 'pictures', 'invader.gif'), join(folder, 'invader.bml')], root);
    const expected = NativeRun(join(scratch.folder, 'with-picture'), 'input');
    assert.equal(await page.inputValue('#Memo1'), expected.log);
    assert.ok((await DownloadBytes(page, '#download')).bytes.equals(expected.frames));
    await context.close();
  });

  // A GIF cut short, and one whose screen is far too large to hold (a picture bomb).
  const badPictures = [
    ['broken.gif', () => readFileSync(join(root, 'examples', 'pictures', 'invader.gif')).subarray(0, 40)],
    ['bomb.gif', () => Buffer.from([...Buffer.from('GIF89a'), 0xff, 0xff, 0xff, 0xff, 0, 0, 0,
      0x2c, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 2, 2, 0x4c, 0x01, 0, 0x3b])],
  ];
  for (const [name, bytes] of badPictures) {
    test(`${name} gets the message of varnolux-frames, and the page goes on`, async () => {
      const path = join(scratch.folder, name);
      writeFileSync(path, bytes());
      const native = RunNative(join('frames', 'varnolux-frames'), ['bml', name, name + '.bml'], scratch.folder);
      assert.notEqual(native.status, 0);
      const { page, context } = await OpenPage(browser, server.address);
      await page.setInputFiles('#picture-pick', path);
      await ExpectErrorBox(page, LastLine(native, /^varnolux-frames: /));
      await page.setInputFiles('#picture-pick', join(root, 'examples', 'pictures', 'invader.gif'));
      await page.waitForSelector('#download-bml:not([hidden])');
      await context.close();
    });
  }
});

describe('a text made into BML as varnolux-frames bml --text makes it', () => {
  // The form's fields, and the same choices as the program's options.
  const cases = [
    ['a moving text with a letter the font has not', 'Grüße, 5 €! 日', {}, []],
    ['two lines still, 250 ms, level 3, inverted', 'Hi\nyou', { still: '250', textStill: true, level: '3', invert: true },
      ['--still', '--duration', '250', '--level', '3', '--invert']],
    ['a loop of 100 ms steps with a gap of 4', 'loop', { step: '100', loopGap: '4' }, ['--step', '100', '--loop-gap', '4']],
  ];
  for (const [title, text, form, args] of cases) {
    test(title, async () => {
      const out = join(scratch.folder, `text-${title}.bml`);
      const made = RunNative(join('frames', 'varnolux-frames'), ['bml', '--text', text, out, ...args], root);
      assert.equal(made.status, 0, made.stderr.toString());
      const { page, context } = await OpenPage(browser, server.address);
      await page.fill('#text', text);
      if (form.still) await page.fill('#still', form.still);
      if (form.textStill) await page.check('#text-still');
      if (form.level) await page.fill('#level', form.level);
      if (form.invert) await page.check('#invert');
      if (form.step) await page.fill('#step', form.step);
      if (form.loopGap) await page.fill('#loop-gap', form.loopGap);
      await page.click('#make-text');
      await page.waitForSelector('#download-bml:not([hidden])');
      await page.waitForFunction(() => Number(document.body.dataset.picturePainted || 0) > 0);
      const download = await DownloadBytes(page, '#download-bml');
      assert.equal(download.name, 'text.bml');
      assert.ok(download.bytes.equals(readFileSync(out)), 'the BML differs from the native one');
      const warnings = made.stderr.toString().replace(/^varnolux-frames: /gm, '');
      assert.equal(await page.textContent('#picture-warnings'), warnings);
      await context.close();
    });
  }

  // Numbers of the form out of their bounds, a fraction, and one that a 32-bit number would wrap to 60.
  const badNumbers = [
    ['#level', '8', "the level of a text's lit pixels is 1 to 7"],
    ['#step', '1.5', 'a text moves a column every 1 to 60000 ms'],
    ['#step', '4294967356', 'a text moves a column every 1 to 60000 ms'],
    ['#loop-gap', '100001', 'the gap of a loop is 0 to 100000'],
  ];
  test('numbers out of their bounds are told, and nothing is made of them', async () => {
    const { page, context } = await OpenPage(browser, server.address);
    await page.fill('#text', 'bounds');
    for (const [field, value, message] of badNumbers) {
      const kept = await page.inputValue(field);
      await page.fill(field, value);
      await page.click('#make-text');
      await page.waitForSelector('#error-box[open]');
      assert.equal(await page.textContent('#error-message'), message, `${field} ${value}`);
      assert.equal(await page.isVisible('#download-bml'), false);
      await page.keyboard.press('Escape');
      await page.fill(field, kept);
    }
    await context.close();
  });

  // The page holds a text's frames and its movie in its memory, which a long enough text fills.
  test('a text too long for the memory of the page gets the message of a shortage, and the page goes on', async () => {
    const { page, context } = await OpenPage(browser, server.address);
    await page.evaluate(() => { document.getElementById('text').value = 'W'.repeat(400000); });
    await page.click('#make-text');
    await ExpectErrorBox(page, 'Zu wenig Arbeitsspeicher');
    await page.fill('#text', 'back');
    await page.click('#make-text');
    await page.waitForSelector('#download-bml:not([hidden])');
    await context.close();
  });

  test('no text gets the message of varnolux-frames, and the page goes on', async () => {
    const native = RunNative(join('frames', 'varnolux-frames'), ['bml', '--text', '', join(scratch.folder, 'empty.bml')], root);
    assert.notEqual(native.status, 0);
    const { page, context } = await OpenPage(browser, server.address);
    await page.click('#make-text');
    await ExpectErrorBox(page, LastLine(native, /^varnolux-frames: --text: /));
    await page.fill('#text', 'back');
    await page.click('#make-text');
    await page.waitForSelector('#download-bml:not([hidden])');
    await context.close();
  });
});

// Files of 2 GiB, 4 GiB and more, sparse so that they take no room, where a
// size or offset held in 32 bits by the wasm, or a number of the worker
// turned into an int, would wrap. Each is removed after its case.
describe('movies and pictures past 2 GiB and 4 GiB, as the programs take them', () => {
  let big;
  let lamps;
  before(() => {
    big = SparseScratch();
    // A PNG of the viewer's own lamps.
    lamps = join(scratch.folder, 'big-lamps.png');
    const drawn = RunNative(join('frames', 'varnolux-frames'), ['png', join(root, 'examples', 'input', 'heart.blm'), lamps], root);
    assert.equal(drawn.status, 0, drawn.stderr.toString());
  });
  after(() => big?.remove());

  const kGib = 2 ** 30;
  const kMark = 4 * kGib;
  const blmFrame = '@100\n' + '#'.repeat(18) + '\n' + ('0'.repeat(17) + '1\n').repeat(7);
  const bmlStart = '<blm width="18" height="8" bits="4" channels="1">\n';
  const bmlRows = '<row>0123456789abcdef01</row>\n'.repeat(8) + '</frame>\n';
  const bmlFrame = `<frame duration="100">\n${bmlRows}`;
  // A frame at the start, and a duration that fails at 16 MiB, past the
  // first reads ahead: a size taken in 32 bits for a small or a negative
  // one ends the run early as a success instead. The run stops at the
  // failure, so a case reads 16 MiB, not the whole file.
  const stopping = [];
  for (const size of [2 * kGib + 5, kMark, kMark + 5]) {
    stopping.push([`a .blm of ${size} bytes`, 'movie.blm', size, [[0, blmFrame], [16 << 20, '\n@x\n']], true]);
    stopping.push([`a .bml of ${size} bytes`, 'movie.bml', size, [[0, bmlStart + bmlFrame], [16 << 20, '\n<frame duration="1x">\n']], true]);
  }
  // A line of more than 4 GiB whose DURATION= straddles its 2^32nd character,
  // with a frame before it: counted in 32 bits, the line would be kept anew
  // past the mark without the front of DURATION=, and its frame get 0 ms.
  // Only a line that long shows it, so this case reads all 4 GiB (the
  // browser reads a file at about 100 MB/s: some 45 s).
  const across = bmlStart.length + bmlFrame.length + kMark - 4;
  const acrossTail = `duration="250">\n${bmlRows}</blm>\n`;
  const cases = [...stopping,
    ['a .bml whose DURATION= straddles character 2^32 of its line', 'across.bml', across + acrossTail.length,
      [[0, bmlStart + bmlFrame + '<frame'], [across, acrossTail]], false],
  ];
  for (const [title, name, size, pieces, fails] of cases) {
    test(`${title}: the log, the error, the frame file and the summary of varnolux-convert; the page goes on`, async () => {
      const folder = join(big.folder, 'movies');
      mkdirSync(folder, { recursive: true });
      try {
        SparseFile(join(folder, name), size, pieces);
        const expected = NativeRun(big.folder, 'movies');
        assert.equal(expected.message !== null, fails, expected.message);
        const { page, context } = await PageRun(folder);
        if (expected.message !== null) {
          await page.waitForSelector('#error-box[open]');
          assert.equal(await page.textContent('#error-message'), WithFullStop(expected.message));
          await page.keyboard.press('Enter');
        }
        assert.equal(await page.isVisible('#error-box'), false);
        assert.equal(await page.inputValue('#Memo1'), expected.log);
        const download = await DownloadBytes(page, '#download');
        assert.ok(download.bytes.length > 0 && download.bytes.equals(expected.frames), 'the frame file differs from the native one');
        const info = RunNative(join('frames', 'varnolux-frames'), ['info', writeTemp('VX2.BIN', expected.frames)], join(scratch.folder, 'info'));
        assert.equal(await page.textContent('#summary'), info.stdout.toString());
        // A small folder after it converts as ever.
        await page.fill('#Memo1', '');
        await GiveFolder(page, join(root, 'examples', 'input'));
        await Convert(page);
        const small = NativeRun(join(root, 'examples'), 'input');
        assert.equal(await page.isVisible('#error-box'), false);
        assert.equal(await page.inputValue('#Memo1'), small.log);
        assert.ok((await DownloadBytes(page, '#download')).bytes.equals(small.frames));
        await context.close();
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });
  }

  // Pictures past 4 GiB: a GIF and a PNG whose pictures end at their start,
  // NUL bytes that are no picture, and a GIF cut before its trailer.
  const invader = () => readFileSync(join(root, 'examples', 'pictures', 'invader.gif'));
  const pictures = [
    ['padded.gif', kMark + 3, () => [[0, invader()]], true],
    ['padded.png', kMark + 3, () => [[0, readFileSync(lamps)]], true],
    ['zeros.png', kMark, () => [], false],
    ['cut.gif', kMark + 3, () => [[0, invader().subarray(0, -1)]], false],
  ];
  for (const [name, size, pieces, made] of pictures) {
    test(`a picture of ${size} bytes, ${name}, as varnolux-frames bml makes it; the page goes on`, async () => {
      const path = join(big.folder, name);
      try {
        SparseFile(path, size, pieces());
        const out = join(scratch.folder, `big-${name}.bml`);
        const native = RunNative(join('frames', 'varnolux-frames'), ['bml', name, out], big.folder);
        assert.equal(native.status === 0, made, native.stderr.toString());
        const { page, context } = await OpenPage(browser, server.address);
        await page.setInputFiles('#picture-pick', path);
        if (native.status === 0) {
          await page.waitForSelector('#download-bml:not([hidden])');
          assert.ok((await DownloadBytes(page, '#download-bml')).bytes.equals(readFileSync(out)), 'the BML differs from the native one');
        } else {
          await ExpectErrorBox(page, LastLine(native, /^varnolux-frames: /));
        }
        await page.setInputFiles('#picture-pick', join(root, 'examples', 'pictures', 'invader.gif'));
        await page.waitForSelector('#download-bml:not([hidden])');
        await page.waitForFunction(() => document.getElementById('picture-status').textContent.startsWith('invader.bml'));
        await context.close();
      } finally {
        rmSync(path, { force: true });
      }
    });
  }
});

test('a name that is markup is shown as text and runs nothing', async () => {
  const name = '<img src=x onerror=alert(1)>.blm';
  const folder = join(scratch.folder, 'markup');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, name), BlmMovie(Random(7), 2));
  writeFileSync(join(folder, '<svg onload=alert(2)>.bml'), '<blm bits="$zz">\n');
  const { page, context, dialogs } = await PageRun(folder);
  await page.waitForSelector('#error-box[open]');
  await page.keyboard.press('Escape');
  assert.equal(await page.inputValue('#Memo1'), NativeRun(scratch.folder, 'markup').log);
  assert.ok((await page.inputValue('#Memo1')).includes(name));
  assert.equal(await page.locator('img, svg').count(), 0);
  assert.deepEqual(dialogs, []);
  await context.close();
});

test('the keyboard: tab order and focus as in the window, Enter and Space convert, Escape closes only the error box', async () => {
  const { page, context } = await PageRun(join(root, 'examples', 'input'));
  await page.reload();
  await page.waitForFunction(() => document.getElementById('error-title').textContent !== '');
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'Button1');
  const order = [];
  for (let n = 0; n < 4; n++) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order, ['Edit1', 'Memo1', 'Edit2', 'folder-pick-label']);
  await GiveFolder(page, join(root, 'examples', 'input'));
  await page.focus('#Button1');
  for (const key of ['Enter', 'Space']) {
    const runs = Number(await page.evaluate(() => document.body.dataset.runs || 0));
    await page.keyboard.press(key);
    await page.waitForFunction((before) => Number(document.body.dataset.runs || 0) > before, runs);
  }
  assert.equal((await page.inputValue('#Memo1')).split('\n').filter(Boolean).length, 8);
  // Escape away from the error box changes nothing.
  await page.focus('#Edit2');
  await page.keyboard.press('Escape');
  assert.equal(await page.inputValue('#Edit2'), 'VX2.BIN');
  await page.fill('#Edit1', 'input/missing/');
  await page.fill('#Edit2', 'input/heart.blm');
  await page.click('#Button1');
  await page.waitForSelector('#error-box[open]');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#error-box'), false);
  assert.equal(await page.inputValue('#Edit1'), 'input/missing/');
  await context.close();
});

test('a phone 360 pixels wide: nothing wider than the screen, every field labelled; the screenshot', async () => {
  const opened = await OpenPage(browser, server.address, { viewport: { width: 360, height: 740 } });
  const { page, context } = opened;
  await GiveFolder(page, join(root, 'examples', 'input'));
  await Convert(page);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360));
  const unlabelled = await page.evaluate(() =>
    Array.from(document.querySelectorAll('input:not([hidden]), select, textarea')).filter((field) => field.labels.length === 0).map((field) => field.id));
  assert.deepEqual(unlabelled, []);
  await context.close();
  const wide = await OpenPage(browser, server.address, { viewport: { width: 900, height: 900 } });
  await GiveFolder(wide.page, join(root, 'examples', 'input'));
  await wide.page.fill('#Memo1', 'typed before the run');
  await Convert(wide.page);
  await wide.page.click('#next');
  await wide.page.waitForFunction(() => document.getElementById('frame-number').textContent.startsWith('Frame 2'));
  await wide.page.screenshot({ path: process.env.VARNOLUX_SCREENSHOT || join(scratch.folder, 'page.png'), fullPage: true });
  await wide.context.close();
});
