/*
 * Runs the pairing and device flows against a DeviceAdminClient and words what the terminal shows.
 * Each flow starts with checkHealth, so a box on an unsuitable protocol level is refused before
 * anything is listed or changed. Pairing opens an offer, prints it, then follows the state the box
 * reports until a device is approved, refused or the code expires; once a device has redeemed the
 * code, approveOrDeny takes over. Refusals worded here leave as Failure, and client errors that no
 * flow catches pass on to the caller. Nothing is remembered between calls.
 */
#include "TolvanDaemon/cli/DeviceCLI.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <variant>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/DeviceVia.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingCode.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/QRMatrix.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/cli/DeviceAdminClient.h"

namespace tolvan {
namespace {

// 25 seconds, handed to each status request. pair asks again while the answer is still Waiting, so
// this does not limit how long the user may take.
constexpr std::chrono::milliseconds kPollWait{25'000};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The result is a view into `text`, so the caller's characters must outlive it. Text of nothing
// but blanks gives an empty view.
std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The second search cannot fail, as a character to keep was just found. For " yes " first is 1
    // and last is 3, so 3 characters are taken.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// End of input and an empty line both count as no, so consent has to be typed. " YES" passes,
// "yeah" does not.
bool isYes(const std::optional<std::string>& answer) {
    if (!answer) return false;
    const std::string word = lowerAscii(trimSpacesAndTabs(*answer));
    return word == "y" || word == "yes";
}

// The calendar day in this machine's time zone, so the same instant can show another date
// elsewhere.
std::string pairedOn(Timestamp t) {
    const std::int64_t ms = t.millisSinceEpoch;
    // Rounds down on both sides of the epoch. Plain division would turn -1 ms into second 0; here
    // (999 + 1) / 1000 is 1, negated to -1, the second it belongs to.
    const auto seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((999 - ms) / 1000));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

}  // namespace

DeviceCLI::DeviceCLI(DeviceAdminClient& client, Say say, Ask ask, const Clock& clock)
    : client_(client), say_(std::move(say)), ask_(std::move(ask)), clock_(clock) {}

void DeviceCLI::checkHealth() {
    Health health;
    try {
        health = client_.health();
    } catch (const APIError& error) {
        // An answer that cannot be decoded points to versions too far apart, so it becomes advice
        // to update. Other API errors keep their own wording.
        if (error.code == badResponseCode)
            throw Failure(
                "the box answered something this tolvand cannot read: update tolvanbox on the box or this tolvand");
        throw;
    }
    // Empty when the two sides fit. Both the current level and the oldest accepted one are
    // compared, so differing versions are not refused for that alone.
    if (const auto mismatch =
            health.mismatch(TolvanProtocol::level, TolvanProtocol::minimumLevel, TolvanProtocol::appVersion()))
        throw Failure(mismatch->message("tolvand"));
}

// Returns once a device is paired; every other outcome leaves as an exception. The device's name
// and address are shown before the question is asked, so the user decides on what the box
// reported.
PairedDevice DeviceCLI::pair(const PairOptions& options, const std::function<void(const std::string&)>& onPairing) {
    checkHealth();
    const PairingOffer offer = client_.createPairing(NewPairing{options.nameHint});
    const std::string& id = offer.pairing.id;
    // Calling an empty std::function would throw, so a caller without a handler may pass an empty
    // one.
    if (onPairing) onPairing(id);

    // The pairing is already open on the box here, so it is cancelled before the refusal instead
    // of being left with a code no device can use.
    if (offer.links.empty()) {
        try {
            client_.cancelPairing(id);
        } catch (const std::exception&) {
            // It expires on its own; the message below is what matters.
        }
        throw Failure("this box has no tcp port (it runs with --no-tcp): no device can reach it to pair");
    }

    // One link is enough: the first supplies the QR code, the addresses, the pin and the text to
    // paste, so these agree with each other.
    const BoxSetup& setup = offer.links.front();
    const std::string link = setup.link();
    say_("pair a device with " + offer.boxName);
    say_("");
    if (options.qr) {
        // Low correction spends the fewest modules on redundancy, which keeps the drawing small.
        // Without a symbol the flow goes on, as the address, code and link below suffice.
        if (const auto symbol = QRMatrix::fromText(link, QRMatrix::Correction::Low)) {
            for (const std::string& line : symbol->terminalLines(2, options.color)) say_("  " + line);
            say_("");
        }
    }
    say_("on the iPad / iPhone: tolvanbox \u2192 Scan QR Code, or type the address and the code:");
    for (const std::string& address : setup.addresses()) say_("  address      " + address);
    say_("  code         " + PairingCode::display(offer.pairing.code));
    if (setup.pin) say_("  certificate  " + ServerPin::display(*setup.pin));
    say_("");
    say_("or paste the setup: " + link);
    say_("");
    // The ten minutes are text: the loop below keeps no timer and learns of the expiry from the
    // box's state.
    say_("single use, valid for 10 minutes. waiting for a device\u2026 (ctrl-c stops)");

    // Starting from the offer's own state means one that has already moved on is handled without
    // another request.
    Pairing::State state = offer.pairing.state;
    for (;;) {
        if (std::holds_alternative<Pairing::Waiting>(state)) {
            state = client_.pairingStatus(id, "waiting", kPollWait).state;
            continue;
        }
        // Points into `state`, which must not be assigned again while it is used; this branch
        // returns first.
        if (const auto* redeemed = std::get_if<Pairing::Redeemed>(&state)) {
            say_("");
            // The prefix is dropped for display, while the classification gets the address as the
            // box reported it.
            say_("new device: " + inQuotes(redeemed->name) + " (" + std::string(label(redeemed->kind)) + ") from " +
                 shownAddress(redeemed->address) + ", " + lowerAscii(label(classifyAddress(redeemed->address))));
            return approveOrDeny(id, redeemed->name, options.yes);
        }
        // An approval given by this command returns from approveOrDeny, so this branch serves a
        // pairing that was approved by other means while the loop waited.
        if (const auto* approved = std::get_if<Pairing::Approved>(&state)) {
            say_("paired " + inQuotes(approved->name) + " (id " + approved->deviceID + ")");
            // The state carries just the id and the name; the full record comes from the device
            // list.
            for (const PairedDevice& device : client_.adminDevices().devices)
                if (device.id == approved->deviceID) return device;
            // The device may be gone from the list already. The record is then built from what is
            // known, with kind Other, the current time as pairing time and not online.
            return PairedDevice{approved->deviceID, approved->name, DeviceKind::Other, clock_.now(), std::nullopt,
                                std::nullopt,       false};
        }
        if (std::holds_alternative<Pairing::Denied>(state)) throw Failure("refused");
        throw Failure("the code expired, nobody used it: run tolvand pair again");
    }
}

// Called once a device has redeemed the code. With `yes` the question is skipped and ask_ is not
// called.
PairedDevice DeviceCLI::approveOrDeny(const std::string& pairingId, const std::string& name, bool yes) {
    bool allow = yes;
    if (yes) say_("allowed (--yes)");
    else allow = isYes(ask_("allow it to use this box ? [y/N] "));

    if (!allow) {
        try {
            client_.denyPairing(pairingId);
        } catch (const std::exception&) {
            // The device gives up on its own within a minute.
        }
        throw Failure("not allowed: " + inQuotes(name) + " was refused, the code is used up");
    }
    // Just the approval sits inside the try, so an error while printing the result is not worded
    // as a late answer.
    PairedDevice device;
    try {
        device = client_.approvePairing(pairingId);
    } catch (const std::exception&) {
        throw Failure("too late: the device stopped waiting (a minute), pair again");
    }
    say_("paired " + inQuotes(device.name) + " (id " + device.id + "). remove it with: tolvand devices remove " +
         device.id);
    return device;
}

void DeviceCLI::list(Timestamp now) {
    checkHealth();
    for (const std::string& line : deviceLines(client_.adminDevices().devices, now)) say_(line);
}

void DeviceCLI::rename(const std::string& device, const std::string& name) {
    checkHealth();
    // The id and name printed come from the box's answer, so a device picked by name is shown with
    // its id.
    const PairedDevice renamed = client_.renameDevice(device, name);
    say_("renamed " + renamed.id + " to " + inQuotes(renamed.name));
}

void DeviceCLI::disconnect(const std::string& device) {
    checkHealth();
    client_.disconnectDevice(device);
    say_("disconnected " + device + ": its connections are closed, it may connect again with its key");
}

void DeviceCLI::remove(const std::string& device) {
    checkHealth();
    client_.removeDevice(device);
    say_("removed " + device + ": its key no longer opens this box, it has to pair again");
}

// The header is an ordinary first row, so its words count towards the column widths like the cells
// below them.
std::vector<std::string> DeviceCLI::deviceLines(const std::vector<PairedDevice>& devices, Timestamp now) {
    if (devices.empty()) return {"no paired devices. pair one: tolvand pair"};
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"ID", "NAME", "KIND", "PAIRED", "LAST SEEN", "VIA", "ADDRESS"});
    for (const PairedDevice& d : devices) {
        // Being online wins over a recorded time; "never" is left for a device that is offline and
        // has none.
        const std::string seen = d.online ? "online now" : d.lastSeen ? ago(*d.lastSeen, now) : "never";
        // VIA needs an address as well, so a device without one shows "-" in both columns.
        const std::optional<DeviceVia> via = d.via();
        rows.push_back({d.id, d.name, std::string(label(d.kind)), pairedOn(d.pairedAt), seen,
                        d.lastAddress && via ? std::string(label(*via)) : "-", d.lastAddress.value_or("-")});
    }
    return columns(rows);
}

std::vector<std::string> DeviceCLI::columns(const std::vector<std::vector<std::string>>& rows) {
    std::size_t count = 0;
    for (const auto& row : rows) count = std::max(count, row.size());
    std::vector<std::size_t> widths(count, 0);
    // Bytes would misalign names beyond ASCII: "é" can take two bytes in UTF-8 but is one
    // character on screen.
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], graphemeCount(row[i]));

    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) line += "  ";
            line += row[i];
            // The last cell needs no padding. The min keeps the unsigned difference from wrapping;
            // in a column of width 3, "a" gets 2 blanks and then the separator.
            if (i + 1 < row.size()) line.append(widths[i] - std::min(widths[i], graphemeCount(row[i])), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string DeviceCLI::ago(Timestamp time, Timestamp now) {
    // A time ahead of `now`, as with clocks that disagree, counts as 0 and reads "just now". Units
    // are cut, not rounded: 3599 s is "59 min ago", 3600 s "1 h ago".
    const std::int64_t s = std::max<std::int64_t>(0, (now.millisSinceEpoch - time.millisSinceEpoch) / 1000);
    if (s < 60) return "just now";
    if (s < 3600) return std::to_string(s / 60) + " min ago";
    if (s < 86400) return std::to_string(s / 3600) + " h ago";
    return std::to_string(s / 86400) + " d ago";
}

std::string DeviceCLI::failureText(std::string_view message) { return "\ntolvand: " + std::string(message) + "\n"; }

std::string DeviceCLI::shownAddress(std::string_view address) {
    constexpr std::string_view kMapped = "::ffff:";
    // The comparison ignores case, so "::FFFF:" matches too. A bare prefix with nothing after it
    // is returned unchanged.
    if (address.size() > kMapped.size() && lowerAscii(address.substr(0, kMapped.size())) == kMapped) {
        const std::string rest(address.substr(kMapped.size()));
        in_addr parsed{};
        // The parse is just a test: the rest must be a complete dotted IPv4 address. A mapped
        // address written in hexadecimal groups fails it and keeps its prefix.
        if (::inet_pton(AF_INET, rest.c_str(), &parsed) == 1) return rest;
    }
    return std::string(address);
}

}  // namespace tolvan
