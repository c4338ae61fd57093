// Fixture of the converter's run tests: a temporary run directory, fixture pictures copied in,
// the built tarnov started there.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

class conversion_run : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.made());
        dir = work.path();
    }

    // Copies a fixture picture into the run directory.
    void picture(const char* name)
    {
        std::filesystem::copy_file(std::filesystem::path(TARNOV_FIXTURES) / "converter" / name, dir / name);
    }

    // Runs tarnov with the arguments in the run directory; file_size_limit > 0 limits the size
    // of the files it may write (writes beyond it fail instead of ending the process).
    run_result run(const std::vector<std::string>& args, long file_size_limit = 0)
    {
        if (file_size_limit <= 0)
            return run_tarnov(dir, args);
        return run_tarnov(dir, args, [file_size_limit] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }

    // The source tarnov writes for the picture in the run directory with the options (out.asm),
    // "" when the run fails.
    std::string converted(const std::string& name, const std::vector<std::string>& options)
    {
        std::vector<std::string> args{name, "out.asm"};
        args.insert(args.end(), options.begin(), options.end());
        const run_result r = run(args);
        EXPECT_EQ(r.status, 0) << name << ": " << r.console;
        return r.status == 0 ? output() : std::string();
    }

    static std::string echo(const std::vector<std::string>& args) { return tarnov_echo(args); }

    std::string output(const char* name = "out.asm") { return read_file(dir / name); }
    bool exists(const char* name) { return std::filesystem::exists(dir / name); }

    temp_dir work{"tarnov_run"};
    std::filesystem::path dir;
};

