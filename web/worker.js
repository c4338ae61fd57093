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

// A file as the converter is given it: PCX and BMP as they are, anything else as a BMP of
// what the browser decodes (a file the browser cannot decode goes as it is, and the converter
// says what it is). Returns {bytes, converted, size}.
async function taken_picture(bytes) {
  if (converter_reads(bytes))
    return {bytes, converted: false, size: header_size(bytes)};
  let decoded;
  try {
    decoded = await browser_decode(bytes);
  } catch (failure) {
    return {bytes, converted: false, size: null};
  }
  return {bytes: bmp_from_rgba(decoded.width, decoded.height, decoded.rgba), converted: true,
          size: {width: decoded.width, height: decoded.height}};
}

// Takes an opened file; returns what the page is told of it (the BMP file made of it, if any).
async function open_picture(name, bytes) {
  const taken = await taken_picture(bytes);
  picture = {name, bytes: taken.bytes};
  return {converted: taken.converted, size: taken.size, bmp: taken.converted ? taken.bytes.slice().buffer : undefined};
}

// Runs tarnov with args (the arguments after the program's name) in a fresh instance whose
// working folder holds the files given ({name: bytes}). Returns the exit status, the bytes
// it wrote to standard output (text) and to standard error (errors), both as they came
// (output, as a console shows them), and every file in the folder afterwards but those given
// that it left alone ({name: Uint8Array}).
async function run_converter(args, given) {
  const module = await compiled;
  const stdout = [], stderr = [], both = [];
  // A byte at a time, as the program wrote them: a last line without its end stays so.
  const stream = (bytes) => code => {
    if (code !== null) {
      bytes.push(code);
      both.push(code);
    }
  };
  const instance = await create_tarnov({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then(made => done(made));
      return {};
    },
    preRun: [made => made.FS.init(null, stream(stdout), stream(stderr))],
    thisProgram: 'tarnov',
    quit(status, thrown) { throw thrown; },
  });
  const fs = instance.FS;
  fs.mkdir('/work');
  fs.chdir('/work');
  // The files given are dated 1970: a file the program writes gets the time of its writing.
  for (const [name, bytes] of Object.entries(given)) {
    fs.writeFile(name, bytes);
    fs.utime(name, 0, 0);
  }
  const status = instance.callMain(args);
  // The program makes its files with the permissions of an umask the file system keeps to.
  fs.ignorePermissions = true;
  const files = {};
  const gather = (folder, prefix) => {
    for (const name of fs.readdir(folder)) {
      if (name === '.' || name === '..')
        continue;
      const path = folder + '/' + name;
      const mode = fs.stat(path).mode;
      if (fs.isDir(mode)) {
        gather(path, prefix + name + '/');
      } else if (fs.isFile(mode) && !(prefix + name in given && fs.stat(path).mtime.getTime() === 0)) {
        files[prefix + name] = fs.readFile(path);
      }
    }
  };
  gather('/work', '');
  const text = bytes => new TextDecoder().decode(new Uint8Array(bytes));
  return {status, text: text(stdout), errors: text(stderr), output: text(both), files};
}

// One message at a time, in the order they came: an open never overtakes a run, nor the other way.
async function handle(data) {
  try {
    if (data.kind === 'open') {
      const opened = await open_picture(data.name, new Uint8Array(data.bytes));
      postMessage({kind: 'opened', id: data.id, ...opened}, opened.bmp ? [opened.bmp] : []);
    } else if (data.kind === 'run') {
      const started = performance.now();
      const ran = await run_converter(data.args, {[data.args[0]]: picture.bytes});
      const read = name => ran.files[name] || null;
      const made = {source: read(data.source), preview: read(data.preview),
                    cartridge: data.cartridge ? read(data.cartridge) : null};
      const picture_shown = made.preview ? pcx_to_rgba(made.preview) : null;
      const transfer = [made.source, made.preview, made.cartridge].filter(file => file).map(file => file.buffer);
      if (picture_shown)
        transfer.push(picture_shown.rgba.buffer);
      postMessage({kind: 'ran', id: data.id, status: ran.status, output: ran.output, ...made, shown: picture_shown,
                   milliseconds: performance.now() - started},
                  transfer);
    } else if (data.kind === 'call') {
      // tarnov.run of the page: the picture is taken as an opened one is (a file the converter
      // does not read in this build becomes the BMP file of what the browser decodes) and
      // written under the name given.
      const opened = await taken_picture(new Uint8Array(data.bytes));
      const ran = await run_converter(data.args, {[data.name]: opened.bytes});
      postMessage({kind: 'called', id: data.id, status: ran.status, text: ran.text, errors: ran.errors,
                   files: ran.files}, Object.values(ran.files).map(file => file.buffer));
    }
  } catch (failure) {
    postMessage({kind: 'failed', of: data.kind, id: data.id, message: String(failure && failure.message || failure)});
  }
}

let handled = Promise.resolve();
onmessage = ({data}) => {
  handled = handled.then(() => handle(data));
};
