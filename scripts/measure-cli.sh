#!/usr/bin/env bash
# Times whole zorkan-cli processes against /bin/true, started the same way in the same run: each
# round spawns /bin/true once and the command once, alternately, and waits for it; the time runs
# from the spawn until the process has been reaped. Prints both medians in milliseconds.
#
#   scripts/measure-cli.sh [runs] [-- zorkan-cli arguments]
#
# Defaults: 200 runs of `zorkan-cli chart --date 2021-03-21 --time 15:30 --zone Europe/Moscow`,
# from the program's folder (where tzdata lies), output to /dev/null. Needs a built program
# (scripts/build.sh). Other work on the machine adds noise: compare the two medians of one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORKAN_BUILD_DIR:-$root/build}
runs=200
if [ $# -gt 0 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
[ "${1:-}" = "--" ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(chart --date 2021-03-21 --time 15:30 --zone Europe/Moscow)
[ -x "$build/bin/zorkan-cli" ] || { echo "build the program first: $build/bin/zorkan-cli is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/spawn_timer.cpp" <<'CPP'
// spawn_timer RUNS PROGRAM [ARGS...]: RUNS alternate spawns of /bin/true and PROGRAM; prints the
// median wall time of each in milliseconds.
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <vector>
extern char** environ;
static double now() { timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
static double run(char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const double start = now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) { perror(argv[0]); std::exit(1); }
    int status = 0;
    waitpid(pid, &status, 0);
    const double end = now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) { std::fprintf(stderr, "%s failed\n", argv[0]); std::exit(1); }
    return end - start;
}
static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
int main(int argc, char** argv) {
    const int runs = std::atoi(argv[1]);
    char* trueArgv[] = {const_cast<char*>("/bin/true"), nullptr};
    std::vector<double> baseline, command;
    for (int i = 0; i < 5; ++i) { run(trueArgv); run(argv + 2); } // warm the file cache
    for (int i = 0; i < runs; ++i) {
        baseline.push_back(run(trueArgv));
        command.push_back(run(argv + 2));
    }
    std::printf("runs: %d\n/bin/true:  median %.2f ms\nzorkan-cli: median %.2f ms\n", runs, median(baseline), median(command));
}
CPP
g++ -O2 -o "$work/spawn_timer" "$work/spawn_timer.cpp"
echo "zorkan-cli ${args[*]}"
cd "$build/bin" && "$work/spawn_timer" "$runs" "$build/bin/zorkan-cli" "${args[@]}"
