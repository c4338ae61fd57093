// The browser page in headless Chromium against the native program: the same files for the same
// options, the preview following the controls, the command line it shows, and its speed.
// Usage: node page_test.mjs TARNOV SOURCE_DIR WORK SITE (run_web_tests.sh builds SITE).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const [tarnov, source_dir, work, site] = process.argv.slice(2);
const example_pcx = path.join(source_dir, 'data/example.pcx');
const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};

let server;
let browser;
let origin;

// A static server of the site on 127.0.0.1, .wasm with its type.
function serve(directory) {
  return new Promise(resolve => {
    const made = http.createServer((request, response) => {
      const name = path.join(directory, decodeURIComponent(new URL(request.url, 'http://x').pathname));
      const file = name.endsWith('/') ? path.join(name, 'index.html') : name;
      if (!file.startsWith(directory) || !fs.existsSync(file)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      fs.createReadStream(file).pipe(response);
    });
    made.listen(0, '127.0.0.1', () => resolve(made));
  });
}

// A fresh folder under WORK.
function folder(name) {
  const made = path.join(work, name);
  fs.rmSync(made, {recursive: true, force: true});
  fs.mkdirSync(made, {recursive: true});
  return made;
}

// Runs the native program in directory with args; returns its exit status.
function native(directory, args) {
  try {
    execFileSync(tarnov, [...args, '-q'], {cwd: directory, stdio: 'pipe'});
    return 0;
  } catch (failure) {
    return failure.status;
  }
}

// A page of the site with downloads going to downloads (when given), its errors collected,
// among them every request outside 127.0.0.1 (blob: and data: addresses are the page's own);
// page.requests lists the addresses asked for.
async function open_page(downloads) {
  const page = await browser.newPage();
  page.errors = [];
  page.requests = [];
  page.on('pageerror', error => page.errors.push(String(error)));
  page.on('console', message => { if (message.type() === 'error') page.errors.push(message.text()); });
  page.on('request', request => {
    const address = new URL(request.url());
    page.requests.push(request.url());
    if (address.protocol !== 'blob:' && address.protocol !== 'data:' && address.hostname !== '127.0.0.1')
      page.errors.push('a request outside 127.0.0.1: ' + request.url());
  });
  if (downloads) {
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  }
  await page.goto(origin + '/', {waitUntil: 'load'});
  return page;
}

// Runs the native program as `tarnov` in directory with args; returns its exit status, standard
// output and standard error.
function native_run(directory, args) {
  try {
    const text = execFileSync(tarnov, args, {cwd: directory, argv0: 'tarnov', stdio: 'pipe'});
    return {status: 0, text: text.toString(), errors: ''};
  } catch (failure) {
    if (failure.status === null)
      throw failure;
    return {status: failure.status, text: failure.stdout.toString(), errors: failure.stderr.toString()};
  }
}

// The files under directory but those named in left_out, as {name: Buffer}.
function files_in(directory, left_out, prefix = '') {
  const files = {};
  for (const entry of fs.readdirSync(path.join(directory, prefix), {withFileTypes: true})) {
    const name = prefix + entry.name;
    if (entry.isDirectory())
      Object.assign(files, files_in(directory, left_out, name + '/'));
    else if (!left_out.includes(name))
      files[name] = fs.readFileSync(path.join(directory, name));
  }
  return files;
}

// tarnov.run of the page on file under name with args; its files as {name: Buffer}.
async function page_run(page, file, name, args) {
  const ran = await page.evaluate(async (name, base64, args) => {
    const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    const to_base64 = bytes => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const ran = await window.tarnov.run(name, bytes, args);
    const files = {};
    for (const [file, content] of Object.entries(ran.files))
      files[file] = to_base64(content);
    return {status: ran.status, text: ran.text, errors: ran.errors, files};
  }, name, fs.readFileSync(file).toString('base64'), args);
  for (const file of Object.keys(ran.files))
    ran.files[file] = Buffer.from(ran.files[file], 'base64');
  return ran;
}

// The RGB pixels of a picture file as ImageMagick decodes it.
function rgb_of(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 28});
}

// The RGB pixels of RGBA ones.
function rgb_from_rgba(rgba) {
  const rgb = Buffer.alloc(rgba.length / 4 * 3);
  for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) {
    rgb[o] = rgba[i];
    rgb[o + 1] = rgba[i + 1];
    rgb[o + 2] = rgba[i + 2];
  }
  return rgb;
}

// Resolves with the detail of the next finished run (status, milliseconds since the change).
function next_run(page) {
  return page.evaluate(() => new Promise(resolve =>
    document.addEventListener('tarnov-ran', event => resolve(event.detail), {once: true})));
}

// Waits until the page has converted for its controls as they are now; returns the run's
// exit status.
async function settled(page) {
  await page.waitForFunction(() => !running && !wanted && shown !== null && shown.status !== undefined &&
                                   JSON.stringify(shown.run.args) === JSON.stringify(planned_run().args));
  return {status: await page.evaluate(() => shown.status)};
}

// Opens file through the page's file control and waits for its run.
async function open_picture(page, file) {
  const input = await page.$('#file');
  await input.uploadFile(file);
  return settled(page);
}

// The files of the run shown, as the page holds them.
async function shown_files(page) {
  const files = await page.evaluate(() => ({
    source: shown.source ? Array.from(shown.source) : null,
    preview: shown.preview ? Array.from(shown.preview) : null,
    command: document.getElementById('command').value,
  }));
  return {source: files.source && Buffer.from(files.source), preview: files.preview && Buffer.from(files.preview),
          command: files.command};
}

// Sets a control by keyboard: a list gets the option's text typed, a text or number field its
// text, a checkbox a press of the space bar. Resolves when the runs it starts have finished.
async function set_control(page, id, value) {
  await page.focus('#' + id);
  const kind = await page.$eval('#' + id, control => control.type);
  if (kind === 'checkbox') {
    await page.keyboard.press('Space');
  } else if (kind === 'select-one') {
    const steps = await page.$eval('#' + id, (list, wanted) =>
      Array.from(list.options).findIndex(option => option.value === wanted) - list.selectedIndex, value);
    for (let step = 0; step < Math.abs(steps); ++step)
      await page.keyboard.press(steps > 0 ? 'ArrowDown' : 'ArrowUp');
  } else {
    await page.$eval('#' + id, control => control.select());
    await page.keyboard.press('Backspace');
    await page.keyboard.type(value);
  }
  return settled(page);
}

// Waits until the file exists whole in directory (a download), then returns its bytes.
async function downloaded(directory, name) {
  const file = path.join(directory, name);
  for (let tries = 0; tries < 100; ++tries) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload'))
      return fs.readFileSync(file);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  throw new Error('no download ' + name);
}

// Runs a command line as a shell does, with the native program as `tarnov`; returns its status.
function run_command_line(directory, command) {
  const bin = folder(path.basename(directory) + '_bin');
  fs.symlinkSync(tarnov, path.join(bin, 'tarnov'));
  try {
    execFileSync('bash', ['-c', command], {cwd: directory, stdio: 'pipe',
                                           env: {...process.env, PATH: bin + ':' + process.env.PATH}});
    return 0;
  } catch (failure) {
    return failure.status;
  }
}

before(async () => {
  server = await serve(path.resolve(site));
  origin = 'http://127.0.0.1:' + server.address().port;
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--user-data-dir=' + folder('chromium_profile')];
  if (os.userInfo().uid === 0)
    args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('page loads with every control labelled', async () => {
  const page = await open_page();
  const unlabelled = await page.evaluate(() =>
    Array.from(document.querySelectorAll('input, select')).filter(control => control.labels.length === 0)
      .map(control => control.id));
  const unnamed = await page.evaluate(() =>
    Array.from(document.querySelectorAll('button')).filter(button => button.textContent.trim() === '')
      .map(button => button.id));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(unlabelled, []);
  assert.equal(await page.$eval('#file', input => input.labels.length), 1);
  assert.equal(await page.title(), 'tarnov in the browser');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Options set through the controls, and the same options on the command line.
const pcx_cases = [
  {name: 'defaults', controls: [], options: []},
  {name: 'colour tables, preset, guard, padding, prefix',
   controls: [['colours', '2'], ['background-table', ''], ['dasm', ''], ['page-guard', ''], ['padding', ''],
              ['prefix', 'art_']],
   options: ['-t2', '-u', '-a1', '-s', '-z', '-nart_']},
  {name: 'mode, scanlines and frames',
   controls: [['mode', '2'], ['colours', '1'], ['scanlines', '2'], ['frames', '48']],
   options: ['-m2', '-t1', '-k2', '-f48']},
  {name: 'fit, rows, level, dithering, invert, background colour',
   controls: [['fit', '20'], ['rows', '30'], ['level-mode', 'fixed'], ['dither', '1'], ['invert', ''],
              ['background-mode', 'colour'], ['tolerance', '25']],
   options: ['-w20', '-y30', '-l128', '-e1', '-i', '-gFFFFFF,25']},
  {name: 'options without a control of their own',
   controls: [['colours', '1'], ['more', '-c -r  -o33 -b1']], options: ['-t1', '-c', '-r', '-o33', '-b1']},
];

for (const one of pcx_cases) {
  test('PCX picture opened gives the command line\'s files: ' + one.name, async () => {
    const page = await open_page();
    const first = await open_picture(page, example_pcx);
    assert.equal(first.status, 0);
    for (const [id, value] of one.controls)
      assert.equal((await set_control(page, id, value)).status, 0, id);
    const page_files = await shown_files(page);

    const directory = folder('pcx_' + pcx_cases.indexOf(one));
    fs.copyFileSync(example_pcx, path.join(directory, 'example.pcx'));
    assert.equal(native(directory, ['example.pcx', 'example.asm', ...one.options, '-vexample_preview.pcx']), 0);
    assert.ok(page_files.source.equals(fs.readFileSync(path.join(directory, 'example.asm'))), 'the source');
    assert.ok(page_files.preview.equals(fs.readFileSync(path.join(directory, 'example_preview.pcx'))), 'the preview');
    assert.equal(page_files.command,
                 ['tarnov', 'example.pcx', 'example.asm', ...one.options, '-vexample_preview.pcx'].join(' '));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('PCX picture dropped gives the files of the one opened', async () => {
  const page = await open_page();
  await open_picture(page, example_pcx);
  const opened = await shown_files(page);
  await page.evaluate(bytes => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.pcx'));
    const zone = document.getElementById('drop-zone');
    zone.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    zone.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, Array.from(fs.readFileSync(example_pcx)));
  await page.waitForFunction(() => shown !== null && shown.run.args[0] === 'dropped.pcx');
  await settled(page);
  const dropped = await shown_files(page);
  assert.ok(dropped.source.equals(opened.source));
  assert.ok(dropped.preview.equals(opened.preview));
  assert.equal(dropped.command, 'tarnov dropped.pcx dropped.asm -vdropped_preview.pcx');
  await page.close();
});

test('a file that is no picture shows the program\'s refusal', async () => {
  const page = await open_page();
  await open_picture(page, example_pcx);
  const text = path.join(folder('not_a_picture'), 'notes.txt');
  fs.writeFileSync(text, 'Not a picture at all, only a line of text.\n');
  const input = await page.$('#file');
  await input.uploadFile(text);
  await page.waitForFunction(() => shown !== null && shown.run.args[0] === 'notes.txt');
  assert.equal((await settled(page)).status, 3);
  const messages = await page.$eval('#messages', pre => pre.textContent);
  assert.match(messages, /Error loading picture file "notes.txt"\nNot a picture file: tarnov reads PCX, PNG, JPEG, GIF, WebP and BMP\./);
  assert.equal(await page.$eval('#download-source', button => button.disabled), true);
  assert.equal(await page.$eval('#previews', previews => previews.classList.contains('stale')), true);
  await page.close();
});

test('changing a control updates the preview', async () => {
  const page = await open_page();
  await open_picture(page, example_pcx);
  const pixels = () => page.$eval('#preview-exact', canvas =>
    Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data).join(','));
  const size = () => page.$eval('#preview-aspect', canvas =>
    ({width: canvas.width, height: canvas.height, shown_width: parseFloat(canvas.style.width),
      shown_height: parseFloat(canvas.style.height)}));
  const white = await pixels();
  await set_control(page, 'colours', '1');
  const coloured = await pixels();
  assert.notEqual(coloured, white, 'the colour table colours the rows');
  await set_control(page, 'scanlines', '2');
  const doubled = await size();
  assert.equal(doubled.width, 160);
  assert.equal(doubled.height, 2 * 192, 'a row of two scanlines');
  // The console's aspect: a colour clock of one scanline is 24/7 / 2 = 1.714 (NTSC) and
  // 14.75 / 3.546894 / 2 = 2.079 (PAL) times as wide as high; a playfield pixel four clocks.
  assert.ok(Math.abs(doubled.shown_width / doubled.width / (doubled.shown_height / doubled.height) - 12 / 7) < 0.01);
  await set_control(page, 'colours', '2');
  const pal = await size();
  assert.ok(Math.abs(pal.shown_width / pal.width / (pal.shown_height / pal.height) - 8.317 / 4) < 0.01);
  await set_control(page, 'invert', '');
  assert.notEqual(await pixels(), coloured);
  await page.close();
});

test('copied command line reproduces the downloaded files', async () => {
  const downloads = folder('downloads');
  const page = await open_page(downloads);
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await open_picture(page, example_pcx);
  await set_control(page, 'colours', '1');
  await set_control(page, 'page-guard', '');
  await set_control(page, 'prefix', "it's");
  await page.click('#copy-command');
  const command = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(command, await page.$eval('#command', input => input.value));
  await page.click('#download-source');
  await page.click('#download-preview');
  const source = await downloaded(downloads, 'example.asm');
  const preview = await downloaded(downloads, 'example_preview.pcx');

  const directory = folder('command_line');
  fs.copyFileSync(example_pcx, path.join(directory, 'example.pcx'));
  assert.equal(run_command_line(directory, command), 0);
  assert.ok(source.equals(fs.readFileSync(path.join(directory, 'example.asm'))));
  assert.ok(preview.equals(fs.readFileSync(path.join(directory, 'example_preview.pcx'))));
  assert.ok(source.includes("it'scol"), 'the prefix with its quote reached the program');

  // The cartridge is the one the command line writes with -x.
  await page.click('#download-cartridge');
  const cartridge = await downloaded(downloads, 'example.bin');
  assert.equal(cartridge.length, 4096);
  assert.equal(run_command_line(directory, command + ' -xexample.bin'), 0);
  assert.ok(cartridge.equals(fs.readFileSync(path.join(directory, 'example.bin'))));
  await page.close();
});

// A photo of 1024 x 1024 pixels: the coffee photo of the artwork fixtures scaled up by ImageMagick.
function make_photo() {
  const photo = path.join(folder('photo'), 'coffee.png');
  execFileSync('convert', [path.join(source_dir, 'tests/fixtures/artwork/photo_coffee.png'),
                           '-resize', '1024x1024!', '-strip', photo]);
  return photo;
}

test('photo decoded by the browser: the command line on its BMP and on the PNG give the same files', async () => {
  const downloads = folder('photo_downloads');
  const page = await open_page(downloads);
  const photo = make_photo();
  assert.equal((await open_picture(page, photo)).status, 0);
  assert.equal(await page.$eval('#fit', select => select.value), '40', 'a photo is fitted to 40');
  await set_control(page, 'colours', '1');
  const files = await shown_files(page);
  assert.equal(files.command, 'tarnov coffee.page.bmp coffee.asm -w40 -t1 -vcoffee_preview.pcx');
  await page.click('#download-picture');
  const bmp = await downloaded(downloads, 'coffee.page.bmp');

  const directory = folder('photo_command_line');
  fs.writeFileSync(path.join(directory, 'coffee.page.bmp'), bmp);
  assert.equal(run_command_line(directory, files.command), 0);
  assert.ok(files.source.equals(fs.readFileSync(path.join(directory, 'coffee.asm'))));
  assert.ok(files.preview.equals(fs.readFileSync(path.join(directory, 'coffee_preview.pcx'))));
  // Chromium's PNG decoder gives the colours libpng gives: the same files from the PNG itself.
  fs.copyFileSync(photo, path.join(directory, 'coffee.png'));
  assert.equal(native(directory, ['coffee.png', 'from_png.asm', '-w40', '-t1', '-vfrom_png.pcx']), 0);
  assert.ok(files.source.equals(fs.readFileSync(path.join(directory, 'from_png.asm'))));
  await page.close();
});

// Pictures the browser decodes whose files the command line gives from the file itself: the
// decoders agree on these (an orientation turned, a palette, alpha, a lossy WebP, a GIF's frame).
const decoded_cases = ['jpeg/magick_progressive.jpg', 'jpeg/pillow_exif6_ii.jpg', 'artwork/sprite_lbreakout_palette.png',
                       'artwork/icon_gvim_alpha.png', 'webp/magick_lossy.webp', 'gif/local_map.gif'];

for (const name of decoded_cases) {
  test('picture decoded by the browser gives the command line\'s files from the file itself: ' + name, async () => {
    const page = await open_page();
    const file = path.join(source_dir, 'tests/fixtures', name);
    assert.equal((await open_picture(page, file)).status, 0);
    const files = await shown_files(page);
    const [, , source, ...options] = files.command.split(' ');
    const directory = folder('decoded_' + decoded_cases.indexOf(name));
    fs.copyFileSync(file, path.join(directory, path.basename(file)));
    assert.equal(native(directory, [path.basename(file), source, ...options]), 0);
    assert.ok(files.source.equals(fs.readFileSync(path.join(directory, source))), 'the source');
    const preview = options.pop().slice(2);
    assert.ok(files.preview.equals(fs.readFileSync(path.join(directory, preview))), 'the preview');
    await page.close();
  });
}

test('preview of a 1024 x 1024 photo follows a change within 50 ms', async () => {
  const page = await open_page();
  await open_picture(page, make_photo());
  await set_control(page, 'level-mode', 'fixed');
  const times = [];
  const runs = [];
  await page.focus('#level');
  // Warm-up changes first: the engine optimises the converter's code after its first runs.
  for (let change = 0; change < 25; ++change) {
    const ran = next_run(page);
    await page.keyboard.press(change % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
    const detail = await ran;
    assert.equal(detail.status, 0);
    if (change >= 5) {
      times.push(detail.milliseconds);
      runs.push(detail.run);
    }
  }
  const sorted = values => [...values].sort((a, b) => a - b);
  const median = values => sorted(values)[Math.floor(values.length / 2)];
  const most = values => sorted(values)[values.length - 1];
  console.log(`# change to preview drawn, 1024 x 1024 photo, ${times.length} changes: median ` +
              `${median(times).toFixed(1)} ms, slowest ${most(times).toFixed(1)} ms ` +
              `(the worker's run: median ${median(runs).toFixed(1)} ms)`);
  assert.ok(median(times) < 50, 'median ' + median(times) + ' ms');
  await page.close();
});

// tarnov.run against the native program: the picture (under tests/fixtures/) and the
// arguments after the program's name. PCX pictures of the kinds the toolkit reads (8-bit with
// a palette, 24-bit, monochrome, 4-bit packed and planar, 3 planes), PNG photos the page
// decodes before the converter sees them (the web build has no libpng): the native program
// reads the PNG file itself. Refusals give their status and texts too.
const run_cases = [
  ['converter/palette_magick.pcx', ['palette_magick.pcx', 'out.asm', '-m2', '-o33', '-vout.pcx']],
  ['converter/planar_netpbm.pcx', ['planar_netpbm.pcx', 'out.asm', '-c', '-r', '-a1']],
  ['converter/modes40.pcx', ['modes40.pcx', 'out.asm', '-t1', '-u', '-k2', '-vout.pcx', '-xout.bin']],
  ['pcx/scene_netpbm_packed4.pcx', ['scene_netpbm_packed4.pcx', 'out.asm', '-m1', '-t2', '-s', '-z', '-nart_']],
  ['pcx/scene_magick_24bit.pcx', ['scene_magick_24bit.pcx', 'out.asm', '-w40', '-e1', '-l0', '-i', '-vout.pcx']],
  ['pcx/netpbm_mono.pcx', ['netpbm_mono.pcx', 'out.asm', '-w20', '-e3', '-y6', '-m2', '-vout.pcx']],
  ['pcx/netpbm_planes3.pcx', ['netpbm_planes3.pcx', 'out.asm', '-w40', '-e2', '-gFFFFFF,20', '-k2', '-vout.pcx']],
  ['pcx/netpbm_planes3.pcx', ['netpbm_planes3.pcx', 'out.asm', '-f4']],
  ['artwork/photo_coffee.png', ['photo_coffee.png', 'out.asm', '-w40', '-e1', '-t1', '-u', '-vout.pcx', '-xout.bin']],
  ['artwork/photo_coffee.png', ['photo_coffee.png', 'out.asm', '-w40', '-l100', '-m2', '-a1']],
  ['converter/modes40.pcx', ['modes40.pcx', 'out.asm', '-m9']],
  ['converter/width21.pcx', ['width21.pcx', 'out.asm']],
  ['converter/modes40.pcx', ['modes40.pcx']],
  ['converter/modes40.pcx', ['modes40.pcx', 'out.asm', '-vno/such/folder.pcx']],
  // No picture: the browser cannot decode it either, and the program is given it as it is.
  ['converter/palette_magick_m2_o194.asm', ['notes.txt', 'out.asm', '-t1']],
];

test('tarnov.run gives the native program\'s status, texts and files', async () => {
  const page = await open_page();
  for (const [picture, args] of run_cases) {
    const file = path.join(source_dir, 'tests/fixtures', picture);
    const label = picture + ' ' + args.slice(1).join(' ');
    const ran = await page_run(page, file, args[0], args);
    const directory = folder('run_' + run_cases.findIndex(one => one[1] === args));
    fs.copyFileSync(file, path.join(directory, args[0]));
    const expected = native_run(directory, args);
    assert.equal(ran.status, expected.status, label + ': the status');
    assert.equal(ran.text, expected.text, label + ': standard output');
    assert.equal(ran.errors, expected.errors, label + ': standard error');
    const files = files_in(directory, [args[0]]);
    assert.deepEqual(Object.keys(ran.files).sort(), Object.keys(files).sort(), label + ': the files written');
    for (const name of Object.keys(files))
      assert.ok(ran.files[name].equals(files[name]), label + ': ' + name);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The real controls, each by the way a user works it (the colour picker's dialog is the
// browser's own: its value is set and its input event sent, as the dialog does), with the
// command line shown after each; at the steps marked, the preview shown is checked.
const control_steps = [
  ['fit', '20', 'tarnov coffee.page.bmp coffee.asm -w20 -vcoffee_preview.pcx'],
  ['fit', '40', 'tarnov coffee.page.bmp coffee.asm -w40 -vcoffee_preview.pcx'],
  ['level-mode', 'fixed', 'tarnov coffee.page.bmp coffee.asm -w40 -l128 -vcoffee_preview.pcx'],
  ['level', 'ArrowRight ArrowRight ArrowRight', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -vcoffee_preview.pcx'],
  ['background-mode', 'colour', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -gFFFFFF,10 -vcoffee_preview.pcx'],
  ['background-colour', '#6b2e1c', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -g6B2E1C,10 -vcoffee_preview.pcx'],
  ['tolerance', '30', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -g6B2E1C,30 -vcoffee_preview.pcx', 'check'],
  ['background-mode', '', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -vcoffee_preview.pcx'],
  ['dither', '1', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -e1 -vcoffee_preview.pcx'],
  ['colours', '1', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -e1 -t1 -vcoffee_preview.pcx'],
  ['background-table', '', 'tarnov coffee.page.bmp coffee.asm -w40 -l131 -e1 -t1 -u -vcoffee_preview.pcx', 'check'],
];

// Works control id to value as a user does (see control_steps); resolves when its runs ended.
async function work_control(page, id, value) {
  const kind = await page.$eval('#' + id, control => control.type);
  if (kind === 'range') {
    await page.focus('#' + id);
    for (const key of value.split(' '))
      await page.keyboard.press(key);
  } else if (kind === 'color') {
    await page.$eval('#' + id, (picker, colour) => {
      picker.value = colour;
      picker.dispatchEvent(new Event('input', {bubbles: true}));
    }, value);
  } else {
    return set_control(page, id, value);
  }
  return settled(page);
}

// The pixels of the 1:1 preview canvas: {width, height, rgba}.
async function canvas_pixels(page) {
  const canvas = await page.$eval('#preview-exact', canvas => {
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  });
  return {...canvas, rgba: Buffer.from(canvas.rgba, 'base64')};
}

test('the real controls on a photo: command line, preview pixels, PNG preview, cartridge in MAME', async () => {
  const downloads = folder('controls_downloads');
  const page = await open_page(downloads);
  await page.setViewport({width: 1280, height: 900});
  assert.equal((await open_picture(page, make_photo())).status, 0);
  await page.click('#download-picture');
  const directory = folder('controls_command_line');
  fs.writeFileSync(path.join(directory, 'coffee.page.bmp'), await downloaded(downloads, 'coffee.page.bmp'));
  let native_png;
  for (const [id, value, command, check] of control_steps) {
    assert.equal((await work_control(page, id, value)).status, 0, id);
    assert.equal(await page.$eval('#command', input => input.value), command, 'after ' + id);
    if (!check)
      continue;
    // The canvas shows the pixels of the command line's PNG preview.
    const canvas = await canvas_pixels(page);
    assert.ok(canvas.rgba.every((value, i) => i % 4 !== 3 || value === 255), 'an opaque preview');
    native_png = path.join(directory, 'native_preview.png');
    fs.rmSync(native_png, {force: true});
    assert.equal(run_command_line(directory, command.replace('-vcoffee_preview.pcx', '-vnative_preview.png')), 0);
    assert.equal(execFileSync('identify', ['-format', '%w %h', native_png]).toString(), canvas.width + ' ' + canvas.height);
    assert.ok(rgb_from_rgba(canvas.rgba).equals(rgb_of(native_png)), 'after ' + id + ': the canvas shows the command line\'s preview');
  }
  const command = control_steps[control_steps.length - 1][2];
  await page.screenshot({path: path.join(work, 'page_photo.png'), fullPage: true});

  // The PNG preview downloaded and the cartridge, against the command line's.
  await page.click('#download-preview-png');
  await page.click('#download-cartridge');
  const png = path.join(downloads, 'coffee_preview.png');
  await downloaded(downloads, 'coffee_preview.png');
  const cartridge = await downloaded(downloads, 'coffee.bin');
  assert.ok(rgb_of(png).equals(rgb_of(native_png)), 'the downloaded PNG has the command line\'s preview pixels');
  assert.equal(run_command_line(directory, command + ' -xcoffee.bin'), 0);
  assert.ok(cartridge.equals(fs.readFileSync(path.join(directory, 'coffee.bin'))), 'the cartridge is -x\'s');
  const mame = execFileSync('/usr/bin/python3', [path.join(source_dir, 'tests/web/mame_shows.py'),
                                                  path.join(downloads, 'coffee.bin'), png], {stdio: 'pipe'});
  console.log('# MAME: ' + mame.toString().trim());

  assert.ok(page.requests.some(address => address.endsWith('/tarnov.wasm')), 'the worker\'s requests are seen');
  assert.deepEqual(page.errors, []);
  await page.close();
});
