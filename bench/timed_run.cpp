// Runs a command and prints what the kernel counted for it: "user_s sys_s wall_s maxrss_kb",
// user and system CPU to the microsecond and the largest resident set (wait4). A small program
// of its own, because a child's peak memory starts from its parent's at the fork: started from
// a Python interpreter, /bin/true "peaks" at 14 MB.
//
//   bench_timed_run INPUT COMMAND ARGS...   standard input from INPUT, output thrown away
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_timed_run INPUT COMMAND [ARGS...]\n");
        return 2;
    }
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        const int input = open(argv[1], O_RDONLY);
        const int nothing = open("/dev/null", O_WRONLY);
        if (input < 0 || nothing < 0) _exit(127);
        dup2(input, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(child, &status, 0, &use) != child) return 2;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    std::printf("%.6f %.6f %.6f %ld\n", use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6,
                use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6, wall, use.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
