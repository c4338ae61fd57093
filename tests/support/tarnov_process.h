// The built tarnov run as a process in a directory: exit status and console text.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

struct tarnov_result {
    int status = -1;  // exit status, -1 when the process did not exit normally
    std::string console;
};

// Runs tarnov with the arguments, in dir, its standard output caught in a file there.
inline tarnov_result run_tarnov(const std::filesystem::path& dir, const std::vector<std::string>& args)
{
    const std::filesystem::path console = dir / ".console";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0)
            _exit(127);
        std::vector<std::string> all = {TARNOV_EXE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(TARNOV_EXE, argv.data());
        _exit(127);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    tarnov_result r;
    r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    r.console = read_file(console);
    std::filesystem::remove(console);
    return r;
}
