// Runs a program once and prints "<wall ms> <peak KiB> <exit code>". A small launcher of its own:
// a child's peak memory counts the parent's copy it began as, so it must not be a large process.
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: medir_lanzamiento <programa> [argumentos...]\n");
        return 2;
    }
    timespec inicio{}, fin{};
    clock_gettime(CLOCK_MONOTONIC, &inicio);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0)
        return 1;
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &fin);
    const double ms = static_cast<double>(fin.tv_sec - inicio.tv_sec) * 1e3 +
                      static_cast<double>(fin.tv_nsec - inicio.tv_nsec) / 1e6;
    const int codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    std::printf("%.3f %ld %d\n", ms, uso.ru_maxrss, codigo);
    return 0;
}
