// The header printout: exact bytes, version names, the header it shows after failed opens.
#include "tests/tool/picture/pcx/pcx_test_files.h"

namespace {

// Compares what pcx_info returns and prints with a complete expected text. printout captures
// standard output and puts the return value and a colon in front, and expected builds a string of
// the same shape, so one comparison covers both. printed_header supplies the header that matches
// the constants in expected, and pcx_open has to read it from a file before pcx_info can show it.
std::string printout()
{
    ::testing::internal::CaptureStdout();
    const int result = pcx_info();
    std::string text = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, tool_state.pcx_status);
    return std::to_string(result) + ":" + text;
}

// The leading 0 is the required return value, also after a failed open. Resolution and the other
// fixed values must agree with printed_header and the pcx_fields defaults, so change them
// together. Each line begins with its newline, and the text ends without one.
std::string expected(const char* version, const char* bits, const char* size, const char* planes,
                     const char* line_bytes)
{
    return std::string("0:") + "\nHersteller             : 10" + "\nVersion                : " + version +
           "\nKodierungsart          : 1" + "\nBits/Pixel             : " + bits +
           "\nBildgroesse (x,y,X,Y)  : " + size + "\nAufl\x94sung X            : 300" +
           "\nAufl\x94sung Y            : 65535" + "\nFarbebenen             : " + planes +
           "\nBytes/Zeile            : " + line_bytes + "\nFarbart                : 1";
}

pcx_fields printed_header(std::uint8_t version)
{
    pcx_fields f;
    f.version = version;
    // The four corner values differ, so a swapped coordinate shows up in the printed size.
    f.x_min = 2;
    f.y_min = 3;
    f.x_max = 40;
    f.y_max = 50;
    f.h_dpi = 300;
    f.v_dpi = 65535;
    f.line_bytes = 40;
    return f;
}

TEST_F(pcx_test, info_before_any_header_gives_100_and_prints_nothing)
{
    EXPECT_EQ(printout(), "100:");
    EXPECT_EQ(tool_state.pcx_status, FILE_OPEN_ERROR);
}

struct version_case {
    std::uint8_t version;
    const char* text;
};

class pcx_info_version : public pcx_test, public ::testing::WithParamInterface<version_case> {};

TEST_P(pcx_info_version, prints_every_field)
{
    const version_case& c = GetParam();
    const std::string path = write_file("v.pcx", pcx_file_bytes(printed_header(c.version), {}));
    ASSERT_EQ(pcx_open(path.c_str()), 0);
    EXPECT_EQ(printout(), expected(c.text, "8", "2,3,40,50", "1", "40"));
}

INSTANTIATE_TEST_SUITE_P(versions, pcx_info_version,
                         ::testing::Values(version_case{0, "2.5"}, version_case{2, "2.8"},
                                           version_case{5, "3.0"},
                                           version_case{3, "unbekannte Version (3)"},
                                           version_case{255, "unbekannte Version (255)"}));

TEST_F(pcx_test, info_after_failed_opens_shows_the_header_last_read_and_classifies_it)
{
    const std::string good = write_file("g.pcx", pcx_file_bytes(printed_header(5), {}));
    pcx_fields wide = printed_header(5);
    wide.x_min = 0;
    // Columns 0 to 2045 make 2046 pixels, one more than the reader accepts.
    wide.x_max = 2045;
    const std::string too_wide = write_file("w.pcx", pcx_file_bytes(wide, {}));
    ASSERT_EQ(pcx_open(good.c_str()), 0);
    ASSERT_EQ(pcx_open(too_wide.c_str()), PCX_LINE_TO_LONG);
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_unsupported);
    // The kind comes from the header alone, without the width test.
    EXPECT_EQ(printout(), expected("3.0", "8", "0,3,2045,50", "1", "40"));
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_256);

    // A missing file supplies no header, so the next printout still shows the too wide one.
    ASSERT_EQ(pcx_open((dir_ / "missing.pcx").c_str()), FILE_OPEN_ERROR);
    EXPECT_EQ(printout(), expected("3.0", "8", "0,3,2045,50", "1", "40"));

    pcx_fields rgb = printed_header(5);
    rgb.planes = 3;
    const std::string rgb24 = write_file("r.pcx", pcx_file_bytes(rgb, {}));
    ASSERT_EQ(pcx_open(rgb24.c_str()), PCX_UNSUPPORTED_KIND);
    EXPECT_EQ(printout(), expected("3.0", "8", "2,3,40,50", "3", "40"));
    // Three planes of 8 bits are classified as unsupported, yet the printout itself succeeds with
    // 0.
    EXPECT_EQ(tool_state.pcx_kind, pcx_kind_unsupported);
}

}  // namespace
