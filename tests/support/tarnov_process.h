// The built tarnov run as a process in a directory, its console output caught in a file.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

struct run_result {
    int status = -1;  // exit status, -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string console;
};

// A started tarnov: its process and the file its standard output goes to.
struct tarnov_process {
    pid_t pid = -1;
    std::filesystem::path console;
};

// Starts program with args in dir (argv[0] is program), standard output into console; in_child
// runs in the child just before the program is started (limits, umask, another standard output).
inline tarnov_process start_program(const std::string& program, const std::filesystem::path& dir,
                                    const std::vector<std::string>& args, const std::filesystem::path& console,
                                    const std::function<void()>& in_child = {})
{
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0)
            _exit(127);
        close(fd);
        if (in_child)
            in_child();
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return {pid, console};
}

// Starts the built tarnov as start_program does.
inline tarnov_process start_tarnov(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                   const std::filesystem::path& console,
                                   const std::function<void()>& in_child = {})
{
    return start_program(TARNOV_EXE, dir, args, console, in_child);
}

// Waits for a started tarnov; the console file is read and removed.
inline run_result wait_tarnov(const tarnov_process& process)
{
    int wait_status = 0;
    run_result r;
    if (process.pid < 0 || waitpid(process.pid, &wait_status, 0) != process.pid)
        return r;
    if (WIFEXITED(wait_status))
        r.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status))
        r.signal = WTERMSIG(wait_status);
    r.console = read_file(process.console);
    std::filesystem::remove(process.console);
    return r;
}

inline run_result run_tarnov(const std::filesystem::path& dir, const std::vector<std::string>& args,
                             const std::function<void()>& in_child = {})
{
    return wait_tarnov(start_tarnov(dir, args, dir / ".console", in_child));
}

// The console echo of a command line.
inline std::string tarnov_echo(const std::vector<std::string>& args)
{
    std::string text = "\nCall of " + std::string(TARNOV_EXE);
    for (const std::string& a : args)
        text += " " + a;
    return text + "\n";
}

// Whether text ends with end, as a console ends with a run's last message.
inline bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
