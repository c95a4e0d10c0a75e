#pragma once
// The body of `tolvand pair` and `tolvand devices`: asks a running box over
// its admin socket, prints what a person at the box's terminal needs, asks the
// one question of pairing, and turns refusals into short messages. The box
// decides; this only asks, waits and reports.
//
// Thread rule: one operation at a time; `say` and `ask` are called from the
// calling thread only, in output order.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

class Clock;
class DeviceAdminClient;

class DeviceCLI {
public:
    // A refusal shown to the user as "tolvand: " and its message.
    class Failure : public std::exception {
    public:
        explicit Failure(std::string message) : message_(std::move(message)) {}
        const std::string& message() const { return message_; }
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    // Prints one line.
    using Say = std::function<void(const std::string& line)>;
    // Shows the prompt and reads one line; nothing at end of input.
    using Ask = std::function<std::optional<std::string>(const std::string& prompt)>;

    struct PairOptions {
        std::optional<std::string> nameHint;
        bool yes = false;    // allow without asking
        bool qr = true;      // draw the QR code
        bool color = false;  // terminal colours for the QR code
    };

    // `client` and `clock` must outlive the command line.
    DeviceCLI(DeviceAdminClient& client, Say say, Ask ask, const Clock& clock);

    // Refuses a box that cannot be read or speaks another protocol level.
    void checkHealth();

    // Opens a pairing, shows it, waits for a device and lets the user decide.
    // `onPairing` receives the pairing id as soon as it exists, so that an
    // interrupt can cancel it.
    PairedDevice pair(const PairOptions& options, const std::function<void(const std::string&)>& onPairing);

    void list(Timestamp now);
    // `device` is an id or a name.
    void rename(const std::string& device, const std::string& name);
    void disconnect(const std::string& device);
    void remove(const std::string& device);

    // The device table, or the one line that says there is none.
    static std::vector<std::string> deviceLines(const std::vector<PairedDevice>& devices, Timestamp now);
    // Cells padded to their column's width (in characters, never cut), joined
    // by two spaces, without trailing spaces.
    static std::vector<std::string> columns(const std::vector<std::vector<std::string>>& rows);
    // "just now", "5 min ago", "3 h ago", "2 d ago".
    static std::string ago(Timestamp time, Timestamp now);
    // What a subcommand writes to standard error for a failure or a client
    // error: a line feed, "tolvand: ", the message and a line feed.
    static std::string failureText(std::string_view message);
    // An address as shown: without "::ffff:" in front of an IPv4 address.
    static std::string shownAddress(std::string_view address);

private:
    PairedDevice approveOrDeny(const std::string& pairingId, const std::string& name, bool yes);

    DeviceAdminClient& client_;
    Say say_;
    Ask ask_;
    const Clock& clock_;
};

}  // namespace tolvan
