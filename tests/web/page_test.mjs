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

// A page of the site with downloads going to downloads (when given), its errors collected.
async function open_page(downloads) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', error => page.errors.push(String(error)));
  page.on('console', message => { if (message.type() === 'error') page.errors.push(message.text()); });
  if (downloads) {
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  }
  await page.goto(origin + '/', {waitUntil: 'load'});
  return page;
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
