// Test fixture of the parser tests: a fresh temporary current directory and clean module state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/diagnostics.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/parse/parse_stream.h"
#include "tool/parse/parser_state.h"

// The text parse_warning prints for text at line and column (the column as printed).
inline std::string warning(int line, int column, const std::string& text)
{
    return "\nWARNING(zeile:" + std::to_string(line) + ",spalte:" + std::to_string(column) +
           "): \"" + text + "\"";
}

class parse_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work_.made());
        dir_ = work_.path();
        tool_reset_all();
    }

    void TearDown() override
    {
        for (parse_stream*& stream : streams_)
            parse_stream_free(stream);
        tool_reset_all();
    }

    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    // A stream over text, freed by the fixture.
    parse_stream* stream_of(const std::string& text)
    {
        parse_stream* stream = parse_stream_create(static_cast<std::uint32_t>(text.size()));
        std::memcpy(stream->data, text.data(), text.size());
        streams_.push_back(stream);
        return stream;
    }

    std::filesystem::path dir_;

private:
    temp_dir work_{"tarnov_parse", temp_dir::make_current};
    std::vector<parse_stream*> streams_;
};

// Owns a heap text handed out by the parser.
struct heap_text {
    char* text = nullptr;
    ~heap_text() { std::free(text); }
};
