#pragma once
// `tolvand pair`: opens a one-time pairing on a running box over its admin
// socket, shows the code, the setup link and a QR code, waits for a device
// and lets the person at the terminal allow it (or allows it at once with
// --yes). Ctrl-C cancels the pairing on the box and ends with status 130.
// The flow itself, with what it prints and asks, is DeviceCLI::pair.
//
// Thread rule: run from the program's main thread before any other thread
// exists, so that Ctrl-C reaches the command's own watch.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "TolvanDaemon/cli/SocketLookup.h"

namespace tolvan {

struct PairCommandOptions {
    std::optional<std::string> socket;
    std::string data;  // the default data folder unless given
    std::optional<std::string> name;
    bool yes = false;
    bool noQr = false;
};

class PairCommand {
public:
    static constexpr int kInterrupted = 130;
    static constexpr const char* kStoppedText = "\nstopped, the code is cancelled\n";

    // Writes the text to standard output as it is.
    using Print = std::function<void(const std::string& text)>;
    // One line of standard input without its line end; none at its end.
    using ReadLine = std::function<std::optional<std::string>()>;

    // Where the command reads and writes, and what it knows of its terminal.
    struct Io {
        Print out;
        ReadLine readLine;
        bool color = false;
        SocketLookup::Environment environment;
    };

    // QR colours only for a terminal, and never when NO_COLOR is set (to
    // anything, the empty text included).
    static bool colorWanted(bool outputIsTerminal, const SocketLookup::Environment& environment);

    // The command as tolvand runs it: standard output and input, the terminal
    // check and the Ctrl-C watch. Answers the exit status.
    static int run(const PairCommandOptions& options, std::ostream& err);

    // The command over `io`, with or without the Ctrl-C watch: 0 when a device
    // was paired, 1 for a failure reported on `err`.
    static int run(const PairCommandOptions& options, const Io& io, std::ostream& err, bool watchInterrupt);

    // Standard input's next line.
    static std::optional<std::string> readStandardInputLine();
};

}  // namespace tolvan
