// The page: the controls as tarnov's command-line options, the worker that runs the converter,
// the preview at the console's aspect and 1:1, the command line and the downloads.
'use strict';

// How much wider than high one pixel of the preview (a colour clock of one scanline) shows:
// a playfield pixel of one scanline is 6.857 (NTSC) or 8.317 (PAL) times as wide as high
// (artwork/fit.h) and four colour clocks wide.
const clock_aspect = {ntsc: 24 / 7 / 2, pal: 14.75 / 3.546894 / 2};
// Screen pixels per scanline in the preview at the console's aspect.
const aspect_scale = 2;

const element = id => document.getElementById(id);
const worker = new Worker('worker.js');

// The opened picture: its file name, the id of its opening, whether the worker has it (ready)
// and, when the browser decoded it, the BMP file the converter is given.
let picture = null;
// The files of the run shown, and the names the command line gives them.
let shown = null;
// One run at a time: a change during a run is converted when it ends.
let running = false;
let wanted = false;
let changed_at = 0;
let next_id = 1;
// The cartridge asked for by its button, while its run is under way: {id, name}.
let cartridge_request = null;

// A name the shell takes as one word: as it is when it holds only safe characters, else quoted.
function shell_word(text) {
  return /^[A-Za-z0-9_.,\/+=:%@-]+$/.test(text) ? text : "'" + text.replace(/'/g, "'\\''") + "'";
}

// The base of a file name without its last extension, in characters a file name anywhere takes.
function name_base(name) {
  const base = name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_.-]/g, '_').replace(/^[-.]+/, '');
  return base === '' ? 'picture' : base;
}

// The options the controls stand for, in the order the command line gives them.
function control_options() {
  const options = [];
  const value = id => element(id).value.trim();
  const checked = id => element(id).checked;
  if (value('fit') !== '') {
    options.push('-w' + value('fit'));
    if (value('rows') !== '')
      options.push('-y' + value('rows'));
  }
  if (value('level-mode') === 'auto')
    options.push('-l0');
  else if (value('level-mode') === 'fixed')
    options.push('-l' + value('level'));
  if (value('dither') !== '0')
    options.push('-e' + value('dither'));
  if (checked('invert'))
    options.push('-i');
  if (value('background-mode') === 'border')
    options.push('-g');
  else if (value('background-mode') === 'colour')
    options.push('-g' + value('background-colour').slice(1).toUpperCase() + ',' + value('tolerance'));
  if (value('mode') !== '3')
    options.push('-m' + value('mode'));
  if (value('colours') !== '0')
    options.push('-t' + value('colours'));
  if (checked('background-table'))
    options.push('-u');
  if (value('scanlines') !== '1')
    options.push('-k' + value('scanlines'));
  if (value('frames') !== '')
    options.push('-f' + value('frames'));
  if (checked('dasm'))
    options.push('-a1');
  if (checked('page-guard'))
    options.push('-s');
  if (checked('padding'))
    options.push('-z');
  if (element('prefix').value !== 'screen_pf')
    options.push('-n' + element('prefix').value);
  // The options without a control of their own, one word each as a shell splits them unquoted.
  options.push(...element('more').value.split(/\s+/).filter(word => word !== ''));
  return options;
}

// The run of the controls: the arguments after the program's name, and the file names.
function planned_run() {
  const base = name_base(picture.name);
  // A browser-decoded picture reaches the converter as the BMP file the page made of it.
  let infile = picture.bmp ? base + '.page.bmp' : picture.name;
  if (infile.startsWith('-'))
    infile = './' + infile;
  const source = base + '.asm';
  const preview = base + '_preview.pcx';
  return {args: [infile, source, ...control_options(), '-v' + preview], source, preview};
}

// The controls that mean nothing in the present state are disabled.
function update_controls() {
  element('rows').disabled = element('fit').value === '';
  element('level').disabled = element('level-mode').value !== 'fixed';
  element('level-shown').value = element('level').value;
  const by_colour = element('background-mode').value === 'colour';
  element('background-colour').disabled = !by_colour;
  element('tolerance').disabled = !by_colour;
}

// Starts a run for the controls as they are, or marks one wanted after the run under way.
function convert() {
  if (!picture || !picture.ready)
    return;
  if (running) {
    wanted = true;
    return;
  }
  running = true;
  wanted = false;
  const run = planned_run();
  shown = {run, id: next_id++};
  worker.postMessage({kind: 'run', id: shown.id, args: run.args, source: run.source, preview: run.preview});
}

function changed() {
  changed_at = performance.now();
  update_controls();
  convert();
}

// Draws the preview picture of the run with args on both canvases.
function draw_preview(picture_shown, args) {
  const exact = element('preview-exact');
  const aspect = element('preview-aspect');
  for (const canvas of [exact, aspect]) {
    canvas.width = picture_shown.width;
    canvas.height = picture_shown.height;
    canvas.getContext('2d').putImageData(new ImageData(picture_shown.rgba, picture_shown.width, picture_shown.height), 0, 0);
  }
  exact.style.width = picture_shown.width + 'px';
  exact.style.height = picture_shown.height + 'px';
  // The console the run's colour table names (the last -t, as the program takes it).
  const console_kind = args.filter(arg => arg.startsWith('-t')).pop() === '-t2' ? 'pal' : 'ntsc';
  const across = clock_aspect[console_kind] * aspect_scale;
  aspect.style.width = (picture_shown.width * across).toFixed(1) + 'px';
  aspect.style.height = picture_shown.height * aspect_scale + 'px';
  element('aspect-caption').textContent = 'At the console\'s pixel aspect (' + console_kind.toUpperCase() +
      ': a colour clock ' + clock_aspect[console_kind].toFixed(3) + ' times as wide as a scanline is high)';
}

// The cartridge of what is shown: the same run with -x, its image downloaded. The run of the
// controls goes on by itself; this one only answers the button.
function download_cartridge() {
  if (!shown || !shown.run || !picture || !picture.ready)
    return;
  const cartridge = name_base(picture.name) + '.bin';
  cartridge_request = {id: next_id++, name: cartridge};
  worker.postMessage({kind: 'run', id: cartridge_request.id, args: [...shown.run.args, '-x' + cartridge],
                      source: shown.run.source, preview: shown.run.preview, cartridge});
}

function cartridge_made(message) {
  const request = cartridge_request;
  cartridge_request = null;
  if (message.cartridge) {
    element('status').textContent = 'Cartridge ' + request.name + ' made: run it with mame a2600 -cart ' + request.name;
    download(message.cartridge, request.name, 'application/octet-stream');
  } else {
    element('status').textContent = 'No cartridge: ' + message.output.split('\n').filter(line => line).slice(-1)[0];
  }
}

function ran(message) {
  if (cartridge_request && message.id === cartridge_request.id) {
    cartridge_made(message);
    return;
  }
  running = false;
  // The run of a picture opened since is not shown: the new picture's run follows.
  if (shown === null || message.id !== shown.id) {
    if (wanted)
      convert();
    return;
  }
  const run = shown.run;
  shown.status = message.status;
  shown.source = message.source;
  shown.preview = message.preview;
  shown.picture = message.shown;
  element('messages').textContent = message.output;
  element('status').textContent = message.status === 0
      ? 'Converted in ' + message.milliseconds.toFixed(0) + ' ms.'
      : 'tarnov ended with status ' + message.status + ': see its messages.';
  element('command').value = ['tarnov', ...run.args].map(shell_word).join(' ');
  element('command-note').textContent = picture.bmp
      ? 'The browser decoded ' + picture.name + ': the command line reads the BMP file the page made of it (download it below).'
      : '';
  element('download-source').disabled = !message.source;
  element('download-cartridge').disabled = message.status !== 0;
  element('download-preview').disabled = !message.preview;
  element('download-preview-png').disabled = !message.shown;
  if (message.shown)
    draw_preview(message.shown, run.args);
  // A run without a preview leaves the last one greyed out: it no longer shows the controls.
  element('previews').classList.toggle('stale', !message.shown);
  document.dispatchEvent(new CustomEvent('tarnov-ran', {detail: {status: message.status,
      milliseconds: performance.now() - changed_at, run: message.milliseconds}}));
  if (wanted)
    convert();
}

// The runs of tarnov.run under way: id -> {resolve, reject}.
const calls = new Map();

// tarnov.run(name, bytes, args) runs the converter in the page's worker as the page's own
// runs do: bytes (a Uint8Array or ArrayBuffer) written under name in a fresh working folder,
// args the arguments after the program's name (infile, outfile, options). As for an opened
// file, a file the converter does not read in this build (PNG, JPEG, GIF, WebP: no libpng,
// libjpeg, giflib, libwebp here) is decoded by the browser and given to it as a BMP file under
// that same name. Resolves to {status, text, errors, files}: the exit status, what the program
// wrote to standard output and to standard error, and every file it wrote ({name: Uint8Array}).
window.tarnov = {
  run(name, bytes, args) {
    const id = next_id++;
    const copy = new Uint8Array(bytes).slice().buffer;
    return new Promise((resolve, reject) => {
      calls.set(id, {resolve, reject});
      worker.postMessage({kind: 'call', id, name: String(name), bytes: copy, args: args.map(String)}, [copy]);
    });
  },
};

function called(data) {
  const call = calls.get(data.id);
  calls.delete(data.id);
  if (data.kind === 'called')
    call.resolve({status: data.status, text: data.text, errors: data.errors, files: data.files});
  else
    call.reject(new Error(data.message));
}

worker.onmessage = ({data}) => {
  if (data.kind === 'opened') {
    if (data.id !== picture.id)
      return;  // a file opened before the one now open
    picture.bmp = data.converted ? new Uint8Array(data.bmp) : null;
    picture.ready = true;
    element('download-picture').hidden = !picture.bmp;
    // A picture drawn for the playfield converts as it is; any other is fitted to 40.
    if (data.size)
      element('fit').value = data.size.width === 20 || data.size.width === 40 ? '' : '40';
    element('picture-name').textContent = picture.name + (data.size ? ' (' + data.size.width + ' × ' + data.size.height + ')' : '');
    changed();
  } else if (data.kind === 'ran') {
    ran(data);
  } else if (data.kind === 'called' || (data.kind === 'failed' && data.of === 'call')) {
    called(data);
  } else if (data.kind === 'failed') {
    element('status').textContent = 'The converter could not run: ' + data.message;
    if (data.of === 'run') {
      running = false;
      if (wanted)
        convert();
    }
  }
};

async function open_file(file) {
  picture = {name: file.name, bmp: null, id: next_id++};
  shown = null;
  const opening = picture;
  const bytes = await file.arrayBuffer();
  if (opening !== picture)
    return;
  element('picture-name').textContent = file.name + ': reading…';
  worker.postMessage({kind: 'open', id: opening.id, name: file.name, bytes}, [bytes]);
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

element('file').addEventListener('change', () => {
  if (element('file').files.length > 0)
    open_file(element('file').files[0]);
});
const drop_zone = element('drop-zone');
drop_zone.addEventListener('dragover', event => {
  event.preventDefault();
  drop_zone.classList.add('dragging');
});
drop_zone.addEventListener('dragleave', () => drop_zone.classList.remove('dragging'));
drop_zone.addEventListener('drop', event => {
  event.preventDefault();
  drop_zone.classList.remove('dragging');
  if (event.dataTransfer.files.length > 0)
    open_file(event.dataTransfer.files[0]);
});
// Every control tells its change by an input event (checkboxes and lists too).
for (const control of element('options').elements)
  control.addEventListener('input', changed);
element('options').addEventListener('submit', event => event.preventDefault());
element('copy-command').addEventListener('click', () => {
  element('command').select();
  // The clipboard interface exists in secure contexts only (https, localhost); elsewhere the
  // selected text is copied the old way.
  if (navigator.clipboard)
    navigator.clipboard.writeText(element('command').value).catch(() => document.execCommand('copy'));
  else
    document.execCommand('copy');
});
element('download-cartridge').addEventListener('click', download_cartridge);
element('download-source').addEventListener('click', () => download(shown.source, shown.run.source, 'text/plain'));
element('download-preview').addEventListener('click', () => download(shown.preview, shown.run.preview, 'image/x-pcx'));
// The preview shown, as a PNG file the page encodes: the pixels -v<name>.png writes.
element('download-preview-png').addEventListener('click', () => download(
    png_from_rgba(shown.picture.width, shown.picture.height, shown.picture.rgba),
    shown.run.preview.replace(/\.pcx$/, '.png'), 'image/png'));
element('download-picture').addEventListener('click', () => download(picture.bmp, shown.run.args[0].replace(/^\.\//, ''), 'image/bmp'));
update_controls();
