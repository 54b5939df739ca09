// velquor-runas: what the Linux build starts where the shell's elevated start would ask the user
// for administrator rights. It changes nothing: it records its argument list as one line in the
// file named by VELQUOR_RUNAS_LOG (when set) and exits 0. With VELQUOR_RUNAS_DECLINE=1 it exits
// 126, the status of a dismissed elevation prompt, and records nothing.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: velquor-runas PROGRAM [ARGUMENT...]\n");
        return 1;
    }
    const char *decline = std::getenv("VELQUOR_RUNAS_DECLINE");
    if (decline && std::strcmp(decline, "1") == 0)
        return 126;

    const char *logPath = std::getenv("VELQUOR_RUNAS_LOG");
    if (!logPath || !*logPath)
        return 0;
    std::string entry;
    for (int i = 1; i < argc; ++i)
        entry += (i > 1 ? " " : "") + std::string(argv[i]);
    entry += '\n';
    FILE *f = std::fopen(logPath, "a");
    if (!f)
        return 1;
    const bool ok = std::fwrite(entry.data(), 1, entry.size(), f) == entry.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
