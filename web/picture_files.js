// Picture files the page makes and reads without the converter: a BMP file from a picture the
// browser decoded, the size a PCX or BMP header states, the converter's PCX preview, and a
// PNG file of the preview shown.
'use strict';

// True when the bytes are a file the converter reads itself in the browser build: PCX (its
// toolkit's reader, indices kept) or BMP (its own reader).
function converter_reads(bytes) {
  return (bytes.length >= 128 && bytes[0] === 0x0a) || (bytes.length >= 2 && bytes[0] === 0x42 && bytes[1] === 0x4d);
}

// The width and height a PCX or BMP header states, or null when the header is too short.
function header_size(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes[0] === 0x0a && bytes.length >= 128)
    return {width: view.getUint16(8, true) - view.getUint16(4, true) + 1,
            height: view.getUint16(10, true) - view.getUint16(6, true) + 1};
  if (bytes.length >= 26 && view.getUint32(14, true) === 12)  // OS/2 core header: 16-bit sizes
    return {width: view.getUint16(18, true), height: view.getUint16(20, true)};
  if (bytes.length >= 26)
    return {width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true))};
  return null;
}

// A 32-bit top-down BMP file (V4 header, bit fields with an alpha mask) of width x height RGBA
// pixels, not premultiplied. BMP, not PCX: the converter reads a BMP's rows straight into the
// fit at any size, where a PCX picture has to lie on its 2045 x 2048 screen whole.
function bmp_from_rgba(width, height, rgba) {
  const header_bytes = 14 + 108;
  const pixel_bytes = width * height * 4;
  const file = new Uint8Array(header_bytes + pixel_bytes);
  const view = new DataView(file.buffer);
  file[0] = 0x42;  // "BM"
  file[1] = 0x4d;
  view.setUint32(2, file.length, true);
  view.setUint32(10, header_bytes, true);
  view.setUint32(14, 108, true);        // BITMAPV4HEADER
  view.setInt32(18, width, true);
  view.setInt32(22, -height, true);     // negative: the top row first
  view.setUint16(26, 1, true);          // planes
  view.setUint16(28, 32, true);         // bits per pixel
  view.setUint32(30, 3, true);          // BI_BITFIELDS
  view.setUint32(34, pixel_bytes, true);
  view.setInt32(38, 2835, true);        // 72 dots per inch, as pixels per metre
  view.setInt32(42, 2835, true);
  view.setUint32(54, 0x00ff0000, true); // red, green, blue and alpha masks: bytes B, G, R, A
  view.setUint32(58, 0x0000ff00, true);
  view.setUint32(62, 0x000000ff, true);
  view.setUint32(66, 0xff000000, true);
  view.setUint32(70, 0x73524742, true); // LCS_sRGB ("sRGB")
  for (let i = 0, o = header_bytes; i < pixel_bytes; i += 4, o += 4) {
    file[o] = rgba[i + 2];
    file[o + 1] = rgba[i + 1];
    file[o + 2] = rgba[i];
    file[o + 3] = rgba[i + 3];
  }
  return file;
}

// The picture of a 256-colour PCX file (8 bits, one plane, run-length encoded, its palette
// after the byte 12 at the end), as {width, height, rgba}; null for any other file.
function pcx_to_rgba(bytes) {
  if (bytes.length < 128 + 769 || bytes[0] !== 0x0a || bytes[2] !== 1 || bytes[3] !== 8 || bytes[65] !== 1)
    return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const width = view.getUint16(8, true) - view.getUint16(4, true) + 1;
  const height = view.getUint16(10, true) - view.getUint16(6, true) + 1;
  const line_bytes = view.getUint16(66, true);
  const palette_at = bytes.length - 768;
  if (width < 1 || height < 1 || line_bytes < width || bytes[palette_at - 1] !== 12)
    return null;
  const rgba = new Uint8ClampedArray(width * height * 4);
  const line = new Uint8Array(line_bytes);
  let at = 128;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < line_bytes;) {
      if (at >= palette_at)
        return null;
      let value = bytes[at++];
      let count = 1;
      if (value >= 0xc0) {
        count = value & 0x3f;
        if (at >= palette_at)
          return null;
        value = bytes[at++];
      }
      for (; count > 0 && x < line_bytes; --count)
        line[x++] = value;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      const p = palette_at + line[x] * 3;
      rgba[o] = bytes[p];
      rgba[o + 1] = bytes[p + 1];
      rgba[o + 2] = bytes[p + 2];
      rgba[o + 3] = 255;
    }
  }
  return {width, height, rgba};
}

// The CRC-32 of PNG chunks (polynomial 0xedb88320, reflected), a table of the 256 byte values.
const crc_table = Array.from({length: 256}, (unused, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

// The CRC-32 of bytes[from, to).
function crc32(bytes, from, to) {
  let c = 0xffffffff;
  for (let i = from; i < to; ++i)
    c = crc_table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A PNG file (8-bit RGB, no interlace) of width x height RGBA pixels, alpha left out: the
// preview is opaque. The image data is a zlib stream of stored deflate blocks (no compression:
// a preview is small, and the encoder stays a few lines), each row with filter 0.
function png_from_rgba(width, height, rgba) {
  const row_bytes = 1 + width * 3;
  const raw = new Uint8Array(row_bytes * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      const o = y * row_bytes + 1 + x * 3;
      raw[o] = rgba[i];
      raw[o + 1] = rgba[i + 1];
      raw[o + 2] = rgba[i + 2];
    }
  }
  const block = 65535;  // the most bytes a stored block holds
  const blocks = Math.max(1, Math.ceil(raw.length / block));
  const zlib = new Uint8Array(2 + blocks * 5 + raw.length + 4);
  zlib[0] = 0x78;  // deflate, 32 KB window
  zlib[1] = 0x01;  // no preset dictionary, fastest level; (0x78 << 8 | 0x01) % 31 == 0
  let at = 2;
  for (let b = 0; b < blocks; ++b) {
    const from = b * block;
    const length = Math.min(block, raw.length - from);
    zlib[at] = b === blocks - 1 ? 1 : 0;  // BFINAL on the last, BTYPE 00 (stored)
    zlib[at + 1] = length & 0xff;
    zlib[at + 2] = length >>> 8;
    zlib[at + 3] = ~length & 0xff;
    zlib[at + 4] = (~length >>> 8) & 0xff;
    zlib.set(raw.subarray(from, from + length), at + 5);
    at += 5 + length;
  }
  // Adler-32 of the raw data; 5552 bytes are the most before the sums must be reduced.
  let a = 1, s = 0;
  for (let i = 0; i < raw.length; i += 5552) {
    for (let j = i; j < Math.min(i + 5552, raw.length); ++j) {
      a += raw[j];
      s += a;
    }
    a %= 65521;
    s %= 65521;
  }
  new DataView(zlib.buffer).setUint32(at, ((s << 16) | a) >>> 0);

  const header = new Uint8Array(13);
  const header_view = new DataView(header.buffer);
  header_view.setUint32(0, width);
  header_view.setUint32(4, height);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // colour type: RGB
  const chunks = [['IHDR', header], ['IDAT', zlib], ['IEND', new Uint8Array(0)]];
  const file = new Uint8Array(8 + chunks.reduce((sum, [, data]) => sum + 12 + data.length, 0));
  file.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const view = new DataView(file.buffer);
  let o = 8;
  for (const [type, data] of chunks) {
    view.setUint32(o, data.length);
    for (let k = 0; k < 4; ++k)
      file[o + 4 + k] = type.charCodeAt(k);
    file.set(data, o + 8);
    view.setUint32(o + 8 + data.length, crc32(file, o + 4, o + 8 + data.length));
    o += 12 + data.length;
  }
  return file;
}

if (typeof module !== 'undefined')
  module.exports = {converter_reads, header_size, bmp_from_rgba, pcx_to_rgba, png_from_rgba};
