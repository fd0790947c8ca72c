// Runs a program and reports its peak resident memory and wall time on
// file descriptor 3 ("KiB seconds"). The benchmark starts programs through
// this small process: a child's peak memory counts the memory of the
// process it was started from, and the benchmark itself is large.
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 127;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0)
        return 127;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    dprintf(3, "%ld %.9f\n", usage.ru_maxrss, seconds);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
