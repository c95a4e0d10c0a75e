/*
 * Checks how the process listening on a TCP port is found and how a failed server start is worded
 * from it. One test parses socket table text into inodes; the next opens real sockets and expects
 * the scan to lead back to the test process. ServerStartFailure then picks its sentence and advice
 * from the error, the port and the holder, if there is one. The last test takes its error from a
 * real bind collision.
 */
#include "TolvanDaemon/server/PortHolder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "TolvanDaemon/server/ServerStartFailure.h"

namespace tolvan {
namespace {

TEST(PortHolder, ListeningInodesOfOneTable) {
    // Ports are in hex: 1AD4 is 6868 and 0016 is 22. State 0A is a listening socket and 01 an
    // established one, so row 1 shares port 6868 but its inode 4343 must stay out. Row 3 has the
    // longer IPv6 form.
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1AD4 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4242 1\n"
        "   1: 0100007F:1AD4 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 4343 1\n"
        "   2: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 17 1\n"
        "   3: 00000000000000000000000001000000:1AD4 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000  1000        0 5151 1\n";
    EXPECT_EQ(PortHolder::listeningInodes(table, 6868), (std::set<std::uint64_t>{4242, 5151}));
    EXPECT_EQ(PortHolder::listeningInodes(table, 22), (std::set<std::uint64_t>{17}));
    EXPECT_TRUE(PortHolder::listeningInodes(table, 80).empty());
    EXPECT_TRUE(PortHolder::listeningInodes("", 6868).empty());
}

TEST(PortHolder, FindsThisProcessHoldingAPortThroughProc) {
    namespace net = boost::asio;
    net::io_context io;
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        // Port 0 lets the kernel pick a free port, and this constructor also listens, so the
        // socket counts as a holder.
        net::ip::tcp::acceptor held(io, net::ip::tcp::endpoint(net::ip::make_address(address), 0));
        const std::uint16_t port = held.local_endpoint().port();

        // No process under /proc has pid 0, so nothing is left out and the test can find itself.
        const auto holder = PortHolder::scan(port, /*excluding=*/0);
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, ::getpid());
        EXPECT_EQ(holder->name, std::filesystem::read_symlink("/proc/self/exe").filename().string());
        // The box never names itself as the holder.
        EXPECT_EQ(PortHolder::find(port), std::nullopt);
    }
}

TEST(ServerStartFailure, Sentences) {
    const auto error = [](int code) {
        return std::make_exception_ptr(std::system_error(code, std::generic_category(), "cannot listen"));
    };
    // Advice comes only with a known holder. EACCES is 13 on Linux, hence the number in its
    // sentence.
    const struct {
        const char* name;
        std::exception_ptr error;
        std::optional<PortHolder> holder;
        std::string sentence;
        std::optional<std::string> advice;
    } cases[] = {
        {"in use, holder known", error(EADDRINUSE), PortHolder{4242, "node"}, "Port 6868 is in use by node (pid 4242).",
         "Quit it, then turn the server on."},
        {"in use, nobody found", error(EADDRINUSE), std::nullopt, "Port 6868 is in use by another app.", std::nullopt},
        {"other system error", error(EACCES), std::nullopt,
         "Couldn't start the server: " + std::generic_category().message(EACCES) + " (13).", std::nullopt},
        {"no error number", std::make_exception_ptr(std::runtime_error("TLS setup failed.")), std::nullopt,
         "Couldn't start the server: TLS setup failed.", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerStartFailure failure(c.error, 6868, c.holder);
        EXPECT_EQ(failure.sentence, c.sentence);
        EXPECT_EQ(failure.advice, c.advice);
    }
    EXPECT_EQ(ServerStartFailure(error(EADDRINUSE), 6868, PortHolder{1, "x"}).text(),
              "Port 6868 is in use by x (pid 1).\nQuit it, then turn the server on.");
}

TEST(ServerStartFailure, AsioBindErrorCountsAsAddressInUse) {
    namespace net = boost::asio;
    net::io_context io;
    net::ip::tcp::acceptor held(io, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    // Opened but not bound, so the collision comes back in ec below instead of as an exception
    // here.
    net::ip::tcp::acceptor second(io, net::ip::tcp::v4());
    boost::system::error_code ec;
    second.bind(held.local_endpoint(), ec);
    ASSERT_TRUE(ec);
    // Asio errors carry a system category, not the generic one of the cases above; both must be
    // recognized.
    const auto error = std::make_exception_ptr(std::system_error(static_cast<std::error_code>(ec), "cannot listen"));
    EXPECT_TRUE(isAddressInUse(error));
    EXPECT_EQ(posixCode(error), EADDRINUSE);
}

}  // namespace
}  // namespace tolvan
