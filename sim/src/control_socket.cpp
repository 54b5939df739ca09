// The control socket: one text command per connection, one JSON line back; and its client side.
#include "sim_internal.h"

#include <cJSON.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vqsim
{

// Carries one-line text commands over a Unix domain socket and answers in JSON. startControlServer
// binds the socket, creates a wake pipe and starts a single thread in serve, which handles one
// connection at a time: read a line, pass it to handleCommand, write the reply, close.
// handleCommand mainly calls the same C functions that in-process users call. At exit
// stopControlServer wakes the thread through the pipe and joins it before closing anything.
// controlRequest is the client side and reads until the server closes.
static bool socketAddress(const std::string &path, sockaddr_un *addr)
{
    *addr = sockaddr_un{};
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr->sun_path)
        return false;
    memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// One command to the serving process; false when nobody answers.
bool controlRequest(const std::string &path, const std::string &line, std::string *reply)
{
    sockaddr_un addr;
    if (!socketAddress(path, &addr))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Two seconds for a single blocking read or write, not for the whole exchange.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    std::string out = line + "\n";
    size_t off = 0;
    while (ok && off < out.size()) {
        // A write may take only part of the data, so the loop continues from off until the whole
        // line is sent.
        ssize_t k = write(fd, out.data() + off, out.size() - off);
        ok = k > 0;
        off += ok ? static_cast<size_t>(k) : 0;
    }
    reply->clear();
    char buf[4096];
    ssize_t k;
    // The end of the reply is the peer closing the connection, not a newline. The size test stops
    // collecting at about 4 MiB.
    while (ok && (k = read(fd, buf, sizeof buf)) > 0 && reply->size() < (4u << 20))
        reply->append(buf, static_cast<size_t>(k));
    close(fd);
    return ok && !reply->empty();
}
static std::string jsonError(const std::string &msg)
{
    // Building the object with cJSON escapes quotes in the message, such as those around a
    // rejected model name, so the reply stays valid JSON.
    cJSON *o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "error", msg.c_str());
    char *t = cJSON_PrintUnformatted(o);
    std::string s = t ? t : "{}";
    free(t);
    cJSON_Delete(o);
    return s;
}

static std::string describeAll()
{
    // The first call only measures; the second fills n characters plus the terminator, which the
    // resize then cuts off.
    size_t n = velquor_sim_describe(nullptr, 0);
    std::string s(n + 1, '\0');
    velquor_sim_describe(&s[0], s.size());
    s.resize(n);
    return s;
}

static bool parseInt(const std::string &s, long *out)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a failure here.
    errno = 0;
    long v = strtol(s.c_str(), &end, 10);
    // Characters left after the number are refused: 12 passes, 12x does not.
    if (errno || *end)
        return false;
    *out = v;
    return true;
}

std::string handleCommand(const std::string &line)
{
    std::string cmd, rest;
    size_t sp = line.find(' ');
    // Without a space sp is npos, and substr then takes the whole line as the command.
    cmd = line.substr(0, sp);
    rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' '))
        rest.pop_back();
    // Cuts the first word off r and leaves the remainder: from "3 abc 2" it returns "3" and r
    // becomes "abc 2". After the last word r is empty, which callers use to detect a missing
    // argument.
    auto word = [](std::string &r) {
        size_t p = r.find(' ');
        std::string w = r.substr(0, p);
        r = p == std::string::npos ? "" : r.substr(p + 1);
        return w;
    };
    auto result = [](int r) {
        return r < 0 ? jsonError(libusb_error_name(r)) : std::string("{\"ok\":true}");
    };
    long id = 0, n = 0;
    if (cmd == "list")
        return describeAll();
    if (cmd == "plug") {
        int r = velquor_sim_plug(rest.c_str());
        // Success carries the new device's id instead of the plain ok that result would give.
        return r < 0 ? jsonError("cannot plug \"" + rest + "\"") : "{\"id\":" + std::to_string(r) + "}";
    }
    if (cmd == "unplug") {
        if (!parseInt(rest, &id))
            return jsonError("usage: unplug <id>");
        return result(velquor_sim_unplug(static_cast<int>(id)));
    }
    if (cmd == "fault") {
        std::string ids = word(rest), kind = word(rest);
        // The count is optional and stays 1 when no third word follows.
        n = 1;
        if (!parseInt(ids, &id) || kind.empty() || (!rest.empty() && !parseInt(rest, &n)))
            return jsonError("usage: fault <id> <kind> [count]");
        return result(velquor_sim_fault(static_cast<int>(id), kind.c_str(), static_cast<int>(n)));
    }
    if (cmd == "unbind") {
        std::string ids = word(rest);
        if (!parseInt(ids, &id) || !parseInt(rest, &n))
            return jsonError("usage: unbind <id> <interface>");
        return result(velquor_sim_unbind_kernel_driver(static_cast<int>(id), static_cast<int>(n)));
    }
    if (cmd == "clear") {
        if (!parseInt(rest, &id))
            return jsonError("usage: clear <id>");
        return result(velquor_sim_clear_faults(static_cast<int>(id)));
    }
    if (cmd == "scene") {
        std::string ids = word(rest);
        if (!parseInt(ids, &id))
            return jsonError("usage: scene <id> <json>");
        velquor_sim_scene s;
        // s holds the current scene before sceneFromJson writes to it, so whatever that call
        // leaves alone keeps its present value.
        if (velquor_sim_get_scene(static_cast<int>(id), &s) < 0)
            return jsonError("no such device");
        cJSON *o = cJSON_Parse(rest.c_str());
        bool ok = o && sceneFromJson(o, &s);
        // Runs after a failed parse too; cJSON_Delete accepts null.
        cJSON_Delete(o);
        if (!ok)
            return jsonError("scene must be a JSON object with kelvins from 0 to 1023");
        return result(velquor_sim_set_scene(static_cast<int>(id), &s));
    }
    if (cmd == "pace")
        return velquor_sim_set_pace(rest.c_str()) < 0 ? jsonError("usage: pace paced|fast|step")
                                                      : "{\"ok\":true}";
    if (cmd == "step") {
        std::string ids = word(rest);
        if (!parseInt(ids, &id) || !parseInt(rest, &n))
            return jsonError("usage: step <id> <frames>");
        return result(velquor_sim_step(static_cast<int>(id), static_cast<int>(n)));
    }
    if (cmd == "reset") {
        std::string error;
        int r = resetFromSpec(rest.empty() ? "default" : rest.c_str(), &error);
        return r < 0 ? jsonError(error) : "{\"ok\":true}";
    }
    if (cmd == "counters") {
        velquor_sim_counters c;
        velquor_sim_get_counters(&c);
        // Large enough: about 123 characters of fixed text plus eight 64-bit numbers of at most 20
        // characters is 283.
        char b[400];
        snprintf(b, sizeof b,
                 "{\"contexts\":%ld,\"devices\":%ld,\"device_lists\":%ld,\"handles\":%ld,\"transfers\":%ld,"
                 "\"transfers_in_flight\":%ld,\"config_descriptors\":%ld,\"violations\":%ld}",
                 c.contexts, c.devices, c.device_lists, c.handles, c.transfers, c.transfers_in_flight,
                 c.config_descriptors, c.violations);
        return b;
    }
    if (cmd == "log") {
        n = 50;
        if (!rest.empty() && !parseInt(rest, &n))
            return jsonError("usage: log [count]");
        size_t total = velquor_sim_log_count();
        // Selects the newest n entries: 120 in the log and n = 50 start at 70. A negative n, or
        // one not below the total, starts at 0.
        size_t first = n >= 0 && static_cast<size_t>(n) < total ? total - static_cast<size_t>(n) : 0;
        std::string s = "[";
        for (size_t i = first; i < total; ++i) {
            velquor_sim_log_entry e;
            // The log is locked per call, so another thread may clear it between the count and
            // this read; the list then ends early.
            if (velquor_sim_log_get(i, &e) < 0)
                break;
            char b[200];
            snprintf(b, sizeof b,
                     "%s{\"seq\":%llu,\"device\":%d,\"kind\":%d,\"bmRequestType\":%u,\"bRequest\":%u,"
                     "\"wValue\":%u,"
                     "\"wIndex\":%u,\"wLength\":%u,\"result\":%d}",
                     i == first ? "" : ",", static_cast<unsigned long long>(e.seq), e.device_id, e.kind,
                     e.bmRequestType, e.bRequest, e.wValue, e.wIndex, e.wLength, e.result);
            s += b;
        }
        return s + "]";
    }
    return jsonError(
        "unknown command; use list, plug, unplug, fault, unbind, clear, scene, pace, step, reset, counters, "
        "log");
}

static void serve()
{
    Bus &b = bus();
    for (;;) {
        // Waits without a timeout on new clients and on the wake pipe, whose only purpose is to
        // end this loop.
        pollfd fds[2] = {{b.serverFd, POLLIN, 0}, {b.wakeFd[0], POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // The pipe is looked at before the listening socket, so shutdown wins over a client that
        // is waiting.
        if (r < 0 || fds[1].revents)
            return;
        int c = accept4(b.serverFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        // One thread serves all clients, so without these limits a silent one would block the
        // others and the join at exit.
        timeval tv{2, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::string line;
        char buf[1024];
        // The 64 KiB limit is tested between reads. A client that closes its sending side without
        // a newline still gets its command run.
        while (line.size() < 65536 && line.find('\n') == std::string::npos) {
            ssize_t k = read(c, buf, sizeof buf);
            if (k <= 0)
                break;
            line.append(buf, static_cast<size_t>(k));
        }
        size_t nl = line.find('\n');
        // Anything after the first newline is dropped: a connection carries one command.
        if (nl != std::string::npos)
            line.resize(nl);
        std::string reply = handleCommand(line) + "\n";
        size_t off = 0;
        while (off < reply.size()) {
            ssize_t k = write(c, reply.data() + off, reply.size() - off);
            if (k <= 0)
                break;
            off += static_cast<size_t>(k);
        }
        // Closing is what tells controlRequest that the reply is complete.
        close(c);
    }
}

void startControlServer()
{
    Bus &b = bus();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Equal length is refused too, as the terminating zero needs a byte; this is what lets the
    // strcpy below fit.
    if (b.socketPath.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "velquor-sim: control socket path too long: %s\n", b.socketPath.c_str());
        return;
    }
    strcpy(addr.sun_path, b.socketPath.c_str());
    // A successful connect shows that a live process owns the path; a leftover socket file refuses
    // the connection.
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0 && connect(probe, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        fprintf(stderr, "velquor-sim: another process serves %s; this bus has no control socket\n",
                b.socketPath.c_str());
        close(probe);
        return;
    }
    if (probe >= 0)
        close(probe);
    struct stat st;
    // lstat does not follow a symbolic link, and only a socket is removed. Another kind of file
    // stays, and bind then fails because the path exists.
    if (lstat(b.socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(b.socketPath.c_str()); // stale socket of a process that is gone
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The socket file gets its permissions at bind, so the mask limits it to the owner. The mask
    // belongs to the whole process and is put back at once.
    mode_t old = umask(0077);
    int r = bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    umask(old);
    if (r < 0 || listen(fd, 8) < 0 || pipe2(b.wakeFd, O_CLOEXEC) < 0) {
        fprintf(stderr, "velquor-sim: cannot serve %s: %s\n", b.socketPath.c_str(), strerror(errno));
        close(fd);
        return;
    }
    // Set before the thread starts, because serve reads it from the bus.
    b.serverFd = fd;
    b.server = std::thread(serve);
}

__attribute__((destructor)) static void stopControlServer()
{
    Bus &b = bus();
    // No thread means this process never began serving, so there is nothing to close and the path
    // may belong to another process.
    if (!b.server.joinable())
        return;
    char x = 1;
    // The value of the byte is irrelevant: serve returns on any event at the read end. The empty
    // body merely consumes the result.
    if (write(b.wakeFd[1], &x, 1) < 0) {
    }
    // The thread polls these descriptors, so it must have ended before they are closed.
    b.server.join();
    close(b.serverFd);
    close(b.wakeFd[0]);
    close(b.wakeFd[1]);
    unlink(b.socketPath.c_str());
}

} // namespace vqsim
