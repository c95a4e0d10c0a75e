#pragma once
// tolvand's default command: serve the box without a window. The options as
// parsed, the plan they make (data folder, transport security, socket paths,
// the banner lines on sockets and pairing), and the run itself. The plan is
// pure so the choices can be tested without binding anything.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TolvanDaemon/server/PortHolder.h"

namespace tolvan {

class Daemon;

// A command line that parsed but asks for something impossible; reported
// like a usage error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServeOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 6868;
    std::string data;  // the default data folder unless given
    std::optional<std::string> socket;
    bool noSocket = false;
    bool noTcp = false;
    bool insecureHttp = false;

    // Throws UsageError when nothing would be left to listen on.
    void validate() const;
};

struct ServePlan {
    std::filesystem::path data;  // absolute
    bool tcp = true;
    bool tls = false;  // make or load the TLS identity
    bool plainHttpWarning = false;
    std::optional<std::string> socketPath;
    std::optional<std::string> agentSocketPath;
    // Banner lines, each with its line feed: those that come before the
    // TLS lines, and those after them.
    std::vector<std::string> transportLines;
    std::vector<std::string> socketLines;

    // Throws UsageError when the default socket path cannot be a socket and
    // there is no TCP to fall back on.
    static ServePlan make(const ServeOptions& options, std::size_t maxSocketPathBytes);
};

// The two banner lines that give the pin of the TLS identity.
std::vector<std::string> pinLines(const std::string& fingerprint);

// Writes one whole line to standard error in one write.
void printErrorLine(const std::string& line);
// Writes the text to standard output as it is, adding nothing.
void printOut(const std::string& text);

// The bind's failure `failure` ("cannot listen on <host>:<port>: Address
// already in use", kept as it is for whoever reads it) with who holds the
// port: named, and when it is the desktop program, said to be its box, which
// keeps its data folder already and which the other commands reach as they
// are. None when no holder is known.
std::optional<std::string> portHeldText(const std::string& failure, const std::optional<PortHolder>& holder);

// The serve command: plans, builds the box on the data folder, prints the
// banner and runs the daemon until SIGTERM or SIGINT. Throws UsageError,
// DaemonError or the bind's std::system_error.
void runServe(const ServeOptions& options);

}  // namespace tolvan
