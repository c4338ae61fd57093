// The converter's worker: holds the opened picture, runs tarnov's own main on it with the
// command line's arguments (a fresh WebAssembly instance a run, as a process is a fresh
// program) in emscripten's in-memory file system, and sends back its files and messages.
'use strict';
importScripts('picture_files.js', 'tarnov.js');

// The compiled converter, made once; every run instantiates it anew. A host that serves .wasm
// without its type still works through the slower path.
const compiled = fetch('tarnov.wasm').then(response => {
  if (!response.ok)
    throw new Error('tarnov.wasm: ' + response.status + ' ' + response.statusText);
  return WebAssembly.compileStreaming(response.clone()).catch(() => response.arrayBuffer().then(WebAssembly.compile));
});

// The picture as the converter gets it: {name, bytes}.
let picture = null;

// Decodes a file the converter does not read itself in this build (PNG, JPEG, GIF, WebP...)
// to RGBA as the file holds it: no colour management, alpha not premultiplied, the EXIF
// orientation applied as the command line does. Returns {width, height, rgba}.
async function browser_decode(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none', imageOrientation: 'from-image'});
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  bitmap.close();
  return {width: canvas.width, height: canvas.height, rgba: data};
}

// Takes a file: PCX and BMP as they are, anything else as a BMP of what the browser decodes
// (a file the browser cannot decode goes as it is, and the converter says what it is).
async function open_picture(name, bytes) {
  if (converter_reads(bytes)) {
    picture = {name, bytes};
    return {converted: false, size: header_size(bytes)};
  }
  let decoded;
  try {
    decoded = await browser_decode(bytes);
  } catch (failure) {
    picture = {name, bytes};
    return {converted: false, size: null};
  }
  picture = {name, bytes: bmp_from_rgba(decoded.width, decoded.height, decoded.rgba)};
  return {converted: true, size: {width: decoded.width, height: decoded.height},
          bmp: picture.bytes.slice().buffer};
}

// Runs tarnov with args (infile and outfile first, the names of picture and source), the
// preview named by preview and, when asked, the cartridge (-x) named by cartridge. Returns the
// exit status, the lines printed and the files made.
async function run_converter(args, source, preview, cartridge) {
  const module = await compiled;
  const lines = [];
  const instance = await create_tarnov({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then(made => done(made));
      return {};
    },
    thisProgram: 'tarnov',
    print: line => lines.push(line),
    printErr: line => lines.push(line),
    quit(status, thrown) { throw thrown; },
  });
  const fs = instance.FS;
  fs.mkdir('/work');
  fs.chdir('/work');
  fs.writeFile(args[0], picture.bytes);
  const status = instance.callMain(args);
  // The program makes its files with the permissions of an umask the file system keeps to.
  fs.ignorePermissions = true;
  const read = name => { try { return fs.readFile(name); } catch (missing) { return null; } };
  return {status, output: lines.join('\n'), source: read(source), preview: read(preview),
          cartridge: cartridge ? read(cartridge) : null};
}

// One message at a time, in the order they came: an open never overtakes a run, nor the other way.
async function handle(data) {
  try {
    if (data.kind === 'open') {
      const opened = await open_picture(data.name, new Uint8Array(data.bytes));
      postMessage({kind: 'opened', id: data.id, ...opened}, opened.bmp ? [opened.bmp] : []);
    } else if (data.kind === 'run') {
      const started = performance.now();
      const ran = await run_converter(data.args, data.source, data.preview, data.cartridge);
      const picture_shown = ran.preview ? pcx_to_rgba(ran.preview) : null;
      const transfer = [ran.source, ran.preview, ran.cartridge].filter(file => file).map(file => file.buffer);
      if (picture_shown)
        transfer.push(picture_shown.rgba.buffer);
      postMessage({kind: 'ran', id: data.id, status: ran.status, output: ran.output, source: ran.source,
                   preview: ran.preview, cartridge: ran.cartridge, shown: picture_shown,
                   milliseconds: performance.now() - started},
                  transfer);
    }
  } catch (failure) {
    postMessage({kind: 'failed', of: data.kind, id: data.id, message: String(failure && failure.message || failure)});
  }
}

let handled = Promise.resolve();
onmessage = ({data}) => {
  handled = handled.then(() => handle(data));
};
