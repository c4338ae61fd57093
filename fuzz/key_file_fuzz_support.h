// Shared parts of the key-file harnesses: a private working directory, the fuzzed file, and a
// key table with every value type together with the targets it writes and their clean-up.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "tool/core/diagnostics.h"
#include "tool/parse/parse_types.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/tool_list.h"

namespace key_file_fuzz {

// The preprocessor writes parse.tm1 and parse.tmp into the current directory and includes files
// by name, so every harness works in a directory of its own under the system temp directory.
// At exit the files the harness and the parser make there go, and the directory with them.
inline constexpr const char* input_name = "k8Zq3wV.ini";

inline std::string private_directory;

inline void remove_private_directory()
{
    if (private_directory.empty() || chdir(private_directory.c_str()) != 0)
        return;
    for (const char* name : {input_name, "inc", "parse.tm1", "parse.tmp"})
        std::remove(name);
    if (chdir("/") == 0)
        rmdir(private_directory.c_str());
}

// A small file for include lines to pull in: a define, a value, an escape, a comment and a
// line longer than the preprocessor's line pieces. The fuzzed file itself is written under a
// name no include line is likely to guess, since a file including itself twice doubles the
// text on every pass and each run then takes seconds until the size limit ends it.
inline void write_include_file()
{
    std::FILE* file = std::fopen("inc", "wb");
    if (file == nullptr)
        std::abort();
    std::fputs("!define Q 7\nIS Q\nS \"x\\\\y/\" # note\n", file);
    std::fputs("SB ", file);
    for (int i = 0; i < 1100; ++i)
        std::fputc('a' + i % 26, file);
    std::fputs("\nIL 1 2 3", file);
    std::fclose(file);
}

// libFuzzer opens corpus directories and writes artifacts by the names given on its command
// line after this harness has changed directory: relative names are made absolute against the
// directory the fuzzer was started in, and artifacts go there unless a prefix says otherwise.
inline std::vector<std::string> absolute_arguments;
inline std::vector<char*> argument_pointers;

inline void make_arguments_absolute(int* argc, char*** argv, const std::string& start)
{
    auto absolute = [&](const std::string& name) {
        return !name.empty() && name[0] != '/' ? start + "/" + name : name;
    };
    bool has_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-') {
            argument = absolute(argument);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
                const std::string key = flag;
                if (argument.compare(0, key.size(), key) == 0) {
                    argument = key + absolute(argument.substr(key.size()));
                    has_prefix = true;
                }
            }
        }
        absolute_arguments.push_back(argument);
    }
    if (!has_prefix)
        absolute_arguments.push_back("-artifact_prefix=" + start + "/");
    for (std::string& argument : absolute_arguments)
        argument_pointers.push_back(argument.data());
    argument_pointers.push_back(nullptr);
    *argc = static_cast<int>(absolute_arguments.size());
    *argv = argument_pointers.data();
}

inline void enter_private_directory(int* argc, char*** argv)
{
    char start[4096];
    if (getcwd(start, sizeof start) == nullptr) {
        std::perror("tarnov fuzz: no current directory");
        std::abort();
    }
    make_arguments_absolute(argc, argv, start);

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/tarnov_fuzz_parse_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("tarnov fuzz: no private directory");
        std::abort();
    }
    private_directory = pattern;
    std::atexit(remove_private_directory);
    write_include_file();
}

inline void write_input(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(input_name, "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Settings taken from the first input byte; the rest is the file.
struct run_settings {
    int warn_level = 0;   // 0 ... 3: which warnings are formatted
    int alloc_strings = 0;
};

inline run_settings take_settings(const std::uint8_t*& data, std::size_t& size)
{
    run_settings settings;
    if (size > 0) {
        settings.warn_level = data[0] & 3;
        settings.alloc_strings = (data[0] >> 2) & 1;
        ++data;
        --size;
    }
    return settings;
}

// Module state back to the start, warnings formatted but not printed.
inline void reset_modules(const run_settings& settings)
{
    tool_reset_all();
    diagnostics.verbosity = -1;
    parse_warn_level = settings.warn_level;
    parse_alloc_strings = settings.alloc_strings;
    parse_init();
}

// Stores a text pointer read byte-wise (targets in packed elements are unaligned).
inline char* load_pointer(const void* at)
{
    char* pointer = nullptr;
    std::memcpy(&pointer, at, sizeof pointer);
    return pointer;
}

inline void free_pointer_at(void* at)
{
    std::free(load_pointer(at));
    std::memset(at, 0, sizeof(char*));
}

// Targets of the wide table. STRING fields get room for a text pointer per value too, since
// with parse_alloc_strings 1 they hold pointers at pointer stride.
struct wide_targets {
    std::uint8_t char_unsigned = 0;
    std::int8_t char_signed = 0;
    std::uint32_t integer_unsigned = 0;
    std::int32_t integer_signed = 0;
    std::uint32_t long_unsigned = 0;
    std::int32_t long_signed = 0;
    std::uint16_t word_unsigned = 0;
    std::int16_t word_signed = 0;
    char* text = nullptr;           // STRING without room: a pointer in allocation mode only
    char text_buffer[12] = {};      // STRING with room of 12 bytes in copy mode
    integer_line* numbers = nullptr;

    // STRUKT: three signed integers, two strings of 8 bytes room, a nested STRUKT, a NONE and
    // a LIST field (both read nothing).
    std::int32_t strukt_integers[3] = {};
    char strukt_texts[2 * 8] = {};
    std::uint16_t nested_words[2] = {};
    std::int8_t nested_char = 0;
    integer_line* nested_numbers = nullptr;

    parse_list strukt_list{};  // LIST of STRUKT elements
    parse_list text_list{};    // LIST of STRING
    parse_list word_list{};    // LIST of WORD (SIGNED)
    parse_list list_list{};    // LIST of LIST: refused
    parse_list bad_list{};     // LIST of an unknown type: refused
};

inline wide_targets targets;

// Layout of one LIST-STRUKT element, packed: CHAR (UNSIGNED) 1, WORD (SIGNED) 2 x 2, STRING
// pointer, LONG (UNSIGNED) 1, and a STRUKT field that takes no room.
inline constexpr std::size_t element_text_offset = 1 + 2 * 2;
inline constexpr std::size_t element_size = element_text_offset + sizeof(char*) + 4;

inline const parse_field nested_fields[] = {
    {PARSE_TYPE_WORD_UNSIGNED, 2, targets.nested_words, 0},
    {PARSE_TYPE_CHAR_SIGNED, 1, &targets.nested_char, 0},
    {PARSE_TYPE_INTEGER_LINE, 1, &targets.nested_numbers, 0},
    {PARSE_TYPE_END, 0, nullptr, 0},
};

inline const parse_field strukt_fields[] = {
    {PARSE_TYPE_INTEGER_SIGNED, 3, targets.strukt_integers, 0},
    {PARSE_TYPE_STRING, 2, targets.strukt_texts, 8},
    {PARSE_TYPE_STRUKT, 1, const_cast<parse_field*>(nested_fields), 0},
    {PARSE_TYPE_NONE, 1, nullptr, 0},
    {PARSE_TYPE_LIST, 1, &targets.word_list, 0},
    {PARSE_TYPE_END, 0, nullptr, 0},
};

inline const parse_field element_fields[] = {
    {PARSE_TYPE_CHAR_UNSIGNED, 1, nullptr, 0},
    {PARSE_TYPE_WORD_SIGNED, 2, nullptr, 0},
    {PARSE_TYPE_STRING, 1, nullptr, 0},
    {PARSE_TYPE_LONG_UNSIGNED, 1, nullptr, 0},
    {PARSE_TYPE_STRUKT, 1, const_cast<parse_field*>(nested_fields), 0},
    {PARSE_TYPE_END, 0, nullptr, 0},
};

// Ids: the index of the key in the table.
inline const parse_key wide_keys[] = {
    {PARSE_TYPE_CHAR_UNSIGNED, "CU", &targets.char_unsigned, 0, 0},
    {PARSE_TYPE_CHAR_SIGNED, "CS", &targets.char_signed, 1, 0},
    {PARSE_TYPE_INTEGER_UNSIGNED, "IU", &targets.integer_unsigned, 2, 0},
    {PARSE_TYPE_INTEGER_SIGNED, "IS", &targets.integer_signed, 3, 0},
    {PARSE_TYPE_LONG_UNSIGNED, "LU", &targets.long_unsigned, 4, 0},
    {PARSE_TYPE_LONG_SIGNED, "LS", &targets.long_signed, 5, 0},
    {PARSE_TYPE_WORD_UNSIGNED, "WU", &targets.word_unsigned, 6, 0},
    {PARSE_TYPE_WORD_SIGNED, "WS", &targets.word_signed, 7, 0},
    {PARSE_TYPE_STRING, "S", &targets.text, 8, 0},
    {PARSE_TYPE_STRING, "SB", targets.text_buffer, 9, sizeof targets.text_buffer},
    {PARSE_TYPE_INTEGER_LINE, "IL", &targets.numbers, 10, 0},
    {PARSE_TYPE_STRUKT, "ST", const_cast<parse_field*>(strukt_fields), 11, 0},
    {PARSE_TYPE_LIST, "LST", &targets.strukt_list, 12, 0},
    {PARSE_TYPE_LIST, "LS_S", &targets.text_list, 13, 0},
    {PARSE_TYPE_LIST, "LW", &targets.word_list, 14, 0},
    {PARSE_TYPE_LIST, "LL", &targets.list_list, 15, 0},
    {PARSE_TYPE_LIST, "LX", &targets.bad_list, 16, 0},
    {PARSE_TYPE_NONE, "N", nullptr, 17, 0},
    {9, "BAD", &targets.integer_signed, 18, 0},  // a type code without a reader
    {PARSE_TYPE_INTEGER_SIGNED, "NOWHERE", nullptr, 19, 0},
    {PARSE_TYPE_END, nullptr, nullptr, 0, 0},
};

inline void free_list(parse_list& list, bool element_texts)
{
    for (tool_list_node* node = list.first; node != nullptr; node = node->next) {
        if (list.element_type == PARSE_TYPE_STRING)
            free_pointer_at(node->item);
        else if (element_texts)
            free_pointer_at(static_cast<char*>(node->item) + element_text_offset);
    }
    tool_list_free(list.first, list.last, true);
}

// Frees what the STRING targets of the keys with this id hold when they hold pointers, and the
// integer line blocks; used after every statement of an incremental parse, and at the end.
inline void release_values_of(std::int32_t id, bool alloc_strings)
{
    if (id == 8 && alloc_strings) {
        std::free(targets.text);
        targets.text = nullptr;
    }
    if (id == 9 && alloc_strings)
        free_pointer_at(targets.text_buffer);
    if (id == 10) {
        std::free(targets.numbers);
        targets.numbers = nullptr;
    }
    if (id == 11) {
        if (alloc_strings) {
            free_pointer_at(targets.strukt_texts);
            free_pointer_at(targets.strukt_texts + sizeof(char*));
        }
        std::free(targets.nested_numbers);
        targets.nested_numbers = nullptr;
    }
}

inline void reset_targets()
{
    targets = wide_targets{};
    targets.strukt_list.element_type = PARSE_TYPE_STRUKT;
    targets.strukt_list.field_table = element_fields;
    targets.text_list.element_type = PARSE_TYPE_STRING;
    targets.word_list.element_type = PARSE_TYPE_WORD_SIGNED;
    targets.list_list.element_type = PARSE_TYPE_LIST;
    targets.bad_list.element_type = 2;
}

inline void release_targets(bool alloc_strings)
{
    for (std::int32_t id = 8; id <= 11; ++id)
        release_values_of(id, alloc_strings);
    free_list(targets.strukt_list, true);
    free_list(targets.text_list, false);
    free_list(targets.word_list, false);
    free_list(targets.list_list, false);
    free_list(targets.bad_list, false);
    reset_targets();
}

}  // namespace key_file_fuzz
