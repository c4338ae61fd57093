// Token readers: bracketed characters, string tokens, number tokens, numbers of one line.
#include "tool/parse/lexer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "tool/core/error_codes.h"
#include "tool/parse/char_classes.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/parser_state.h"

namespace {

// Ends a read and keeps the token. The result goes to the caller and into parse_error alike, so
// the two agree.
int finish(int result)
{
    parse_error = result;
    return result;
}

// Ends a read without a token: the text is emptied, so a caller that looks at the length finds 0.
int nothing(token_text& token, int result)
{
    token.clear();
    parse_error = result;
    return result;
}

int out_of_memory(token_text& token)
{
    return nothing(token, GENERIC_MEMORY_NOT_AVAILABLE);
}

// Skips a comment to its line end and counts the line; returns skip_line's result.
int skip_comment(parse_stream* stream)
{
    // The line is counted even when the comment ends with the file instead of a line feed.
    const int result = skip_line(stream);
    ++parse_line;
    parse_column = 0;
    return result;
}

// Bytes a string token takes one after another with nothing else to decide: everything but
// the classes below, outside a string and inside one.
constexpr std::uint32_t word_stops =
    DELIMITER | WORD_SEPERATOR | COMMENT | LINE_SEPERATOR | CHAR_BRACKET | STRING_BRACKET | INVOKE_RAW;
// Inside a string, separators, comment signs and character brackets are ordinary text.
// LINE_CONTINUE is no stop either, since ^ has a meaning there only after an escape.
constexpr std::uint32_t string_stops = LINE_SEPERATOR | STRING_BRACKET | INVOKE_RAW;
// Bytes skipped before a token starts outside a string.
constexpr std::uint32_t leading_skips = DELIMITER | WORD_SEPERATOR;

// take_plain_run skips leading separators by this one test. A byte that was also a comment sign or
// line end would be lost without its handling, so the build fails if the class table ever allows
// one.
constexpr bool leading_skips_are_nothing_else()
{
    for (unsigned c = 0; c < 256; ++c)
        if ((char_classes[c] & leading_skips) != 0 &&
            (char_classes[c] & (word_stops & ~leading_skips)) != 0)
            return false;
    return true;
}
static_assert(leading_skips_are_nothing_else(),
              "a skipped separator is never also a comment, line end, bracket or escape");

// Takes the bytes read_string_token would take one at a time without a decision: the
// separators before a token (outside a string) and then a run of plain bytes, counted as
// columns like single reads. Where the token's storage cannot grow, the run stops at the byte
// that does not fit, so the single read reports the lack of memory.
void take_plain_run(parse_stream* stream, token_text& token, bool in_string)
{
    const std::uint8_t* data = stream->data;
    const std::uint32_t size = stream->size;
    const std::uint32_t from = stream->position;
    std::uint32_t at = from;
    if (!in_string && token.length() == 0)
        while (at < size && char_is(data[at], leading_skips))
            ++at;
    const std::uint32_t start = at;
    const std::uint32_t stops = in_string ? string_stops : word_stops;
    while (at < size && !char_is(data[at], stops))
        ++at;
    std::size_t run = at - start;
    if (run > token.room() && !token.reserve(run))
        run = token.room();
    token.append_fitting(data + start, run);
    stream->position = start + static_cast<std::uint32_t>(run);
    // Skipped separators count as columns too. For "  ab," at position 0, start is 2, run is 2,
    // and both position and column advance by 4; the comma is left for the single read that ends
    // the token.
    parse_column += static_cast<std::int32_t>(stream->position - from);
}

}  // namespace

token_text::~token_text()
{
    if (data_ != local_)
        std::free(data_);
}

// Triples the capacity until length_ + n is strictly below it, so one byte beyond the text stays
// free. With length 10, capacity 12 and n 25, 35 is not below 12 but is below 36, so 36 is
// allocated.
bool token_text::grow(std::size_t n)
{
    std::size_t wanted = capacity_;
    while (length_ + n >= wanted) {
        // Tripling a larger value would wrap around to a small capacity and the copy would then
        // overrun the block.
        if (wanted > std::numeric_limits<std::size_t>::max() / 3)
            return false;
        wanted *= 3;
    }
    // local_ is part of the object and cannot go to realloc, so the first growth copies the text
    // by hand.
    if (data_ == local_) {
        auto* heap = static_cast<char*>(std::malloc(wanted));
        if (heap == nullptr)
            return false;
        std::memcpy(heap, local_, length_);
        data_ = heap;
    } else {
        // A failed realloc leaves the old block valid. data_ and capacity_ are unchanged then, and
        // the text collected so far survives.
        auto* grown = static_cast<char*>(std::realloc(data_, wanted));
        if (grown == nullptr)
            return false;
        data_ = grown;
    }
    capacity_ = wanted;
    return true;
}

// Does not check the room: the caller must have limited n to what fits, as take_plain_run does.
void token_text::append_fitting(const unsigned char* bytes, std::size_t n)
{
    if (n == 0)
        return;
    std::memcpy(data_ + length_, bytes, n);
    length_ += n;
}

// Returns a NUL-terminated block that the caller releases with std::free, or null when memory is
// short.
char* token_text::copy() const
{
    auto* block = static_cast<char*>(std::malloc(length_ + 1));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, data_, length_);
    block[length_] = '\0';
    return block;
}

// Delivers one character from a plain, an escaped or a bracketed form: A, \A and 'A' all give A,
// the second with PARSE_RAW_CHAR. Within a string the bracket is an ordinary character, while the
// escape still works.
bracketed_char read_bracketed_char(parse_stream* stream, bool in_string)
{
    bracketed_char out;
    unsigned char c = 0;
    if (read_char(stream, c) != 0) {
        out.status = PARSE_FILE_END;
        return out;
    }
    bool bracketed = false;
    if (!in_string) {
        // An empty pair is dropped with a warning and the byte behind it is tested afresh, so ''A
        // gives A without expecting a closing bracket.
        while (char_is(c, CHAR_BRACKET)) {
            unsigned char c2 = 0;
            if (read_char(stream, c2) != 0) {
                parse_warning("Type of last Byte is CHAR_BRACKET", 1);
                out.status = PARSE_FILE_END;
                return out;
            }
            if (char_is(c2, CHAR_BRACKET)) {
                parse_warning("Empty CHAR_BRACKET", 1);
                if (read_char(stream, c) != 0) {
                    out.status = PARSE_FILE_END;
                    return out;
                }
                continue;
            }
            c = c2;
            bracketed = true;
            break;
        }
    }
    int status = 0;
    if (char_is(c, INVOKE_RAW)) {
        if (read_char(stream, c) != 0) {
            parse_warning("Type of last Byte is INVOKE_RAW", 1);
            out.status = PARSE_FILE_END;
            return out;
        }
        // Tells the token reader to ignore the class of this byte, so that an escaped # does not
        // start a comment.
        status = PARSE_RAW_CHAR;
    }
    if (bracketed) {
        unsigned char closing = 0;
        if (read_char(stream, closing) != 0) {
            parse_warning("End of File! CHAR_BRACKET type not closed!", 1);
            status = PARSE_FILE_END;
        } else if (!char_is(closing, CHAR_BRACKET)) {
            parse_warning("CHAR_BRACKET not closed!", 1);
            // The byte found in place of the closing bracket goes back, so 'AB gives A and B is
            // read next.
            stream_unread(stream, 1);
        }
    }
    // Set even when the file ended before the closing bracket. Callers must therefore test
    // delivered, not status, to learn whether there is a character.
    out.delivered = true;
    out.c = c;
    out.status = status;
    return out;
}

// A quoted token keeps its string brackets: "abc" is stored with 5 characters. PARSE_FILE_END can
// come with a token, when the file ends right behind it, so callers have to look at the length as
// well as the result.
int read_string_token_into(parse_stream* stream, token_text& token)
{
    token.clear();
    bool in_string = false;
    for (;;) {
        if (stream != nullptr)
            take_plain_run(stream, token, in_string);
        bracketed_char next;
        if (stream != nullptr && stream->position < stream->size &&
            !char_is(stream->data[stream->position], CHAR_BRACKET | INVOKE_RAW)) {
            // Neither a bracket nor an escape: the byte is delivered as it is.
            (void)read_char(stream, next.c);
            next.delivered = true;
        } else {
            next = read_bracketed_char(stream, in_string);
        }
        if (!next.delivered) {
            if (token.length() > 0)
                return finish(PARSE_FILE_END);
            return nothing(token, PARSE_FILE_END);
        }
        const unsigned char c = next.c;
        const bool raw = next.status == PARSE_RAW_CHAR;
        // Escaped bytes pass by all the class tests and are stored, which is how a space or # gets
        // into an unquoted token.
        if (!raw) {
            // A comment behind a token ends it, and the rest of that line is dropped. Before a
            // token, the search goes on in the next line.
            if (!in_string && char_is(c, COMMENT)) {
                const int skipped = skip_comment(stream);
                if (token.length() > 0)
                    return finish(0);
                if (skipped == PARSE_FILE_END)
                    return nothing(token, PARSE_FILE_END);
                continue;
            }
            // Line ends before a token are skipped, so it may start lines further down. An open
            // string has at least its opening bracket stored, so it ends here and is returned
            // without a closing one.
            if (char_is(c, LINE_SEPERATOR)) {
                if (in_string)
                    parse_warning("STRING_BRACKET and LINE_SEPERATOR encountered -> closed.", 1);
                if (token.length() > 0)
                    return finish(0);
                continue;
            }
            if (!in_string && char_is(c, DELIMITER | WORD_SEPERATOR)) {
                if (token.length() > 0)
                    return finish(0);
                continue;
            }
        } else if (in_string && char_is(c, LINE_CONTINUE)) {
            // An escaped ^ in a string continues it on the next line; the rest of this line is dropped.
            const int skipped = skip_comment(stream);
            if (skipped == PARSE_FILE_END)
                return finish(PARSE_FILE_END);
            continue;
        }
        if (!token.append(c))
            return out_of_memory(token);
        // Tested after the append, so the brackets are part of the token. Length 1 means the
        // bracket is the first character and opens a string; an escaped bracket neither opens nor
        // closes one.
        if (!raw && char_is(c, STRING_BRACKET)) {
            if (!in_string) {
                if (token.length() == 1) {
                    in_string = true;
                } else {
                    parse_warning("STRING_BRACKET in string -> String closed, BRACKET ignored.", 1);
                    return finish(0);
                }
            } else {
                // The two characters are the opening and the closing bracket. The token is still
                // returned, so an empty string differs from no token.
                if (token.length() == 2)
                    parse_warning("Two STRING_BRACKET's in a row -> empty string stored!", 1);
                return finish(0);
            }
        }
    }
}

namespace {

// The token of an into-reader as a new block of its own.
token_result as_block(token_text& token, int result)
{
    token_result out;
    out.result = result;
    // An empty token gets no block, and the reader's result is passed on as it is.
    if (token.length() == 0)
        return out;
    out.token = token.copy();
    if (out.token == nullptr) {
        out.result = GENERIC_MEMORY_NOT_AVAILABLE;
        parse_error = GENERIC_MEMORY_NOT_AVAILABLE;
        return out;
    }
    // Handed over separately because an escaped NUL byte can be part of the text, where strlen
    // would stop early.
    out.length = token.length();
    return out;
}

}  // namespace

token_result read_string_token(parse_stream* stream)
{
    token_text token;
    const int result = read_string_token_into(stream, token);
    return as_block(token, result);
}

// Skips everything without the NUMBER class, line ends included, then collects bytes as long as
// they have it. $1F and 0x1F are one token each, because $, x and the hexadecimal letters carry
// the class.
int read_number_token_into(parse_stream* stream, token_text& token)
{
    token.clear();
    for (;;) {
        unsigned char c = 0;
        if (read_char(stream, c) != 0) {
            if (token.length() > 0)
                return finish(PARSE_FILE_END);
            return nothing(token, PARSE_FILE_END);
        }
        // Comments are skipped whole, so digits inside them are not taken for numbers.
        if (char_is(c, COMMENT)) {
            const int skipped = skip_comment(stream);
            if (token.length() > 0)
                return finish(0);
            if (skipped == PARSE_FILE_END)
                return nothing(token, PARSE_FILE_END);
            continue;
        }
        if (char_is(c, NUMBER)) {
            if (!token.append(c))
                return out_of_memory(token);
            continue;
        }
        // The byte that ends the number is consumed with it: "12,34" gives 12 and then 34, and the
        // comma is gone.
        if (token.length() > 0)
            return finish(0);
    }
}

token_result read_number_token(parse_stream* stream)
{
    token_text token;
    const int result = read_number_token_into(stream, token);
    return as_block(token, result);
}

// Works like read_number_token_into but does not look beyond the current line. The outcome tells
// whether a number was found and whether the line ended with it, which the caller could not see
// otherwise, as the line end is consumed.
line_number_result read_line_number_into(parse_stream* stream, token_text& token)
{
    token.clear();
    line_number_result out;
    auto complete = [&](line_number_outcome outcome, int result) {
        out.outcome = outcome;
        out.result = result;
        parse_error = result;
        return out;
    };
    for (;;) {
        unsigned char c = 0;
        if (read_char(stream, c) != 0) {
            if (token.length() > 0)
                return complete(line_number_outcome::last, PARSE_FILE_END);
            return complete(line_number_outcome::none, PARSE_FILE_END);
        }
        if (char_is(c, LINE_SEPERATOR)) {
            if (token.length() > 0)
                return complete(line_number_outcome::last, 0);
            return complete(line_number_outcome::none, 0);
        }
        if (char_is(c, COMMENT)) {
            const int skipped = skip_comment(stream);
            if (token.length() > 0)
                return complete(line_number_outcome::last, 0);
            // Without a number, the end of the file met in the comment is passed on. With one, it
            // is left for the next call to find.
            return complete(line_number_outcome::none, skipped);
        }
        if (char_is(c, NUMBER)) {
            if (!token.append(c)) {
                // Clears the digits collected so far, so a cut-off number cannot be taken for a
                // whole one.
                token.clear();
                return complete(line_number_outcome::none, GENERIC_MEMORY_NOT_AVAILABLE);
            }
            continue;
        }
        if (token.length() > 0)
            return complete(line_number_outcome::more, 0);
    }
}

line_number_result read_line_number(parse_stream* stream)
{
    token_text token;
    line_number_result out = read_line_number_into(stream, token);
    if (out.outcome != line_number_outcome::none) {
        out.token = token.copy();
        // The number has already been consumed from the stream, so after a failed copy it is lost
        // and reported as none.
        if (out.token == nullptr) {
            out.outcome = line_number_outcome::none;
            out.result = GENERIC_MEMORY_NOT_AVAILABLE;
            parse_error = GENERIC_MEMORY_NOT_AVAILABLE;
        }
    }
    return out;
}

// Changes the text in place, so it must be writable and end with a NUL. An empty text is left as
// it is and counts as success.
int uppercase_key(char* text)
{
    if (text == nullptr) {
        parse_error = PARSE_PARSE_ERROR;
        return PARSE_PARSE_ERROR;
    }
    // Goes through unsigned char so that letters from 0x80 up are passed on as 128 to 255, not as
    // negative values where char is signed.
    for (char* p = text; *p != '\0'; ++p)
        *p = static_cast<char>(uppercase_key_char(static_cast<unsigned char>(*p)));
    parse_error = 0;
    return 0;
}
