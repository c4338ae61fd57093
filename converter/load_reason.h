// The line after "Error loading picture file" where no decoder gave one, and after "Couldn't
// open output file": one sentence each, ending in "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tool/picture/pcx/pcx_reader.h"

// The system's text for an error number, as a sentence of its own.
std::string system_sentence(int error_number);

// For a file of count first bytes that no decoder knows: the reason naming what it holds
// (empty, or a picture of another format), or "" when the bytes may begin a PCX file.
std::string not_a_picture_reason(const std::uint8_t* head, std::size_t count);

// A file that begins as a PCX file but holds fewer bytes than its header.
std::string pcx_short_reason(std::size_t count);

// The reason for a code of the PCX reader or the toolkit, header the last PCX header read;
// regular: the file is a regular file (else a pipe or device).
std::string reader_reason(int code, const pcx_header_record& header, bool regular);

// The reason line of an output file that did not open: the system's text for the error number
// of the failed open, as a sentence.
std::string output_open_reason(int error_number);
