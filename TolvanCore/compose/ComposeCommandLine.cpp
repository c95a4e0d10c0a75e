#include "TolvanCore/compose/ComposeCommandLine.h"

#include <charconv>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan {
namespace {

constexpr std::string_view kShellSafe = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:@%+=,";

std::vector<std::string> composeBase(std::string_view dir) {
    return {"compose", "--project-directory", std::string(dir)};
}

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Spaces and tabs and the other space separators, not line ends.
std::string_view trimHorizontal(std::string_view s) {
    const auto blankAt = [&](std::size_t i, bool fromEnd) -> std::size_t {
        // Answers the byte length of a blank code point at the front or back, 0 when none.
        if (fromEnd) {
            std::int32_t at = static_cast<std::int32_t>(s.size());
            UChar32 c = 0;
            U8_PREV(reinterpret_cast<const std::uint8_t*>(s.data()), 0, at, c);
            return (c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR)) ? s.size() - at : 0;
        }
        std::int32_t at = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(s.data()), at, static_cast<std::int32_t>(s.size()), c);
        return (c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR)) ? at - i : 0;
    };
    while (!s.empty()) {
        const std::size_t n = blankAt(0, false);
        if (n == 0) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        const std::size_t n = blankAt(0, true);
        if (n == 0) break;
        s.remove_suffix(n);
    }
    return s;
}

}  // namespace

std::vector<std::string> composePSArguments(std::string_view dir) {
    auto args = composeBase(dir);
    args.insert(args.end(), {"ps", "--all", "--format", "json"});
    return args;
}

std::vector<std::string> composeVerbArguments(std::string_view dir, std::string_view service, ComposeVerb verb) {
    auto args = composeBase(dir);
    switch (verb) {
        case ComposeVerb::Start: args.insert(args.end(), {"up", "-d"}); break;
        case ComposeVerb::Stop: args.emplace_back("stop"); break;
        case ComposeVerb::Restart: args.emplace_back("restart"); break;
    }
    args.emplace_back(service);
    return args;
}

std::vector<std::string> composeExecArguments(std::string_view dir, std::string_view service,
                                              const std::optional<std::string>& containerDir,
                                              std::string_view command) {
    auto args = composeBase(dir);
    args.insert(args.end(), {"exec", "-T"});
    if (containerDir) args.insert(args.end(), {"-w", *containerDir});
    args.emplace_back(service);
    args.insert(args.end(), {"sh", "-c", std::string(kComposeExecScript), "tolvan", std::string(command)});
    return args;
}

std::vector<std::string> composeSignalArguments(std::string_view dir, std::string_view service, std::int64_t pid,
                                                std::string_view signal) {
    auto args = composeBase(dir);
    args.insert(args.end(), {"exec", "-T", std::string(service), "sh", "-c", std::string(kComposeSignalScript),
                             "tolvan", std::string(signal), std::to_string(pid)});
    return args;
}

std::string composeExecDisplay(std::string_view service, const std::optional<std::string>& containerDir,
                               std::string_view command) {
    std::string line = "docker compose exec -T";
    if (containerDir) line += " -w " + composeShellQuote(*containerDir);
    line += " " + composeShellQuote(service) + " sh -lc " + composeShellQuote(command);
    return line;
}

std::string composeLogsCommand(std::string_view service, std::int64_t lines) {
    return "docker compose logs --no-color --tail " + std::to_string(lines) + " " + composeShellQuote(service);
}

std::string composeShellQuote(std::string_view text) {
    // Every byte of a safe text is one of the ASCII safe characters, so a
    // byte test is a test of every scalar.
    if (!text.empty() && text.find_first_not_of(kShellSafe) == std::string_view::npos) return std::string(text);
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::optional<std::int64_t> composeMarkerPID(std::string_view line) {
    if (line.substr(0, kComposePIDMarker.size()) != kComposePIDMarker) return std::nullopt;
    std::string_view rest = trimHorizontal(line.substr(kComposePIDMarker.size()));
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // Parsed with its sign so the most negative value still fits.
    const std::string digits = (negative ? "-" : "") + std::string(rest);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool ComposeName::isValid(std::string_view name) {
    if (name.empty() || name.size() > 128 || !isAsciiAlnum(name.front())) return false;
    for (const char c : name)
        if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

}  // namespace tolvan
