// velquor-simctl: drives the simulated USB bus of a running program through its control socket
// (the path in VELQUOR_SIM_CONTROL, or --socket PATH).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Joins the command words into one line, sends it over a Unix stream socket and prints the reply
// once the other end closes the connection. Commands are not checked here, so the help text does
// not limit what can be sent. Exit code 2 marks a usage mistake found before connecting; 1 marks a
// failed connection or write, or a reply that is an error object.
static void usage()
{
    fprintf(
        stderr,
        "usage: velquor-simctl [--socket PATH] COMMAND [ARGS]\n"
        "commands:\n"
        "  list                      devices on the bus (JSON)\n"
        "  plug MODEL|JSON           plug a device (w5 w6 w7 w8 tx83 tx84 w6max w6max-5830 ...)\n"
        "  unplug ID                 unplug a device\n"
        "  fault ID KIND [COUNT]     stall timeout stall_stream timeout_stream error_bit fid_toggle\n"
        "                            short_frame oversize_frame unplug_mid_stream busy (COUNT -1 = sticky)\n"
        "  clear ID                  clear the device's faults\n"
        "  scene ID JSON             e.g. '{\"hot_x\":10,\"hot_y\":20,\"hot_k\":400}'\n"
        "  pace paced|fast|step      frame clock of the bus\n"
        "  step ID FRAMES            grant frames in step mode\n"
        "  reset PRESET|JSON|FILE    replace the bus\n"
        "  counters                  live libusb objects\n"
        "  log [COUNT]               the last requests seen on the wire\n");
}

int main(int argc, char **argv)
{
    const char *path = getenv("VELQUOR_SIM_CONTROL");
    int i = 1;
    // The option counts only as the first argument and with a value after it; it then overrides
    // the environment variable.
    if (i + 1 < argc && strcmp(argv[i], "--socket") == 0) {
        path = argv[i + 1];
        i += 2;
    }
    if (i >= argc || !strcmp(argv[i], "-h") || !strcmp(argv[i], "--help")) {
        usage();
        return i >= argc ? 2 : 0;
    }
    if (!path || !*path) {
        fprintf(stderr, "velquor-simctl: no control socket (set VELQUOR_SIM_CONTROL or use --socket)\n");
        return 2;
    }
    std::string line;
    for (; i < argc; ++i) {
        // A line break ends the command, so one inside an argument would cut it short.
        if (strchr(argv[i], '\n')) {
            fprintf(stderr, "velquor-simctl: arguments must not contain line breaks\n");
            return 2;
        }
        line += argv[i];
        if (i + 1 < argc)
            line += ' ';
    }
    line += '\n';
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The comparison includes equality to leave room for the terminating zero that strcpy adds.
    if (strlen(path) >= sizeof addr.sun_path) {
        fprintf(stderr, "velquor-simctl: socket path too long\n");
        return 2;
    }
    strcpy(addr.sun_path, path);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        fprintf(stderr, "velquor-simctl: cannot connect to %s: %s\n", path, strerror(errno));
        return 1;
    }
    size_t off = 0;
    // write may accept only part of the line, so off moves on by the accepted count until nothing
    // is left.
    while (off < line.size()) {
        ssize_t k = write(fd, line.data() + off, line.size() - off);
        if (k <= 0) {
            fprintf(stderr, "velquor-simctl: write failed: %s\n", strerror(errno));
            return 1;
        }
        off += size_t(k);
    }
    std::string reply;
    char buf[4096];
    ssize_t k;
    // The reply carries no length that is read here, so its end is the other side closing the
    // connection.
    while ((k = read(fd, buf, sizeof buf)) > 0)
        reply.append(buf, size_t(k));
    close(fd);
    fputs(reply.c_str(), stdout);
    // Only an error object at the very start means failure; the same text further in still exits
    // with 0.
    return reply.find("{\"error\"") == 0 ? 1 : 0;
}
