// velquor-runas: the elevated start of the Linux build. It runs a program with administrator
// rights and returns the program's exit status:
//
//   velquor-runas PROGRAM [ARGUMENT...]
//
// Run as root it starts the program directly; otherwise through pkexec (polkit), which asks the
// user first and exits 126 when the prompt is dismissed, which is passed on. The program is named
// by its absolute path, as pkexec requires. VELQUOR_PKEXEC names another elevation program with
// pkexec's interface, used for root as well (tests use one that only pretends to ask).

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kCannotRun = 127;

int run(std::vector<char *> argv)
{
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "velquor-runas: cannot start %s: %s\n", argv[0], std::strerror(errno));
        return kCannotRun;
    }
    if (child == 0) {
        execv(argv[0], argv.data());
        std::fprintf(stderr, "velquor-runas: cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(kCannotRun);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return kCannotRun;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: velquor-runas PROGRAM [ARGUMENT...]\n");
        return 1;
    }
    char program[PATH_MAX];
    if (!realpath(argv[1], program)) {
        std::fprintf(stderr, "velquor-runas: %s: %s\n", argv[1], std::strerror(errno));
        return kCannotRun;
    }
    std::vector<char *> command{program};
    for (int i = 2; i < argc; ++i)
        command.push_back(argv[i]);
    const char *configured = std::getenv("VELQUOR_PKEXEC");
    const bool substitute = configured && *configured;
    if (geteuid() == 0 && !substitute)
        return run(command);
    std::string pkexec = substitute ? configured : "/usr/bin/pkexec";
    command.insert(command.begin(), &pkexec[0]);
    return run(command);
}
