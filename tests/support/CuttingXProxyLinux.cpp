/*
 * Runs the proxy declared in the header on one worker thread. The constructor claims a display
 * number by creating its lock file and binding its socket, then starts Serve. Serve polls a
 * wake-up pipe, the listening socket and both ends of every link. Client bytes and passed
 * descriptors go to the server unchanged, while server bytes are walked message by message per
 * link and forwarded only up to the cut. CutNow and the destructor reach the worker only by
 * writing one byte to the pipe, and the shared `cut` flag is atomic.
 */
#include "support/CuttingXProxy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tarnwood::test {

namespace {

// A setup reply starts with 8 bytes, and its remaining length in 4-byte units sits at byte 6.
constexpr std::size_t kSetupHeader = 8;
constexpr std::size_t kMessageHeader = 32;
// At most 16 descriptors travel with one write, and the control buffers are sized for that many.
constexpr int kMaxDescriptors = 16;
// What the wake-up pipe carries.
constexpr char kStop = 0;
// Either byte wakes the worker: kStop ends it, and kCutNow hangs up every client.
constexpr char kCutNow = 1;

std::string SocketPath(int number)
{
    // The Unix socket an X server listens on for a display number; 57 gives /tmp/.X11-unix/X57.
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

int ConnectTo(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL in sun_path.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One client's connection and the server's side of it. The server's stream
// is walked message by message: the setup reply first (its length in 4-byte
// units at byte 6), then 32-byte messages, of which replies (type 1) and
// generic events (type 35) carry 4-byte units more, counted at byte 4.
struct Link {
    int client = -1;
    int server = -1;
    // Set from the first byte of the client's setup request.
    bool bigEndian = false;
    bool orderKnown = false;
    bool setupSeen = false;
    // The bytes of the current message's header, gathered across reads.
    std::uint8_t header[kMessageHeader] = {};
    // Bytes of the current message seen so far, header included.
    std::size_t have = 0;
    // The whole length of the current message; 0 while its header is still incomplete.
    std::size_t total = 0;
};

// Reads `bytes` header bytes at `at` in the link's byte order. Little-endian with header[6] = 3
// and header[7] = 0 gives 3.
std::uint32_t Number(const Link& link, std::size_t at, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t index = link.bigEndian ? at + i : at + bytes - 1 - i;
        value = (value << 8) | link.header[index];
    }
    return value;
}

// A setup reply with 100 units at byte 6 spans 8 + 400 = 408 bytes. A reply with 2 at byte 4 spans
// 32 + 8 = 40 bytes.
std::size_t MessageLength(const Link& link)
{
    if (!link.setupSeen)
        return kSetupHeader + 4u * Number(link, 6, 2);
    // The mask drops the high bit that X sets on events sent by SendEvent, so such events are
    // still classified by their type.
    const int type = link.header[0] & 0x7f;
    if (type == 1 || type == 35)
        return kMessageHeader + 4u * static_cast<std::size_t>(Number(link, 4, 4));
    return kMessageHeader;
}

// Reads what `from` has, with any descriptors sent along; false at its end.
bool Receive(int from, std::vector<char>& bytes, std::vector<int>& descriptors)
{
    // One read takes at most 64 KiB, so a message may span reads; that is why the walker keeps its
    // state in Link.
    bytes.resize(65536);
    descriptors.clear();
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)];
    iovec part = {bytes.data(), bytes.size()};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_CMSG_CLOEXEC keeps received descriptors out of programs the test process starts.
    const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0)
        return false;
    bytes.resize(static_cast<std::size_t>(got));
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // The number of ints carried in this SCM_RIGHTS block.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            descriptors.push_back(fd);
        }
    }
    return true;
}

// Writes `size` bytes to `to`, the descriptors with the first of them, and
// closes this process's copies of the descriptors.
bool Send(int to, const char* data, std::size_t size, std::vector<int>& descriptors)
{
    bool ok = true;
    std::size_t sent = 0;
    // Loops over partial writes. The descriptors ride only on the first write that moves bytes,
    // and are then closed because the receiver holds its own copies.
    while (ok && sent < size) {
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
        iovec part = {const_cast<char*>(data + sent), size - sent};
        msghdr message = {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (!descriptors.empty()) {
            // With more than 16 descriptors, only the first 16 travel, but all of them are closed
            // afterwards.
            const std::size_t count = std::min<std::size_t>(descriptors.size(), kMaxDescriptors);
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * count);
            std::memcpy(CMSG_DATA(c), descriptors.data(), sizeof(int) * count);
        }
        // MSG_NOSIGNAL makes a peer that hung up return an error instead of raising SIGPIPE in the
        // test process.
        const ssize_t wrote = sendmsg(to, &message, MSG_NOSIGNAL);
        ok = wrote > 0;
        if (ok) {
            sent += static_cast<std::size_t>(wrote);
            for (int fd : descriptors)
                close(fd);
            descriptors.clear();
        }
    }
    // After a failed write, descriptors not yet sent are closed here.
    for (int fd : descriptors)
        close(fd);
    descriptors.clear();
    return ok;
}

void CloseLink(Link& link)
{
    if (link.client >= 0)
        close(link.client);
    if (link.server >= 0)
        close(link.server);
    // A client of -1 marks the link closed; Serve erases such links after each pass.
    link.client = link.server = -1;
}

}

CuttingXProxy::CuttingXProxy(const std::string& server, int cutAfterMessages) : cutAfter(cutAfterMessages)
{
    const std::string::size_type colon = server.rfind(':');
    if (colon == std::string::npos)
        return;
    // The number after the last colon, so ":57" leads to the socket of display 57.
    serverSocket = SocketPath(std::atoi(server.c_str() + colon + 1));
    if (pipe2(wake, O_CLOEXEC) != 0)
        return;
    // Numbers above the tests' own servers', each taken with the lock file
    // that X servers look at, so that none starts on it meanwhile.
    for (int attempt = 0; attempt < 50 && display.empty(); ++attempt) {
        static std::atomic<unsigned> made{0};
        const unsigned seed = static_cast<unsigned>(getpid()) * 131u + made++ * 977u + static_cast<unsigned>(attempt);
        // Numbers run from 21000 to 29999.
        const int number = 21000 + static_cast<int>(seed % 9000u);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        // O_EXCL makes creation fail when any server or proxy already holds the number. Like an X
        // server, the proxy writes its pid into the lock.
        const int lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0)
            continue;
        const std::string pidLine = std::to_string(getpid()) + "\n";
        const ssize_t ignored = write(lockFd, pidLine.c_str(), pidLine.size());
        (void)ignored;
        close(lockFd);
        const std::string path = SocketPath(number);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // If binding fails, the lock is removed again and the next number is tried.
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 16) == 0) {
            listener = fd;
            lockFile = lock;
            ownSocket = path;
            display = ":" + std::to_string(number);
        } else {
            if (fd >= 0)
                close(fd);
            unlink(lock.c_str());
        }
    }
    // Without a claimed display no worker runs and Ok() is false.
    if (!display.empty())
        worker = std::thread([this] { Serve(); });
}

void CuttingXProxy::CutNow()
{
    const char byte = kCutNow;
    // The worker reads the byte and sets `cut`.
    const ssize_t ignored = write(wake[1], &byte, 1);
    (void)ignored;
}

CuttingXProxy::~CuttingXProxy()
{
    if (worker.joinable()) {
        const char byte = kStop;
        // kStop makes Serve return, so the join can finish.
        const ssize_t ignored = write(wake[1], &byte, 1);
        (void)ignored;
        worker.join();
    }
    if (listener >= 0)
        close(listener);
    for (int fd : wake)
        if (fd >= 0)
            close(fd);
    // Removing the socket and the lock frees the display number.
    if (!ownSocket.empty())
        unlink(ownSocket.c_str());
    if (!lockFile.empty())
        unlink(lockFile.c_str());
}

void CuttingXProxy::Serve()
{
    std::vector<Link> links;
    int messages = 0;
    std::vector<char> bytes;
    std::vector<int> descriptors;
    while (true) {
        // Layout: the pipe at 0, the listener at 1 only before the cut, then each link's client
        // and server in turn; the index arithmetic below relies on this order.
        std::vector<pollfd> watched = {{wake[0], POLLIN, 0}};
        if (!cut)
            watched.push_back({listener, POLLIN, 0});
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        // A failed poll, such as one cut short by a signal, is simply retried.
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents != 0) {
            char byte = kStop;
            // A failed read or kStop ends the worker. kCutNow sets `cut`, which closes every link
            // at the end of this pass.
            if (read(wake[0], &byte, 1) != 1 || byte == kStop)
                return;
            cut = true;
        }
        // Each accepted client gets its own connection to the real server; if either side fails,
        // both are closed.
        if (!cut && watched[1].revents != 0) {
            Link link;
            link.client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            link.server = link.client >= 0 ? ConnectTo(serverSocket) : -1;
            if (link.server >= 0)
                links.push_back(link);
            else
                CloseLink(link);
            // The new link has no entries in `watched`, so the pass ends here. Poll reports the
            // other links' pending data again on the next pass.
            continue;
        }
        // The index of the first link's client entry.
        const std::size_t firstLink = cut ? 1 : 2;
        // Stops as soon as the cut comes, so no later bytes are forwarded.
        for (std::size_t i = 0; i < links.size() && !cut; ++i) {
            Link& link = links[i];
            const short fromClient = watched[firstLink + 2 * i].revents;
            const short fromServer = watched[firstLink + 2 * i + 1].revents;
            if (fromClient != 0) {
                const bool open = Receive(link.client, bytes, descriptors);
                if (open && !link.orderKnown) {
                    // An X client's first byte is 'B' for big-endian or 'l' for little-endian.
                    link.bigEndian = bytes[0] == 'B';
                    link.orderKnown = true;
                }
                if (!open || !Send(link.server, bytes.data(), bytes.size(), descriptors))
                    CloseLink(link);
            }
            if (fromServer != 0 && link.server >= 0) {
                if (!Receive(link.server, bytes, descriptors)) {
                    CloseLink(link);
                    continue;
                }
                std::size_t at = 0;
                std::size_t passOn = bytes.size();
                while (at < bytes.size()) {
                    // `messages` grows only when a message completes, so the cut falls on a
                    // message boundary. With cutAfter 1, the setup reply passes and nothing after
                    // it does; with cutAfter 0, nothing passes.
                    if (messages >= cutAfter) {
                        passOn = at;
                        cut = true;
                        break;
                    }
                    const std::size_t headerSize = link.setupSeen ? kMessageHeader : kSetupHeader;
                    if (link.total == 0) {
                        // Header bytes are copied because a header may arrive split over reads;
                        // body bytes are only counted.
                        const std::size_t take = std::min(headerSize - link.have, bytes.size() - at);
                        std::memcpy(link.header + link.have, bytes.data() + at, take);
                        link.have += take;
                        at += take;
                        // For a plain 32-byte message, `total` equals `have` at once, so the
                        // message completes on this same step.
                        if (link.have == headerSize)
                            link.total = MessageLength(link);
                    } else {
                        const std::size_t take = std::min(link.total - link.have, bytes.size() - at);
                        link.have += take;
                        at += take;
                    }
                    if (link.total != 0 && link.have == link.total) {
                        ++messages;
                        link.have = link.total = 0;
                        // Only the first message of a link is the setup reply; later messages have
                        // 32-byte headers.
                        link.setupSeen = true;
                    }
                }
                // When the cutAfter-th message ends exactly at the end of this read, the check at
                // the top of the loop never runs, so the cut is set here. The whole read still
                // passes on.
                if (messages >= cutAfter)
                    cut = true;
                // Only the bytes before the cut reach the client, together with any descriptors
                // the server sent.
                if (!Send(link.client, bytes.data(), passOn, descriptors))
                    CloseLink(link);
            }
        }
        links.erase(std::remove_if(links.begin(), links.end(), [](const Link& link) { return link.client < 0; }),
                    links.end());
        // After the cut, every client and the listener are closed, so clients see a hang-up and
        // new connects are refused. The listener is also left out of later polls.
        if (cut) {
            for (Link& link : links)
                CloseLink(link);
            links.clear();
            close(listener);
            listener = -1;
        }
    }
}

}
