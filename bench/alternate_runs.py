#!/usr/bin/env python3
"""Runs the given command lines in turn, one run of each after another, and prints the median
and fastest wall time of each: a comparison of programs that a loaded machine's drift does not
decide, as it would for one program's runs after another's.

    bench/alternate_runs.py "OLD/tarnov example.pcx ex.asm -c -r" "NEW/tarnov example.pcx ex.asm -c -r"

RUNS=1000 runs each (after 20 not counted); output goes to /dev/null. Program names need a path.
"""
import os
import shlex
import statistics
import sys
import time


def main():
    runs = int(os.environ.get("RUNS", "1000"))
    warmup = 20
    commands = [shlex.split(line) for line in sys.argv[1:]]
    times = [[] for _ in commands]
    null = os.open(os.devnull, os.O_WRONLY)
    quiet = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
    for run in range(warmup + runs):
        for command, spent in zip(commands, times):
            start = time.perf_counter()
            pid = os.posix_spawn(command[0], command, os.environ, file_actions=quiet)
            os.waitpid(pid, 0)
            if run >= warmup:
                spent.append(time.perf_counter() - start)
    for line, spent in zip(sys.argv[1:], times):
        print(f"median {statistics.median(spent) * 1e6:6.0f} us  fastest {min(spent) * 1e6:6.0f} us  {line}")


if __name__ == "__main__":
    main()
