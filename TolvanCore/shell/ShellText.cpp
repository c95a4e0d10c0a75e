#include "TolvanCore/shell/ShellText.h"

#include <algorithm>
#include <cstring>

#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kReturn = 0x0D;
constexpr unsigned char kEscape = 0x1B;

// Bytes counted with a count of one byte before it is added up.
constexpr std::size_t kCountRun = 128;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The index after the escape sequence that starts at `at` (an ESC), or the
// line's end when the sequence is not terminated.
std::size_t afterEscape(std::string_view line, std::size_t at) {
    const std::size_t n = line.size();
    const auto c = static_cast<unsigned char>(line[at + 1]);
    switch (c) {
        case '#':
        case '%':
        case '(':
        case ')':
        case '*':
        case '+': return std::min(at + 3, n);
        case 'P':
        case ']':
        case '^':
        case '_':
            // A string runs to BEL or to ESC followed by a backslash; an ESC
            // followed by anything else is part of it.
            for (std::size_t i = at + 2; i < n; ++i) {
                const auto b = static_cast<unsigned char>(line[i]);
                if (b == kBell) return i + 1;
                if (b == kEscape && i + 1 < n && line[i + 1] == '\\') return i + 2;
            }
            return n;
        case '[':
            for (std::size_t i = at + 2; i < n; ++i) {
                const auto b = static_cast<unsigned char>(line[i]);
                if (b >= 0x40 && b <= 0x7E) return i + 1;
            }
            return n;
        default: return at + 2;
    }
}

// Printable ASCII only (0x20 to 0x7E): no control byte and valid UTF-8 at
// once. The loop has no early exit, so the compiler checks many bytes per
// step; most lines a build or test prints are like this.
bool isPrintableAscii(std::string_view text) {
    unsigned char outside = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        outside |= static_cast<unsigned char>(b < 0x20 || b > 0x7E);
    }
    return outside == 0;
}

}  // namespace

bool ShellText::hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return b < 0x20 || b == 0x7F;
    });
}

bool ShellText::isPlainLines(std::string_view text) {
    unsigned char outside = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        outside |= static_cast<unsigned char>((b < 0x20 && b != '\n') || b > 0x7E);
    }
    return outside == 0;
}

std::optional<std::size_t> ShellText::countShortPlainLines(std::string_view text, std::size_t lead, std::size_t limit) {
    if (text.empty()) return 0;
    if (text.back() != '\n' || lead > limit) return std::nullopt;
    if (std::memchr(text.data(), '\n', std::min(text.size(), limit - lead + 1)) == nullptr) return std::nullopt;
    // Every block holding a line feed bounds every line after the first below
    // two blocks, without looking for each line's end.
    const std::size_t block = std::max<std::size_t>(limit / 2, 1);
    std::size_t lines = 0;
    unsigned char outside = 0;
    for (std::size_t at = 0; at < text.size(); at += block) {
        const std::string_view part = text.substr(at, block);
        std::size_t feeds = 0;
        // Counted in runs short enough for a count of one byte, which the
        // compiler keeps in vector lanes.
        for (std::size_t from = 0; from < part.size(); from += kCountRun) {
            unsigned char runFeeds = 0;
            unsigned char runOutside = 0;
            for (const char ch : part.substr(from, kCountRun)) {
                const auto b = static_cast<unsigned char>(ch);
                const auto feed = static_cast<unsigned char>(b == '\n');
                // Below 0x20 or above 0x7E in one unsigned comparison.
                runOutside |= static_cast<unsigned char>(static_cast<unsigned char>(b - 0x20) > 0x5E) & (feed ^ 1u);
                runFeeds += feed;
            }
            feeds += runFeeds;
            outside |= runOutside;
        }
        if (feeds == 0) return std::nullopt;
        lines += feeds;
    }
    if (outside != 0) return std::nullopt;
    return lines;
}

bool ShellText::isPlain(std::string_view line) {
    return isPrintableAscii(line) || (!hasControl(line) && isValidUtf8(line));
}

std::string ShellText::clean(std::string_view line) {
    if (isPrintableAscii(line)) return std::string(line);
    if (!hasControl(line)) return isValidUtf8(line) ? std::string(line) : withValidUtf8(line);
    std::string out;
    out.reserve(line.size());
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == kBackspace) {
            // One whole character goes, however many bytes it took.
            while (!out.empty()) {
                const auto removed = static_cast<unsigned char>(out.back());
                out.pop_back();
                if (!isContinuation(removed)) break;
            }
            ++i;
        } else if (b == kTab) {
            out.push_back('\t');
            ++i;
        } else if (b == kReturn) {
            // What follows a carriage return is drawn over the line.
            if (i + 1 < n) out.clear();
            ++i;
        } else if (b == kEscape) {
            if (i + 1 >= n) break;
            i = afterEscape(line, i);
        } else if (b < 0x20 || b == 0x7F) {
            ++i;
        } else {
            out.push_back(static_cast<char>(b));
            ++i;
        }
    }
    return isValidUtf8(out) ? out : withValidUtf8(out);
}

}  // namespace tolvan
