// The PCX kinds the reader's row interface (pcx_open) refuses, decoded whole into a
// decoded_picture:
//
// | bits per pixel | planes | picture                       | indices                       |
// |----------------|--------|-------------------------------|-------------------------------|
// | 1              | 1      | two colours (monochrome)      | 0 ... 1, header palette       |
// | 2, 4           | 1      | 4 or 16 colours, packed       | 0 ... 3 or 0 ... 15, header   |
// | 1              | 2, 3   | 4 or 8 colours in bit planes  | plane p adds 2^p, header      |
// | 8              | 3      | 24-bit: red, green, blue      | colours numbered              |
// | 8              | 4      | 32-bit: red, green, blue, alpha | colours numbered            |
//
// Packed pixels lie most significant bits first. The header palette (16 triples) is scaled to
// 6 bits as the reader scales it; a monochrome header that gives both entries the same colour
// (writers that leave it empty) stands for black and white. 24- and 32-bit pictures keep every
// pixel's colour (rgba) and get their colours numbered as truecolour PNG pictures do (the
// border's most frequent colour 0, then in order of first appearance; every fully transparent
// pixel one colour; more than 256 colours: too_many_colours, indices 0), with the colours
// themselves as palette. The data is run-length decoded as the reader decodes it: each row is planes x
// line_bytes bytes, a run never passes the end of its row, and bytes a truncated file no longer
// holds are 0. Bytes of a row beyond what line_bytes holds are 0 as well.
#pragma once

#include <cstdio>

#include "tool/picture/decoded/decoded_picture.h"

// Decodes a PCX picture of one of the kinds above. Returns 0; FILE_OPEN_ERROR;
// PCX_UNSUPPORTED_KIND for a file shorter than the header or of another kind (the two that
// pcx_open reads among them); PCX_LINE_TO_LONG for a width above 2045;
// GENERIC_MEMORY_NOT_AVAILABLE. A picture
// whose width or height is 0 or below, or that is taller than 2048 rows, keeps its size and
// holds no rows. On failure picture holds no rows.
[[nodiscard]] int pcx_decode_other_kinds(const char* name, decoded_picture& picture);
// The same from an open file at its start (the file stays open).
[[nodiscard]] int pcx_decode_other_kinds(std::FILE* file, decoded_picture& picture);
