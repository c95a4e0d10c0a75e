#include "TolvanCore/text/LineLengths.h"

#include <algorithm>

namespace tolvan {

namespace {

bool isTerminator(char16_t u) { return u == '\n' || u == '\r' || u == 0x85 || u == 0x2028 || u == 0x2029; }

struct Scan {
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> lengths;
};

Scan scanStretch(std::u16string_view text, std::int64_t from, std::int64_t to) {
    const auto n = static_cast<std::int64_t>(text.size());
    Scan scan;
    scan.starts.push_back(from);
    std::int64_t lineStart = from;
    for (std::int64_t i = from; i < to;) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        if (!isTerminator(c)) {
            ++i;
            continue;
        }
        // A CR whose LF lies just past `to` still makes one terminator.
        const std::int64_t width = (c == '\r' && i + 1 < n && text[static_cast<std::size_t>(i + 1)] == '\n') ? 2 : 1;
        scan.lengths.push_back(i - lineStart);
        lineStart = i + width;
        scan.starts.push_back(lineStart);
        i += width;
        if (lineStart >= to) break;
    }
    scan.lengths.push_back(std::max<std::int64_t>(0, to - lineStart));
    if (lineStart > to) scan.starts.back() = to;
    return scan;
}

std::int64_t maxOf(const std::vector<std::int64_t>& v, std::size_t from, std::size_t to) {
    std::int64_t m = 0;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, v[i]);
    return m;
}

}  // namespace

LineLengths::LineLengths(std::u16string_view text) { rebuild(text); }

void LineLengths::rebuild(std::u16string_view text) {
    Scan scan = scanStretch(text, 0, static_cast<std::int64_t>(text.size()));
    starts = std::move(scan.starts);
    lengths = std::move(scan.lengths);
    longest = maxOf(lengths, 0, lengths.size());
    total = static_cast<std::int64_t>(text.size());
    built = true;
}

void LineLengths::update(std::u16string_view text, TextRange editedRange, std::int64_t changeInLength) {
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t loc = editedRange.location;
    const std::int64_t len = editedRange.length;
    const std::int64_t delta = changeInLength;
    if (!built || total + delta != length || loc < 0 || len < 0 || loc + len > length) return rebuild(text);

    const auto lineOf = [this](std::int64_t offset) -> std::size_t {
        const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
        return it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin()) - 1;
    };
    const std::size_t first = lineOf(loc) == 0 ? 0 : lineOf(loc) - 1;
    const std::size_t last = lineOf(loc + len - delta);
    const std::size_t next = last + 1;
    const bool hasNext = next < starts.size();

    const std::int64_t to = hasNext ? starts[next] + delta : length;
    Scan scan = scanStretch(text, starts[first], to);
    if (hasNext) {
        scan.starts.pop_back();
        scan.lengths.pop_back();
    }
    const std::int64_t replacedLongest = maxOf(lengths, first, next);
    if (hasNext && delta != 0)
        for (std::size_t k = next; k < starts.size(); ++k) starts[k] += delta;

    const auto firstAt = static_cast<std::ptrdiff_t>(first);
    const auto nextAt = static_cast<std::ptrdiff_t>(next);
    starts.erase(starts.begin() + firstAt, starts.begin() + nextAt);
    starts.insert(starts.begin() + firstAt, scan.starts.begin(), scan.starts.end());
    lengths.erase(lengths.begin() + firstAt, lengths.begin() + nextAt);
    lengths.insert(lengths.begin() + firstAt, scan.lengths.begin(), scan.lengths.end());
    total = length;

    const std::int64_t scannedLongest = maxOf(scan.lengths, 0, scan.lengths.size());
    if (scannedLongest >= longest) longest = scannedLongest;
    else if (longest == replacedLongest) longest = maxOf(lengths, 0, lengths.size());
}

}  // namespace tolvan
