// The key-file preprocessor: !define, !include, !text_include and !pure_text_include, expanded
// in repeated passes through the temporary files "parse.tm1" and "parse.tmp" of the current
// directory until a pass changes nothing.
#pragma once

struct parse_stream;

inline constexpr const char* PARSE_TEMP_INPUT = "parse.tm1";
inline constexpr const char* PARSE_TEMP_OUTPUT = "parse.tmp";

// Limits that keep self-referencing defines and self-including files from growing the text
// without end: at most this many passes, and at most this many bytes of text after a pass.
inline constexpr int PARSE_MAX_PASSES = 32;
inline constexpr long PARSE_MAX_TEXT_SIZE = 8L * 1024 * 1024;
// Every line is searched for every define, so their number is bounded too: key files use a few
// dozen, and a flood of them would make each pass cost defines x text.
inline constexpr int PARSE_MAX_DEFINES = 256;
// Each limit alone still lets passes x text x defines multiply into minutes, so the whole call
// has a work budget as well: every line piece read costs (defines + 1) x (its length + 1).
// A key file of 64 KB with 100 defines over three passes uses about 2 percent of it; one pass
// over 4 MB of text with all 256 defines still fits.
inline constexpr long long PARSE_MAX_WORK = 1LL << 30;

// Preprocesses file_name and stores the resulting text as a new stream (the caller frees it
// with parse_stream_free). Returns 0; FILE_OPEN_ERROR when the input or a temporary file cannot
// be opened or written; PARSE_DEFINE_ERROR for a !define without name or value or beyond PARSE_MAX_DEFINES; PARSE_PRE_PROCESS_ERROR
// for an empty result, a line grown past the line buffer, too many passes, too much text, the
// work budget used up or no place to store the stream;
// GENERIC_MEMORY_NOT_AVAILABLE; FILE_READ_ERROR when parse.tmp reads back short.
// parse_error = the result; parse_line and parse_column are 0 afterwards. The temporary files
// stay on disk. The temporary file lock is held while it works; a caller that goes on using or
// deleting the files holds it over the whole time (the table parse does).
[[nodiscard]] int preprocess(const char* file_name, parse_stream** stream);

// Deletes parse.tm1 and parse.tmp, each only if it exists.
void parse_delete_temp_files();
