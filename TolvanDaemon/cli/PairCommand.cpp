#include "TolvanDaemon/cli/PairCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/cli/DeviceCLI.h"
#include "TolvanDaemon/cli/InterruptWatch.h"
#include "TolvanDaemon/cli/RemoteDeviceAdminClient.h"
#include "TolvanDaemon/cli/ServeCommand.h"

namespace tolvan {
namespace {

// The id of the pairing this command opened, shared by the flow (which
// writes it once the box has answered) and the Ctrl-C handler.
class PairingCell {
public:
    void set(const std::string& id) {
        std::scoped_lock lock(mutex_);
        id_ = id;
    }
    std::optional<std::string> get() const {
        std::scoped_lock lock(mutex_);
        return id_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> id_;
};

// What the flow prints passes here; once Ctrl-C has begun to stop the
// command, nothing does. Cancelling the pairing also ends the flow's wait on
// the box, which would otherwise report the cancelled code as one that
// expired before the process ends.
class OutputGate {
public:
    void pass(const std::function<void()>& print) {
        std::scoped_lock lock(mutex_);
        if (!closed_) print();
    }
    // Waits for a print under way to finish.
    void close() {
        std::scoped_lock lock(mutex_);
        closed_ = true;
    }

private:
    std::mutex mutex_;
    bool closed_ = false;
};

}  // namespace

bool PairCommand::colorWanted(bool outputIsTerminal, const SocketLookup::Environment& environment) {
    return outputIsTerminal && !environment("NO_COLOR");
}

std::optional<std::string> PairCommand::readStandardInputLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

int PairCommand::run(const PairCommandOptions& options, std::ostream& err) {
    const SocketLookup::Environment environment = SocketLookup::processEnvironment();
    const Io io{.out = printOut,
                .readLine = readStandardInputLine,
                .color = colorWanted(::isatty(STDOUT_FILENO) == 1, environment),
                .environment = environment};
    return run(options, io, err, /*watchInterrupt=*/true);
}

int PairCommand::run(const PairCommandOptions& options, const Io& io, std::ostream& err, bool watchInterrupt) {
    PairingCell cell;
    OutputGate gate;
    std::unique_ptr<RemoteDeviceLink> client;
    // Declared after the client, so the watch ends before the client goes.
    std::unique_ptr<InterruptWatch> watch;
    std::ostringstream failure;
    const int status = reportFailure(
        [&] {
            // Until the client stands, Ctrl-C ends the process as usual.
            client = SocketLookup::adminClient(options.socket, options.data, io.environment);
            if (watchInterrupt) {
                watch = std::make_unique<InterruptWatch>([&cell, &client, &gate, out = io.out] {
                    // The flow is not waited for: wherever it is, the process ends here.
                    gate.close();
                    if (const std::optional<std::string> id = cell.get()) {
                        try {
                            client->cancelPairing(*id);
                        } catch (const std::exception&) {
                            // A box that is gone has no pairing left to cancel.
                        }
                    }
                    out(kStoppedText);
                    std::_Exit(kInterrupted);
                });
            }
            RemoteDeviceAdminClient admin(*client);
            DeviceCLI cli(
                admin, [&io, &gate](const std::string& line) { gate.pass([&] { io.out(line + "\n"); }); },
                [&io, &gate](const std::string& prompt) {
                    gate.pass([&] { io.out(prompt); });
                    return io.readLine();
                },
                SystemClock::shared());
            const DeviceCLI::PairOptions pairOptions{
                .nameHint = options.name, .yes = options.yes, .qr = !options.noQr, .color = io.color};
            cli.pair(pairOptions, [&cell](const std::string& id) { cell.set(id); });
        },
        failure);
    gate.pass([&] { err << failure.str() << std::flush; });
    return status;
}

}  // namespace tolvan
