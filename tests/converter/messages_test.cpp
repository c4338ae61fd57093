// Messages a user acts on, with the built tarnov: the reason lines after a refused picture or
// output file, quiet runs and --version.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Runs of the converter inside dir, judged from outside by exit status, console text and the files
// they leave.
class messages_run : public conversion_run {
protected:
    // Copies fixtures/<path> into the run directory as name.
    void fixture(const std::string& path, const std::string& name)
    {
        fs::copy_file(fs::path(TARNOV_FIXTURES) / path, dir / name, fs::copy_options::overwrite_existing);
    }
};

const std::string picture_error = "Error loading picture file \"in.pic\"\n";

TEST_F(messages_run, a_refused_picture_is_followed_by_its_reason)
{
    // The raw bytes serve twice: with one header byte changed they give a PCX kind that is
    // refused, and cut to 100 bytes they end inside the 128 byte header.
    const std::string pcx = read_file(fs::path(TARNOV_FIXTURES) / "converter" / "two_rows.pcx");
    std::string two_planes = pcx;
    // Byte 65 of a PCX header holds the number of planes. The bits per pixel stay at 8, so the
    // message reads 8 bits per pixel in 2 planes.
    two_planes[65] = 2;  // 8 bits per pixel in two planes: a kind no reader takes
    struct {
        const char* name;
        std::string bytes;  // the picture's content; a fixture path when it starts with '@'
        const char* reason;
    } const cases[] = {
        {"empty", "", "Empty file, not a picture.\n"},
        {"text", "this is no picture, only a line of text\n",
         "Not a picture file: tarnov reads PCX, PNG, JPEG, GIF, WebP and BMP.\n"},
        {"tiff", std::string("II*\0\x08\0\0\0", 8), "A picture format not read: it holds a TIFF picture.\n"},
        {"cut jpeg", read_file(fs::path(TARNOV_FIXTURES) / "messages" / "red.jpg").substr(0, 200),
         "Truncated: the file ends inside its picture data.\n"},
        {"short pcx", pcx.substr(0, 100), "Truncated: 100 bytes, shorter than the 128 of a PCX header.\n"},
        {"pcx kind", two_planes, "A PCX kind not read: 8 bits per pixel in 2 planes.\n"},
    };
    // Each turn puts new content under the same name in.pic, so one expected first line serves the
    // whole table. The TIFF bytes are built with their length of 8, since a string made from the
    // literal alone would end at the first zero, after three characters.
    for (const auto& c : cases) {
        if (!c.bytes.empty() && c.bytes[0] == '@')
            fixture(c.bytes.substr(1), "in.pic");
        else
            write_file(dir / "in.pic", c.bytes);
        const run_result r = run({"in.pic", "out.asm"});
        EXPECT_EQ(r.status, 3) << c.name;
        // The line break in front demands that the error starts on a line of its own; whatever the
        // run printed earlier is left open.
        EXPECT_TRUE(ends_with(r.console, "\n" + picture_error + c.reason)) << c.name << ":" << r.console;
        EXPECT_FALSE(exists("out.asm")) << c.name;
    }

    // A directory is refused with the same status 3 as a bad picture, but the reason is the
    // system's text for it.
    fs::create_directory(dir / "folder");
    const run_result folder = run({"folder", "out.asm"});
    EXPECT_EQ(folder.status, 3);
    EXPECT_TRUE(ends_with(folder.console, "Error loading picture file \"folder\"\nIs a directory.\n"))
        << folder.console;
}

TEST_F(messages_run, a_picture_that_cannot_be_read_gives_the_systems_reason)
{
    // The superuser may read a file whatever its mode, so the refusal expected below could not
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    picture("two_rows.pcx");
    // The file stays in place and only its rights go, so the reason must be the denied permission
    // and not a missing file.
    fs::permissions(dir / "two_rows.pcx", fs::perms::none);
    const run_result r = run({"two_rows.pcx", "out.asm"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(ends_with(r.console, "\"two_rows.pcx\"\nPermission denied.\n")) << r.console;
}

// A pipe is read once, by the PCX reader, which takes 256 colours and 16 colours in planes only.
TEST_F(messages_run, a_pipe_of_another_pcx_kind_is_not_read_twice_and_says_which_kinds_a_pipe_gives)
{
    const std::string bytes = read_file(fs::path(TARNOV_FIXTURES) / "pcx" / "scene_magick_24bit.pcx");
    ASSERT_FALSE(bytes.empty());
    // Opening a pipe for writing waits until somebody opens it for reading. Writer and converter
    // therefore have to be two processes; a single one would wait for itself.
    ASSERT_EQ(mkfifo((dir / "pipe.pcx").c_str(), 0600), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        std::FILE* pipe = std::fopen((dir / "pipe.pcx").c_str(), "wb");
        if (pipe != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), pipe);
            std::fclose(pipe);
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, so the child
        // cannot print test output a second time.
        _exit(0);
    }
    const run_result r = run({"pipe.pcx", "out.asm"});
    // A converter that gave up before opening the pipe would leave the writer waiting in fopen,
    // and waitpid below would then hang. The signal ends such a writer; one that has already
    // finished remains as a process entry until waitpid collects it.
    kill(writer, SIGPIPE);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(ends_with(r.console, "\"pipe.pcx\"\nFrom a pipe or device only PCX pictures of 256 colours "
                                     "or of 16 colours in four planes are read.\n"))
        << r.console;
}

TEST_F(messages_run, an_output_file_that_cannot_be_made_gives_the_systems_reason)
{
    picture("two_rows.pcx");
    fs::create_directory(dir / "closed");
    // Without the write right the directory can be entered and listed, but no file can be made in
    // it.
    fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    struct {
        const char* out;
        const char* reason;
        bool as_superuser;  // the superuser is not held back by permissions
    } const cases[] = {
        {"closed", "Is a directory.\n", true},
        {"gone/out.asm", "No such file or directory.\n", true},
        {"closed/out.asm", "Permission denied.\n", false},
    };
    for (const auto& c : cases) {
        // Only the permission case depends on the user; the directory and the missing parent are
        // refused for the superuser too.
        if (geteuid() == 0 && !c.as_superuser)
            continue;
        const run_result r = run({"two_rows.pcx", c.out});
        EXPECT_EQ(r.status, 6) << c.out;
        EXPECT_TRUE(ends_with(r.console, "\nCouldn't open output file \"" + std::string(c.out) + "\".\n" + c.reason))
            << r.console;
    }
    // The write right has to come back, since an ordinary user can delete nothing inside a
    // directory without it.
    fs::permissions(dir / "closed", fs::perms::owner_all);
}

TEST_F(messages_run, quiet_run_prints_nothing_and_writes_the_same_files)
{
    picture("two_rows.pcx");
    const std::vector<std::string> options = {"-c", "-o2", "-t1", "-vpreview.png"};
    std::vector<std::string> args = {"two_rows.pcx", "loud.asm"};
    args.insert(args.end(), options.begin(), options.end());
    const run_result loud = run(args);
    ASSERT_EQ(loud.status, 0) << loud.console;
    // The loud run must really print this line, or an empty console in the quiet runs would prove
    // little.
    ASSERT_NE(loud.console.find("Modebits set"), std::string::npos);
    const std::string preview = read_file(dir / "preview.png");

    // -q in each place and spelling, without tool.ini and with the shipped one.
    for (const bool shipped_ini : {false, true}) {
        // The copied tool.ini stays in the directory, so the turn without it has to come first.
        if (shipped_ini)
            fs::copy_file(fs::path(TARNOV_SOURCE_DIR) / "data" / "tool.ini", dir / "tool.ini");
        for (const std::vector<std::string>& quiet : {std::vector<std::string>{"-q"}, {"/Q"}, {":q", "-c"}}) {
            std::vector<std::string> quiet_args = {"two_rows.pcx", "quiet.asm"};
            // The quiet option lands between the second and third option: -c -o2 -q -t1
            // -vpreview.png. As -o2 is parsed before -q, its Modebits line must be held back by an
            // option that comes later.
            quiet_args.insert(quiet_args.end(), options.begin(), options.begin() + 2);
            quiet_args.insert(quiet_args.end(), quiet.begin(), quiet.end());
            quiet_args.insert(quiet_args.end(), options.begin() + 2, options.end());
            // All runs write the same preview name, so an old file would pass the comparison below
            // if a quiet run wrote none.
            fs::remove(dir / "preview.png");
            const run_result r = run(quiet_args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.console, "") << quiet[0];
            EXPECT_EQ(output("quiet.asm"), output("loud.asm")) << quiet[0];
            EXPECT_EQ(read_file(dir / "preview.png"), preview) << quiet[0];
        }
    }
}

TEST_F(messages_run, quiet_run_keeps_its_error_lines)
{
    picture("two_rows.pcx");
    picture("width21.pcx");
    struct {
        std::vector<std::string> args;
        int status;
        std::string console;
    } const cases[] = {
        {{"missing.pcx", "out.asm", "-q"}, 3,
         "Error loading picture file \"missing.pcx\"\nNo such file or directory.\n"},
        {{"width21.pcx", "out.asm", "-q"}, 4, "\nPicture has wrong x size of 21, should be either 20 or 40.\n"
                                                 "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
        {{"two_rows.pcx", "gone/out.asm", "-q"}, 6,
         "\nCouldn't open output file \"gone/out.asm\".\nNo such file or directory.\n"},
        {{"two_rows.pcx", "out.asm", "-o16", "-q"}, 10, "\nZero data per line not allowed!"},
        {{"two_rows.pcx", "out.asm", "-q", "-x"}, 2, "\nUnkown comand line parameter 'x'!\n"},
    };
    // The whole console is compared here, not just its end, so an echoed call or a Modebits line
    // from -o16 would fail the case.
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.console, c.console) << c.args[0];
    }

    // A start-up that fails still reports through the toolkit's fatal exit.
    write_file(dir / "tool.ini", "DEFAULT_FONT_NAME \"gone.fnt\"\n");
    // This run comes last because the tool.ini naming an absent font stays in the directory and
    // would stop the cases above as well.
    const run_result r = run({"two_rows.pcx", "out.asm", "-q"});
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.console, "\ntool_exit() invoked!!!"
                         "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
                         "\nError: TOOL_INIT_ERROR");
    EXPECT_FALSE(exists("out.asm"));
}

TEST_F(messages_run, version_is_the_only_line)
{
    const run_result r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, std::string("tarnov ") + TARNOV_VERSION + "\n");
    // Neither the toolkit's log nor its parse file appears.
    EXPECT_FALSE(exists("tool_log.txt") || exists("parse.tm1"));

    // Among other arguments it is no option: a file name, or an unknown option.
    const run_result named = run({"--version", "out.asm"});
    // In first place the text is taken as the picture's name, and the load fails with status 3.
    EXPECT_EQ(named.status, 3);
    const run_result option = run({"in.pcx", "out.asm", "--version"});
    // In third place the first dash is the prefix and the second one the letter. The test supplies
    // no in.pcx, so status 2 instead of 3 shows that options are parsed before the picture is
    // loaded.
    EXPECT_EQ(option.status, 2);
    EXPECT_TRUE(ends_with(option.console, "\nUnkown comand line parameter '-'!\n")) << option.console;
}

}  // namespace
