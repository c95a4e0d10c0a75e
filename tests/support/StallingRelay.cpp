/*
 * Relays TCP connections with one thread that runs loop() around a single poll. Each round takes
 * in the flags, reports them as seen, waits, then accepts, reads and writes what is ready and
 * drops links that ended. The public switches go through change(), which sets a flag, wakes the
 * loop through an eventfd and blocks until the loop has reported that change. The links and held
 * connections belong to the loop alone and need no lock.
 */
#include "tests/support/StallingRelay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tolvan::testing {
namespace {

// One direction of one relayed connection: bytes read from `from`, not yet
// written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::string pending;
};

struct Link {
    Direction up;    // client to server
    Direction down;  // server to client
    bool ended = false;
};

int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
        fd = ::socket(at->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

struct StallingRelay::Impl {
    std::string host;
    int targetPort = 0;
    int listener = -1;
    int wake = -1;
    int port = 0;
    std::atomic<bool> stalled{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> stopping{false};
    std::thread thread;
    // How many changes were asked for and how many the loop has taken in,
    // so stall() returns only once nothing more is forwarded.
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t asked = 0;  // guarded by mutex
    std::uint64_t seen = 0;   // guarded by mutex

    // A taken connection relayed to a new one to the server; none when the
    // server cannot be reached.
    void relay(int client, std::vector<Link>& links) const {
        const int server = connectTo(host, targetPort);
        if (server < 0) {
            ::close(client);
            return;
        }
        Link link;
        link.up = {client, server, {}};
        link.down = {server, client, {}};
        links.push_back(std::move(link));
    }

    void loop() {
        std::vector<Link> links;
        std::vector<int> held;  // taken while holding, not yet connected
        while (!stopping.load()) {
            // Connected before the change is seen as taken in, so a caller
            // back from passNewConnections() finds them on their way.
            if (!holding.load()) {
                for (const int client : held) relay(client, links);
                held.clear();
            }
            {
                std::scoped_lock lock(mutex);
                seen = asked;
            }
            changed.notify_all();
            std::vector<pollfd> fds;
            fds.push_back({wake, POLLIN, 0});
            // Read after seen is published: a stall counted there is visible here, so once stall()
            // has returned no round forwards until resume().
            const bool moving = !stalled.load();
            if (moving) fds.push_back({listener, POLLIN, 0});
            // Index of each link's four entries in fds (or none while stalled).
            std::vector<std::size_t> at(links.size(), 0);
            if (moving) {
                for (std::size_t i = 0; i < links.size(); ++i) {
                    at[i] = fds.size();
                    for (Direction* d : {&links[i].up, &links[i].down}) {
                        // Input is asked for only once the last chunk has gone out, so a slow
                        // receiver holds back the sender.
                        fds.push_back({d->from, static_cast<short>(d->pending.empty() ? POLLIN : 0), 0});
                        fds.push_back({d->to, static_cast<short>(d->pending.empty() ? 0 : POLLOUT), 0});
                    }
                }
            }
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                // Reading resets the eventfd to 0, so several pokes cost one extra round; the
                // other descriptors stay ready and the next poll reports them again.
                [[maybe_unused]] const auto got = ::read(wake, &count, sizeof count);
                continue;
            }
            if (!moving) continue;
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0 && holding.load()) held.push_back(client);
                else if (client >= 0) relay(client, links);
            }
            // Runs to at.size(), not links.size(): a link accepted just above has no poll entries
            // until the next round.
            for (std::size_t i = 0; i < at.size(); ++i) {
                std::size_t slot = at[i];
                for (Direction* d : {&links[i].up, &links[i].down}) {
                    const short readable = fds[slot].revents;
                    const short writable = fds[slot + 1].revents;
                    slot += 2;
                    if (readable & (POLLIN | POLLHUP | POLLERR)) {
                        char buffer[65536];
                        const ssize_t n = ::read(d->from, buffer, sizeof buffer);
                        if (n <= 0) links[i].ended = true;
                        else d->pending.assign(buffer, static_cast<std::size_t>(n));
                    }
                    if (writable & (POLLOUT | POLLHUP | POLLERR)) {
                        // MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE
                        // would by default end the test program.
                        const ssize_t n = ::send(d->to, d->pending.data(), d->pending.size(), MSG_NOSIGNAL);
                        if (n <= 0) links[i].ended = true;
                        else d->pending.erase(0, static_cast<std::size_t>(n));
                    }
                }
            }
            // Goes backwards so that an erase shifts only links already looked at. Removal waits
            // until here because at and links must keep matching indices above. Closing the two
            // ends of up is enough, as down holds the same pair.
            for (std::size_t i = links.size(); i-- > 0;) {
                if (!links[i].ended) continue;
                ::close(links[i].up.from);
                ::close(links[i].up.to);
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (const Link& link : links) {
            ::close(link.up.from);
            ::close(link.up.to);
        }
        for (const int client : held) ::close(client);
    }

    void change(std::atomic<bool>& what, bool value) {
        std::unique_lock lock(mutex);
        what.store(value);
        // A ticket: if asked goes from 4 to 5, the wait ends once the loop has copied 5 or more
        // into seen.
        const std::uint64_t mine = ++asked;
        poke();
        changed.wait(lock, [&] { return seen >= mine; });
    }

    // The eventfd stays readable until the loop reads it, so a poke sent before the loop reaches
    // poll still wakes it.
    void poke() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto put = ::write(wake, &one, sizeof one);
    }
};

StallingRelay::StallingRelay(const std::string& host, int port) : impl_(std::make_unique<Impl>()) {
    impl_->host = host;
    impl_->targetPort = port;
    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (impl_->listener < 0 || ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listener, 64) != 0)
        throw std::runtime_error("the relay could not listen");
    // bind was given port 0, so the kernel chose a free one, read back here.
    socklen_t length = sizeof address;
    ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    impl_->wake = ::eventfd(0, EFD_CLOEXEC);
    // Started last, as the loop uses the listener and the eventfd from its first round. The raw
    // pointer holds because the destructor joins the thread before impl_ is released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
}

StallingRelay::~StallingRelay() {
    // Set before the poke so that the woken loop finds it. The join precedes the closes, since the
    // loop polls both descriptors until it ends.
    impl_->stopping.store(true);
    impl_->poke();
    impl_->thread.join();
    ::close(impl_->listener);
    ::close(impl_->wake);
}

int StallingRelay::port() const { return impl_->port; }

void StallingRelay::stall() { impl_->change(impl_->stalled, true); }

void StallingRelay::resume() { impl_->change(impl_->stalled, false); }

void StallingRelay::holdNewConnections() { impl_->change(impl_->holding, true); }

void StallingRelay::passNewConnections() { impl_->change(impl_->holding, false); }

}  // namespace tolvan::testing
