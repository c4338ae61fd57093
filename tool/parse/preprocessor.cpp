// The preprocessor: define substitution and the include directives, pass by pass.
#include "tool/parse/preprocessor.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"
#include "tool/file/file_exists.h"
#include "tool/file/read_stream.h"
#include "tool/file/stdio_blocks.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/temp_file_lock.h"

namespace {

// The streams of the preprocessor get buffers of their own (open_buffered).
using stream_buffer = char[4096];

file_handle open_buffered(const char* name, const char* mode, stream_buffer& buffer)
{
    return file_handle(::open_buffered(name, mode, buffer, sizeof buffer));
}

// A line is read in pieces of at most 1022 bytes plus its NUL; every edit keeps it below 1024.
constexpr std::size_t line_buffer_size = 1024;
constexpr std::size_t piece_max = line_buffer_size - 2;
// A fully escaped piece (every byte doubled) plus the markers written around it.
constexpr std::size_t escape_buffer_size = 2 * piece_max + 16;

struct define_entry {
    std::string name;
    std::string value;
};

// A failure that ends the run with its code.
struct pass_failure {
    int code;
};

// Reads the next piece of a line: bytes up to and including a line feed, at most piece_max.
// Returns its length, 0 at the end of the file. The piece is NUL-terminated.
std::size_t read_piece(std::FILE* file, char* buffer)
{
    const std::size_t length = read_line_piece(file, buffer, piece_max);
    buffer[length] = '\0';
    return length;
}

// Length of a piece without its line end; a line end is a line feed or carriage return and
// line feed, as a DOS text stream delivers it.
std::size_t content_length(std::string_view piece)
{
    std::size_t length = piece.size();
    if (length > 0 && piece[length - 1] == '\n') {
        --length;
        if (length > 0 && piece[length - 1] == '\r')
            --length;
    }
    return length;
}

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool write_bytes(std::FILE* file, const char* data, std::size_t length)
{
    return std::fwrite(data, 1, length, file) == length;
}

// Copies the rest of from into to and flushes it, so that a write the disk refused is known
// before the file is closed. Returns 0, FILE_READ_ERROR or FILE_OPEN_ERROR (a failed write).
int copy_file(std::FILE* from, std::FILE* to)
{
    // A regular file is copied up to the length it has now, which spares the reads that would
    // only find its end; anything else up to its end.
    long long left = regular_file_size(from);
    char block[8192];
    std::size_t got;
    while (left != 0) {
        const std::size_t wanted =
            left > 0 && left < static_cast<long long>(sizeof block) ? static_cast<std::size_t>(left) : sizeof block;
        got = std::fread(block, 1, wanted, from);
        if (got > 0 && !write_bytes(to, block, got))
            return FILE_OPEN_ERROR;
        if (got < wanted)
            break;
        if (left > 0)
            left -= static_cast<long long>(got);
    }
    if (std::ferror(from) != 0)
        return FILE_READ_ERROR;
    return std::fflush(to) == 0 ? 0 : FILE_OPEN_ERROR;
}

// Escapes a piece for a quoted string: backslash, slash and double quote get a backslash before
// them. Returns the escaped length; out must hold 2 * piece length bytes.
std::size_t escape_piece(std::string_view piece, char* out)
{
    std::size_t length = 0;
    for (const char c : piece) {
        if (c == '\\' || c == '/' || c == '"')
            out[length++] = '\\';
        out[length++] = c;
    }
    return length;
}

class pass_runner {
public:
    explicit pass_runner(std::vector<define_entry>& defines) : defines_(defines) {}

    // Runs one pass from input to output; returns whether anything changed.
    bool run(std::FILE* input, std::FILE* output)
    {
        output_ = output;
        written_ = 0;
        changed_ = false;
        parse_line = 0;
        parse_column = 0;
        char line[line_buffer_size];
        std::size_t length;
        while ((length = read_piece(input, line)) > 0) {
            ++parse_line;
            charge(length);
            process_line(line, length);
        }
        if (std::ferror(input) != 0)
            throw pass_failure{FILE_READ_ERROR};
        return changed_;
    }

private:
    // Counts the work of one line piece against the budget of the whole call.
    void charge(std::size_t length)
    {
        work_ += static_cast<long long>(defines_.size() + 1) * static_cast<long long>(length + 1);
        if (work_ > PARSE_MAX_WORK) {
            parse_column = 0;
            parse_warning("Parse Error: Preprocessor work limit reached!", 0);
            throw pass_failure{PARSE_PRE_PROCESS_ERROR};
        }
    }

    void process_line(char* line, std::size_t& length)
    {
        for (const define_entry& entry : defines_)
            substitute(line, length, entry);

        const std::string_view text(line, length);
        // Every directive word starts with an exclamation mark; a line without one is written.
        if (std::memchr(line, '!', length) == nullptr)
            write(line, length);
        else if (text.find("!define") != std::string_view::npos)
            handle_define(line, text);
        else if (const std::size_t at = find_either(text, "!include", "!INCLUDE"); at != npos)
            include_file(line, at + std::strlen("!include"), include_kind::plain);
        else if (const std::size_t at = find_either(text, "!text_include", "!TEXT_INCLUDE"); at != npos)
            include_file(line, at + std::strlen("!text_include"), include_kind::text);
        else if (const std::size_t at = find_either(text, "!pure_text_include", "!PURE_TEXT_INCLUDE");
                 at != npos)
            include_file(line, at + std::strlen("!pure_text_include"), include_kind::pure_text);
        else
            write(line, length);
    }

    static constexpr std::size_t npos = std::string_view::npos;

    static std::size_t find_either(std::string_view text, const char* lower, const char* upper)
    {
        const std::size_t at = text.find(lower);
        return at != npos ? at : text.find(upper);
    }

    // Replaces every occurrence of the define's name, scanning on after each inserted value.
    // The result is built beside the line, so the line buffer is never overrun: a result that
    // would not fit below 1024 bytes ends the run.
    void substitute(char* line, std::size_t& length, const define_entry& entry)
    {
        const std::string_view text(line, length);
        std::size_t at = text.find(entry.name);
        if (at == npos)
            return;
        parse_column = static_cast<std::int32_t>(at);
        parse_warning("define placed!", 3);
        parse_warning(entry.name.c_str(), 3);
        parse_warning(entry.value.c_str(), 3);

        char result[line_buffer_size];
        std::size_t result_length = 0;
        auto append = [&](std::string_view part) {
            if (result_length + part.size() >= line_buffer_size) {
                parse_warning("Parse Error: Line too long after define substitution!", 0);
                throw pass_failure{PARSE_PRE_PROCESS_ERROR};
            }
            std::memcpy(result + result_length, part.data(), part.size());
            result_length += part.size();
        };
        std::size_t start = 0;
        while (at != npos) {
            append(text.substr(start, at - start));
            append(entry.value);
            start = at + entry.name.size();
            at = text.find(entry.name, start);
        }
        append(text.substr(start));
        // A value equal to its name leaves the line as it was; that alone asks for no new pass,
        // which would otherwise come again and again.
        if (std::string_view(result, result_length) != text)
            changed_ = true;
        std::memcpy(line, result, result_length);
        line[result_length] = '\0';
        length = result_length;
    }

    void define_error(const char* message, const char* line)
    {
        parse_warning(message, 0);
        parse_warning(line, 0);
        throw pass_failure{PARSE_DEFINE_ERROR};
    }

    void handle_define(const char* line, std::string_view text)
    {
        changed_ = true;
        const std::string_view content = text.substr(0, content_length(text));

        // Words are separated by spaces and line feeds only; a tab belongs to a word.
        struct word {
            std::size_t offset;
            std::string_view text;
        };
        std::vector<word> words;
        for (std::size_t i = 0; i < content.size();) {
            if (content[i] == ' ' || content[i] == '\n') {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < content.size() && content[end] != ' ' && content[end] != '\n')
                ++end;
            words.push_back({i, content.substr(i, end - i)});
            i = end;
        }
        std::size_t directive = 0;
        while (directive < words.size() && words[directive].text != "!define")
            ++directive;
        // "!define" found only inside a longer word is a define without a variable; the
        // column is that of the first "!define" of the line in both cases.
        if (directive + 1 >= words.size()) {
            parse_column = static_cast<std::int32_t>(text.find("!define"));
            define_error("Parse Error: Expecting define variable!", line);
        }
        const word& name = words[directive + 1];
        if (defines_.size() >= static_cast<std::size_t>(PARSE_MAX_DEFINES)) {
            parse_column = static_cast<std::int32_t>(name.offset);
            define_error("Parse Error: Too many defines!", line);
        }
        for (const define_entry& entry : defines_) {
            if (entry.name == name.text) {
                parse_column = static_cast<std::int32_t>(name.offset);
                parse_warning("Double define! This is tricky!!!", 0);
                parse_warning(line, 0);
                break;
            }
        }
        defines_.push_back({std::string(name.text), std::string()});

        // The value is the rest of the line after the variable word itself (not after an
        // earlier occurrence of its text, such as inside "!define"), white space skipped. The
        // skip runs over the line end too, so a line without a value shows the column after it.
        std::size_t value_at = name.offset + name.text.size();
        while (value_at < text.size() && is_white(text[value_at]))
            ++value_at;
        if (value_at >= content.size()) {
            parse_column = static_cast<std::int32_t>(value_at);
            define_error("Parse Error: Expecting define value!", line);
        }
        defines_.back().value = std::string(content.substr(value_at));
    }

    enum class include_kind { plain, text, pure_text };

    // Cleans the file name after the directive word and copies the named file in one of the
    // three ways. A file that cannot be opened costs only its line.
    void include_file(const char* line, std::size_t name_at, include_kind kind)
    {
        changed_ = true;
        const std::string_view text(line);
        std::string raw(text.substr(name_at < text.size() ? name_at : text.size()));
        for (char& c : raw)
            if (c == '"' || c == '\'')
                c = ' ';
        std::string name;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\')
                ++i;
            if (!is_white(raw[i]))
                name.push_back(raw[i]);
        }
        std::size_t shown_at = name_at;
        while (shown_at < text.size() && (is_white(text[shown_at]) || text[shown_at] == '"' ||
                                          text[shown_at] == '\''))
            ++shown_at;

        // file_exists refuses a directory, which fopen would open here and then read as empty.
        file_handle file(file_exists(name.c_str()) ? std::fopen(name.c_str(), "r") : nullptr);
        if (file == nullptr) {
            parse_column = static_cast<std::int32_t>(shown_at);
            parse_warning("Include file not found!", 0);
            parse_warning(name.c_str(), 0);
            return;
        }

        char piece[line_buffer_size];
        char escaped[escape_buffer_size];
        std::size_t length;
        if (kind == include_kind::text)
            write("\"\\^\n", 4);
        while ((length = read_piece(file.get(), piece)) > 0) {
            const std::string_view whole(piece, length);
            const std::size_t content = content_length(whole);
            const bool line_end = content < length;
            switch (kind) {
            case include_kind::plain:
                write(piece, length);
                break;
            case include_kind::text: {
                std::size_t n = escape_piece(whole.substr(0, content), escaped);
                const char* marker = line_end ? " \\^\n" : "\\^\n";
                std::memcpy(escaped + n, marker, std::strlen(marker));
                n += std::strlen(marker);
                write(escaped, n);
                break;
            }
            case include_kind::pure_text: {
                std::size_t n = 0;
                std::memcpy(escaped, "TEXT \"", 6);
                n = 6 + escape_piece(whole.substr(0, content), escaped + 6);
                std::memcpy(escaped + n, "\" RETURN\n", 9);
                n += 9;
                write(escaped, n);
                break;
            }
            }
        }
        if (kind == include_kind::text)
            write("\"\n", 2);
    }

    void write(const char* data, std::size_t length)
    {
        written_ += length;
        if (written_ > static_cast<std::size_t>(PARSE_MAX_TEXT_SIZE)) {
            parse_warning("Parse Error: Preprocessed text too large!", 0);
            throw pass_failure{PARSE_PRE_PROCESS_ERROR};
        }
        if (!write_block(output_, data, length))
            throw pass_failure{FILE_OPEN_ERROR};
    }

    std::vector<define_entry>& defines_;
    std::FILE* output_ = nullptr;
    std::size_t written_ = 0;
    bool changed_ = false;
    long long work_ = 0;  // over all passes of the call
};

// One open of parse.tmp gives both its length and its text; a file that does not open, is
// not a regular file (so has no length) or is empty gives PARSE_PRE_PROCESS_ERROR.
int load_result(parse_stream** stream)
{
    stream_buffer buffer;
    long long size = -1;
    const file_handle file(open_for_reading(PARSE_TEMP_OUTPUT, buffer, sizeof buffer, size));
    if (file == nullptr || size <= 0)
        return PARSE_PRE_PROCESS_ERROR;
    if (size > PARSE_MAX_TEXT_SIZE)
        return PARSE_PRE_PROCESS_ERROR;
    parse_stream* loaded = parse_stream_create(static_cast<std::uint32_t>(size));
    if (loaded == nullptr)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    if (std::fread(loaded->data, 1, loaded->size, file.get()) != loaded->size) {
        parse_stream_free(loaded);
        return FILE_READ_ERROR;
    }
    *stream = loaded;
    return 0;
}

int run_preprocessor(const char* file_name, parse_stream** stream)
{
    if (stream == nullptr)
        return PARSE_PRE_PROCESS_ERROR;
    stream_buffer in_buffer;
    stream_buffer out_buffer;
    {
        file_handle copy(open_buffered(PARSE_TEMP_INPUT, "w", out_buffer));
        if (copy == nullptr)
            return FILE_OPEN_ERROR;
        file_handle input(open_buffered(file_name, "r", in_buffer));
        if (input == nullptr)
            return FILE_OPEN_ERROR;
        if (const int copied = copy_file(input.get(), copy.get()); copied != 0)
            return copied;
    }

    // The define table lives across all passes of this call and goes with it.
    std::vector<define_entry> defines;
    pass_runner runner(defines);
    for (int pass = 1;; ++pass) {
        if (pass > 1) {
            file_handle from(open_buffered(PARSE_TEMP_OUTPUT, "r", in_buffer));
            file_handle to(open_buffered(PARSE_TEMP_INPUT, "w", out_buffer));
            if (from == nullptr || to == nullptr)
                return FILE_OPEN_ERROR;
            if (const int copied = copy_file(from.get(), to.get()); copied != 0)
                return copied;
        }
        file_handle input(open_buffered(PARSE_TEMP_INPUT, "r", in_buffer));
        if (input == nullptr)
            return FILE_OPEN_ERROR;
        file_handle output(open_buffered(PARSE_TEMP_OUTPUT, "w", out_buffer));
        if (output == nullptr)
            return FILE_OPEN_ERROR;
        bool changed = false;
        try {
            changed = runner.run(input.get(), output.get());
        } catch (const pass_failure& failure) {
            return failure.code;
        }
        // Buffered writes fail only here when the disk is full; the text would be cut otherwise.
        if (std::fflush(output.get()) != 0)
            return FILE_OPEN_ERROR;
        if (!changed)
            break;
        if (pass == PARSE_MAX_PASSES) {
            parse_line = 0;
            parse_column = 0;
            parse_warning("Parse Error: Too many preprocessor passes!", 0);
            return PARSE_PRE_PROCESS_ERROR;
        }
    }
    parse_line = 0;
    parse_column = 0;
    return load_result(stream);
}

}  // namespace

int preprocess(const char* file_name, parse_stream** stream)
{
    // Within a table parse the lock is already held; a direct call holds it while it works.
    const temp_file_lock_guard lock;
    int result;
    try {
        result = run_preprocessor(file_name, stream);
    } catch (const std::bad_alloc&) {
        result = GENERIC_MEMORY_NOT_AVAILABLE;
    }
    parse_line = 0;
    parse_column = 0;
    parse_error = result;
    return result;
}

void parse_delete_temp_files()
{
    // Each is deleted only if it exists, which unlink finds out itself: a missing file is left
    // as it is, and so is a directory of that name (unlink never removes one).
    (void)unlink(PARSE_TEMP_INPUT);
    (void)unlink(PARSE_TEMP_OUTPUT);
}
