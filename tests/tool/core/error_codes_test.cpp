#include <gtest/gtest.h>

#include <string>

#include "tool/core/error_codes.h"

struct name_case {
    int code;
    const char* name;
};

class error_name_test : public testing::TestWithParam<name_case> {};

TEST_P(error_name_test, gives_identifier_or_fallback)
{
    EXPECT_STREQ(error_name(GetParam().code), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(table, error_name_test,
                         testing::Values(name_case{9, "TOOL_INIT_ERROR"},
                                         name_case{203, "VESA_DRIVER_ERROR"},
                                         name_case{300, "GENERIC_MEMORY_NOT_AVAILABLE"},
                                         name_case{801, "PCX_LINE_TO_LONG"},
                                         name_case{1200, "LIST_OBJECT_NOT_FOUND"},
                                         name_case{0, "NO ERROR TEXT AVAILABLE"},
                                         name_case{102, "NO ERROR TEXT AVAILABLE"},
                                         name_case{-1, "NO ERROR TEXT AVAILABLE"}));

TEST(error_names, table_ends_with_fallback_pair)
{
    const error_name_entry* entry = error_names;
    while (entry->code != -1)
        ++entry;
    EXPECT_STREQ(entry->name, "NO ERROR TEXT AVAILABLE");
}
