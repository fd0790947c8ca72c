// Runs a program in a folder with its output thrown away and prints how long
// it ran in milliseconds, its peak resident memory in KiB and its exit
// status. It is small, so the peak it reports is the program's own and not
// one inherited from a large parent.
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: child_timer FOLDER PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (chdir(argv[1]) != 0 || null < 0)
            _exit(126);
        dup2(null, 1);
        dup2(null, 2);
        // One that hangs (a message box nobody answers) ends; the alarm
        // outlives the exec.
        alarm(30);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double ms =
        double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.3f %ld %d\n", ms, usage.ru_maxrss, code);
    return 0;
}
