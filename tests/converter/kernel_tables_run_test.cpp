// Runs with the options for a kernel (-a1, -s, -z, -k): whole source files, the refusals of the
// DASM preset, the warning for tables longer than a page and the preview of k lines per row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"

namespace {

// The source of two_rows.pcx (row 0: $10, $80, $00; row 1: $00, $00, $80) for one option list.
struct source_case {
    std::vector<std::string> options;
    std::string source;
};

// The guard of a table of n bytes in the default indent.
std::string guard(int n)
{
    return "        IF >. != >(. + " + std::to_string(n) + " - 1)\n        ALIGN 256\n        ENDIF\n";
}

class kernel_sources : public conversion_run, public testing::WithParamInterface<source_case> {};

TEST_P(kernel_sources, are_written_byte_for_byte)
{
    picture("two_rows.pcx");
    std::vector<std::string> args = {"two_rows.pcx", "out.asm"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const run_result r = run(args);
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(output(), GetParam().source);
    EXPECT_TRUE(ends_with(r.console, "\nPicture size: 20x2"));
}

INSTANTIATE_TEST_SUITE_P(
    cases, kernel_sources,
    testing::Values(
        // The preset: .byte, indent 8, the height constant, a guard before each table.
        source_case{{"-a1"},
                    "screen_pfheight = 2\n" + guard(2) +
                        "screen_pf0a:\n        .byte   %00000000\n        .byte   %00010000\n" + guard(2) +
                        "screen_pf1a:\n        .byte   %00000000\n        .byte   %10000000\n" + guard(2) +
                        "screen_pf2a:\n        .byte   %10000000\n        .byte   %00000000\n"},
        // Options after the preset win; a word and the padding word make tables of 4 bytes; the
        // height constant still counts rows and takes the -n text, not the -p text.
        source_case{{"-a1", "-dDB", "-o66", "-z", "-ntitle_", "-p"},
                    "title_height = 2\n" + guard(4) + "title_0a\n        DB   $0010\n        DB   $0000\n" +
                        guard(4) + "title_1a\n        DB   $0080\n        DB   $0000\n" + guard(4) +
                        "title_2a\n        DB   $8000\n        DB   $0000\n"},
        // The guard alone keeps one space where the data lines have none; comments stay first.
        source_case{{"-s", "-10", "-c"},
                    ";100000001000000000000000\n;000000000000000000000001\n"
                    " IF >. != >(. + 2 - 1)\n ALIGN 256\n ENDIF\nscreen_pf0a:\nDB   %00000000\nDB   %00010000\n"
                    " IF >. != >(. + 2 - 1)\n ALIGN 256\n ENDIF\nscreen_pf1a:\nDB   %00000000\nDB   %10000000\n"
                    " IF >. != >(. + 2 - 1)\n ALIGN 256\n ENDIF\nscreen_pf2a:\nDB   %10000000\nDB   %00000000\n"},
        // ORG lines: no guard; -k4 adds the lines constant.
        source_case{{"-a1", "-r", "-k4", "-o129"},
                    "screen_pfheight = 2\nscreen_pflines = 8\n"
                    "        ORG $fa00\nscreen_pf0a:\n        .byte   %00010000\n        .byte   %00000000\n"
                    "        ORG $fb00\nscreen_pf1a:\n        .byte   %10000000\n        .byte   %00000000\n"
                    "        ORG $fc00\nscreen_pf2a:\n        .byte   %00000000\n        .byte   %10000000\n"},
        // -k1 gives both constants without the preset; the padding entry has a line of its own.
        source_case{{"-k1", "-z", "-o2"},
                    "screen_pfheight = 2\nscreen_pflines = 2\n"
                    "screen_pf0a:\n        DB   $10, $00\n        DB   $00\n"
                    "screen_pf1a:\n        DB   $80, $00\n        DB   $00\n"
                    "screen_pf2a:\n        DB   $00, $80\n        DB   $00\n"}));

struct refused_run {
    std::vector<std::string> options;
    int status;
    std::string message;
};

class dasm_preset_refusals : public conversion_run, public testing::WithParamInterface<refused_run> {};

TEST_P(dasm_preset_refusals, stop_before_the_toolkit_starts)
{
    picture("two_rows.pcx");
    std::vector<std::string> args = {"two_rows.pcx", "out.asm"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const run_result r = run(args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.console, echo(args) + GetParam().message);
    EXPECT_FALSE(exists("out.asm"));
    EXPECT_FALSE(exists("tool_log.txt"));
}

const std::string indent_message =
    " spaces not allowed with -a1: DASM reads a line that starts in column 0 as a label (-11 or more)!\n";
const std::string name_message =
    "\" not allowed with -a1: DASM symbols are letters, digits, '_', '.' and '@', not starting with a digit or "
    "'.'!\n";

INSTANTIATE_TEST_SUITE_P(
    cases, dasm_preset_refusals,
    testing::Values(refused_run{{"-a1", "-10"}, 21, "\nData indent of 0" + indent_message},
                    refused_run{{"-a1", "-1-4", "-n9"}, 21, "\nData indent of -4" + indent_message},
                    refused_run{{"-a1", "-n"}, 22, "\nName \"" + name_message},
                    refused_run{{"-n9lives", "-a1"}, 22, "\nName \"9lives" + name_message},
                    refused_run{{"-a1", "-n.local"}, 22, "\nName \".local" + name_message},
                    refused_run{{"-a1", "-nmy-pic"}, 22, "\nName \"my-pic" + name_message},
                    // A refused option ends the parsing before the preset is looked at.
                    refused_run{{"-a1", "-10", "-m4"}, 11, "\nUnkown playfield mode: 4"}));

TEST_F(conversion_run, dasm_names_and_indents_the_preset_takes)
{
    picture("two_rows.pcx");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-a1", "-nMy_pic.v2@"}, std::vector<std::string>{"-a1", "-n@x", "-11"},
          std::vector<std::string>{"-10", "-a1"}, std::vector<std::string>{"-10", "-n9"}}) {
        std::vector<std::string> args = {"two_rows.pcx", "out.asm"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args).status, 0) << options[1];
    }
}

TEST_F(conversion_run, tables_longer_than_a_page_start_on_a_page_and_are_named_in_a_warning)
{
    picture("tall2048.pcx");
    const std::string warning =
        "\nWarning: tables of 2048 bytes are longer than a page of 256: each starts on a page and crosses into the "
        "next.\n";
    const run_result guarded = run({"tall2048.pcx", "out.asm", "-s"});
    ASSERT_EQ(guarded.status, 0);
    EXPECT_TRUE(ends_with(guarded.console, "\nPicture size: 20x2048" + warning));
    const std::string source = output();
    EXPECT_EQ(source.find("IF"), std::string::npos);
    for (const char* label : {"screen_pf0a:", "screen_pf1a:", "screen_pf2a:"})
        EXPECT_NE(source.find(std::string("        ALIGN 256\n") + label + "\n"), std::string::npos) << label;

    // Words: 1024 of them, and the padding word, are 2050 bytes.
    const run_result words = run({"tall2048.pcx", "out.asm", "-a1", "-o65", "-z"});
    ASSERT_EQ(words.status, 0);
    EXPECT_TRUE(ends_with(words.console, "\nPicture size: 20x2048\nWarning: tables of 2050 bytes are longer than a "
                                         "page of 256: each starts on a page and crosses into the next.\n"));

    // Without the guard the run says nothing more, as before.
    const run_result plain = run({"tall2048.pcx", "out.asm", "-z"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_TRUE(ends_with(plain.console, "\nPicture size: 20x2048"));
}

TEST_F(conversion_run, preview_shows_each_row_on_k_lines)
{
    picture("modes40.pcx");
    ASSERT_EQ(run({"modes40.pcx", "out.asm", "-vone.png"}).status, 0);
    const std::string source = output();
    const rgb_picture one = decode_png(dir / "one.png");
    ASSERT_EQ(one.height, 3);
    for (const char* name : {"three.png", "three.pcx"}) {
        ASSERT_EQ(run({"modes40.pcx", "out.asm", "-k3", std::string("-v") + name}).status, 0);
        const rgb_picture three = std::string(name) == "three.png" ? decode_png(dir / name) : decode_pcx(dir / name);
        ASSERT_EQ(three.width, 160) << name;
        ASSERT_EQ(three.height, 9) << name;
        const std::size_t line = 160 * 3;
        for (std::size_t y = 0; y < 9; ++y)
            EXPECT_TRUE(std::equal(three.rgb.begin() + static_cast<std::ptrdiff_t>(y * line),
                                   three.rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * line),
                                   one.rgb.begin() + static_cast<std::ptrdiff_t>(y / 3 * line)))
                << name << " line " << y;
        // The tables keep one entry per row: only the two constants come first.
        EXPECT_EQ(output(), "screen_pfheight = 3\nscreen_pflines = 9\n" + source);
    }
}

}  // namespace
