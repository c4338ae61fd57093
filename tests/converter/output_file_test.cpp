// The output file through the built tarnov: a run replaces the previous output whole or not at
// all, keeps permissions, owner and links, and still writes devices and pipes directly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// two_rows.pcx with the default options.
const char* const two_rows_source =
    "screen_pf0a:\n"
    "        DB   %00000000\n"
    "        DB   %00010000\n"
    "screen_pf1a:\n"
    "        DB   %00000000\n"
    "        DB   %10000000\n"
    "screen_pf2a:\n"
    "        DB   %10000000\n"
    "        DB   %00000000\n";

// Adds two looks at the run directory after a run. entries() shows whether the tool left or
// removed files, and mode_of() gives the permission bits, so tests can check the surroundings of
// the output as well as its content.
class output_file_run : public conversion_run {
protected:
    // Every name in the run directory, hidden ones too, so a temporary file left behind shows.
    std::set<std::string> entries() const
    {
        // A directory is listed in no fixed order; the set sorts the names so that they can be
        // compared with an expected list.
        std::set<std::string> names;
        // Does not go down into folders: a folder counts as one name, and its content has to be
        // listed separately.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    mode_t mode_of(const char* name) const
    {
        struct stat info {};
        EXPECT_EQ(stat((dir / name).c_str(), &info), 0) << name;
        // The mask drops the file type and keeps the permissions with the set-user, set-group and
        // sticky bits.
        return info.st_mode & 07777;
    }
};

TEST_F(output_file_run, a_failed_write_keeps_the_previous_output_and_leaves_no_temporary_file)
{
    picture("tall2048.pcx");
    // A file size limit makes the writes fail part way.
    for (const bool existed : {true, false}) {
        // Both passes start from a known state, since the first one leaves its old out.asm behind.
        fs::remove(dir / "out.asm");
        if (existed)
            write_file(dir / "out.asm", "old\n");
        const run_result r = run({"tall2048.pcx", "out.asm"}, 4096);
        EXPECT_EQ(r.status, 6);
        EXPECT_TRUE(ends_with(r.console, "\nCouldn't write output file \"out.asm\".\n")) << r.console;
        if (existed) {
            EXPECT_EQ(output(), "old\n");
        }
        // With no file there before, the failed run must not leave a partial one either: only the
        // picture remains.
        const std::set<std::string> expected = existed ? std::set<std::string>{"tall2048.pcx", "out.asm"}
                                                       : std::set<std::string>{"tall2048.pcx"};
        EXPECT_EQ(entries(), expected);
    }

    // /dev/full can be opened, but every write to it fails for lack of space, so this reaches the
    // write error without a size limit.
    const run_result full = run({"tall2048.pcx", "/dev/full"});
    EXPECT_EQ(full.status, 6);
    EXPECT_TRUE(ends_with(full.console, "\nCouldn't write output file \"/dev/full\".\n")) << full.console;
    struct stat info {};
    ASSERT_EQ(stat("/dev/full", &info), 0) << "the device stays";
    // A tool that put a new file in place of its target would have turned the device into a
    // regular file.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(output_file_run, a_run_killed_while_writing_leaves_the_previous_output_whole)
{
    picture("tall2048.pcx");
    write_file(dir / "out.asm", "old\n");
    // Without SIGXFSZ ignored, the write past the limit ends the process on the spot.
    const run_result r = run_tarnov(dir, {"tall2048.pcx", "out.asm"}, [] {
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    // Confirms that the limit really ended the process; after a normal end the check of the old
    // content would say nothing about being killed.
    EXPECT_EQ(r.signal, SIGXFSZ);
    // A killed process cannot restore anything. The old text survives only if out.asm is left
    // untouched until the new output is complete. The directory is not compared, as a temporary
    // file cannot be tidied up either.
    EXPECT_EQ(output(), "old\n");
}

TEST_F(output_file_run, a_replaced_file_keeps_its_permissions_and_owner)
{
    picture("two_rows.pcx");
    write_file(dir / "out.asm", "old\n");
    // An unusual mode, readable by others but not by the group. With the common umask 022 a file
    // made afresh would have 0644 and be noticed.
    ASSERT_EQ(chmod((dir / "out.asm").c_str(), 0604), 0);
    // Only a process that may give files away can set another owner; then it must stay.
    const bool owner_set = chown((dir / "out.asm").c_str(), 1234, 4321) == 0;
    ASSERT_EQ(run({"two_rows.pcx", "out.asm"}).status, 0);
    EXPECT_EQ(output(), two_rows_source);
    EXPECT_EQ(mode_of("out.asm"), 0604u);
    if (owner_set) {
        struct stat info {};
        ASSERT_EQ(stat((dir / "out.asm").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 4321u);
    }
    // The extra parentheses around the set keep the macro from taking the commas between the names
    // as separators of its arguments.
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", "out.asm"}));
}

TEST_F(output_file_run, a_new_file_gets_the_usual_permissions)
{
    picture("two_rows.pcx");
    for (const mode_t mask : {mode_t{027}, mode_t{0}, mode_t{077}}) {
        // A file that is already there keeps its old permissions, so each mask needs a run that
        // really creates the file.
        fs::remove(dir / "new.asm");
        const run_result r = run_tarnov(dir, {"two_rows.pcx", "new.asm"}, [mask] { umask(mask); });
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(output("new.asm"), two_rows_source);
        // The mask takes its bits away from 0666: 027 leaves 0640, 0 leaves 0666 and 077 leaves
        // 0600. A file left at the private 0600 usual for temporary files fails the first two.
        EXPECT_EQ(mode_of("new.asm"), 0666u & ~mask) << mask;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", "new.asm"}));
}

TEST_F(output_file_run, a_symbolic_link_stays_and_the_file_it_leads_to_is_replaced)
{
    picture("two_rows.pcx");
    fs::create_directory(dir / "sub");
    // An absolute link target, next to relative ones, which count from the folder the link is in.
    const fs::path absolute = dir / "sub" / "absolute.asm";
    struct {
        const char* link;
        std::string points_to;
        fs::path target;  // the file the output must end up in
        bool existed;
    } const cases[] = {
        {"link.asm", "real.asm", dir / "real.asm", true},
        {"chain.asm", "link.asm", dir / "real.asm", true},
        {"into_sub.asm", "sub/inner.asm", dir / "sub" / "inner.asm", true},
        {"absolute_link.asm", absolute.string(), absolute, true},
        {"dangling.asm", "sub/missing.asm", dir / "sub" / "missing.asm", false},
    };
    write_file(dir / "real.asm", "old\n");
    write_file(dir / "sub" / "inner.asm", "old\n");
    write_file(absolute, "old\n");
    // All links are made before the first run, because chain.asm leads through link.asm to
    // real.asm.
    for (const auto& c : cases)
        fs::create_symlink(c.points_to, dir / c.link);
    for (const auto& c : cases) {
        // real.asm is the target of two cases. Without writing the old text back, the second would
        // pass on the output of the first. The dangling target must stay missing until its run.
        if (c.existed)
            write_file(c.target, "old\n");
        ASSERT_EQ(run({"two_rows.pcx", c.link}).status, 0) << c.link;
        ASSERT_TRUE(fs::is_symlink(dir / c.link)) << c.link;
        // The link must also keep its text; one pointing straight at the final file would change
        // chain.asm.
        EXPECT_EQ(fs::read_symlink(dir / c.link).string(), c.points_to);
        EXPECT_EQ(read_file(c.target), two_rows_source) << c.link;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", "sub", "real.asm", "link.asm", "chain.asm",
                                                "into_sub.asm", "absolute_link.asm", "dangling.asm"}));
    std::set<std::string> in_sub;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "sub"))
        in_sub.insert(entry.path().filename().string());
    // A replacement file may be prepared beside its target, so sub is searched for leftovers too.
    EXPECT_EQ(in_sub, (std::set<std::string>{"inner.asm", "absolute.asm", "missing.asm"}));
}

// Reads what is waiting in a non-blocking descriptor.
std::string drain(int fd)
{
    std::string text;
    char block[4096];
    ssize_t got;
    // Ends on 0, when no writer is left, and on -1, which a non-blocking descriptor gives when it
    // is empty but still open for writing.
    while ((got = read(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(got));
    return text;
}

TEST_F(output_file_run, standard_output_and_a_pipe_are_written_directly)
{
    picture("two_rows.pcx");

    // Standard output on a pipe: the source arrives there, between the console messages.
    int ends[2];
    // Nobody reads while the tool runs; the short text has to wait in the pipe's buffer until
    // drain() fetches it.
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    const run_result to_stdout = run_tarnov(dir, {"two_rows.pcx", "/dev/stdout"}, [&ends] {
        // Descriptor 1 becomes a second handle on the writing end, so the two originals can be
        // closed.
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
    });
    close(ends[1]);
    const std::string console = drain(ends[0]);
    close(ends[0]);
    EXPECT_EQ(to_stdout.status, 0) << console;
    EXPECT_EQ(console.rfind(echo({"two_rows.pcx", "/dev/stdout"}), 0), 0u) << console;
    // The size message has no newline at its end, so the source follows directly after "20x2".
    // Console text still held in a buffer at that moment would come out in the wrong place.
    EXPECT_TRUE(ends_with(console, std::string("\nPicture size: 20x2") + two_rows_source)) << console;

    // A named pipe: it stays a pipe and its reader gets the whole source. Opened for reading
    // and writing here, it never blocks the run.
    ASSERT_EQ(mkfifo((dir / "pipe.asm").c_str(), 0600), 0);
    const int reader = open((dir / "pipe.asm").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const run_result to_pipe = run({"two_rows.pcx", "pipe.asm"});
    EXPECT_EQ(to_pipe.status, 0) << to_pipe.console;
    // Must come before close(reader): once the last descriptor of a named pipe is closed, unread
    // data is lost.
    EXPECT_EQ(drain(reader), two_rows_source);
    close(reader);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.asm"));

    EXPECT_EQ(run({"two_rows.pcx", "/dev/null"}).status, 0);
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", "pipe.asm"}));
}

TEST_F(output_file_run, a_name_of_the_longest_length_is_written)
{
    picture("two_rows.pcx");
    // 251 letters and the four of ".asm" make 255. A temporary name formed by adding something to
    // this one would be too long for the file system.
    const std::string name = std::string(251, 'n') + ".asm";  // 255 bytes, the most a name may have
    ASSERT_EQ(run({"two_rows.pcx", name}).status, 0);
    EXPECT_EQ(read_file(dir / name), two_rows_source);
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", name}));
}

TEST_F(output_file_run, a_directory_as_output_is_refused_and_stays)
{
    picture("two_rows.pcx");
    fs::create_directory(dir / "out.asm");
    const run_result r = run({"two_rows.pcx", "out.asm"});
    EXPECT_EQ(r.status, 6);
    EXPECT_TRUE(ends_with(r.console, "\nCouldn't open output file \"out.asm\".\nIs a directory.\n")) << r.console;
    EXPECT_TRUE(fs::is_directory(dir / "out.asm"));
    // The refusal must not leave a temporary file beside the folder either.
    EXPECT_EQ(entries(), (std::set<std::string>{"two_rows.pcx", "out.asm"}));
}

}  // namespace
