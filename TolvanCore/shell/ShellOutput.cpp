#include "TolvanCore/shell/ShellOutput.h"

#include <algorithm>
#include <cstddef>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Reading of a line: "e" may be missing or null (standard output).
constexpr auto kLineFields = [](auto& v, auto& field) {
    field("t", v.text);
    field("e", v.err, kDefaulted);
};

// Reading of an output: every key may be missing or null; "count" is
// recomputed afterwards when it was.
struct DecodedOutput {
    std::vector<ShellLine> head;
    std::vector<ShellLine> tail;
    std::int64_t cutLines = 0;
    std::int64_t cutBytes = 0;
    std::optional<std::int64_t> count;
};

constexpr auto kOutputFields = [](auto& v, auto& field) {
    field("head", v.head, kDefaulted);
    field("tail", v.tail, kDefaulted);
    field("cutLines", v.cutLines, kDefaulted);
    field("cutBytes", v.cutBytes, kDefaulted);
    field("count", v.count);
};

std::int64_t bytesOf(const std::vector<ShellLine>& lines) {
    std::int64_t sum = 0;
    for (const auto& line : lines) sum += line.bytes();
    return sum;
}

constexpr std::size_t kCompactAfter = 1024;  // dropped lines held before storage is compacted

}  // namespace

ShellOutput ShellOutput::fromLines(const std::vector<ShellLine>& lines) {
    ShellOutput out;
    for (const auto& line : lines) out.append(line.text, line.err);
    return out;
}

ShellLine ShellOutput::clipLine(std::string_view text, bool err) {
    if (text.size() <= kLineLimit) return ShellLine{std::string(text), err};
    std::size_t cut = kLineLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::size_t rest = text.size() - cut;
    return ShellLine{std::string(text.substr(0, cut)) + " \u2026 (" + std::to_string(rest) + " more bytes)", err};
}

void ShellOutput::append(std::string_view text, bool err) { appendClipped(clipLine(text, err)); }

void ShellOutput::appendOwned(std::string&& text, bool err) {
    if (text.size() > kLineLimit) return appendClipped(clipLine(text, err));
    appendClipped(ShellLine{std::move(text), err});
}

void ShellOutput::appendClipped(ShellLine line) {
    const std::int64_t b = line.bytes();
    ++count;
    if (tailStart == tailStore.size() && cutLines == 0 && headBytes + b <= kHeadLimit) {
        head.push_back(std::move(line));
        headBytes += b;
        return;
    }
    tailStore.push_back(std::move(line));
    tailBytes += b;
    while (tailBytes > kTailLimit && tailStore.size() - tailStart > 1) {
        const std::int64_t dropped = tailStore[tailStart].bytes();
        ++tailStart;
        tailBytes -= dropped;
        ++cutLines;
        cutBytes += dropped;
    }
    if (tailStart > kCompactAfter && tailStore.size() < 2 * tailStart) {
        tailStore.erase(tailStore.begin(), tailStore.begin() + static_cast<std::ptrdiff_t>(tailStart));
        tailStart = 0;
    }
}

void ShellOutput::setCounts(std::int64_t newCutLines, std::int64_t newCutBytes, std::int64_t newCount) {
    cutLines = newCutLines;
    cutBytes = newCutBytes;
    count = newCount;
}

std::size_t ShellOutput::firstKept(std::span<const std::int64_t> sizes) {
    std::size_t first = sizes.size();
    std::int64_t kept = 0;
    while (first > 0) {
        const std::int64_t next = sizes[first - 1];
        if (first < sizes.size() && kept + next > kTailLimit) break;
        kept += next;
        --first;
    }
    return first;
}

void ShellOutput::countDropped(std::int64_t lines, std::int64_t bytes) {
    if (lines <= 0) return;
    cutLines += static_cast<std::int64_t>(tail().size()) + lines;
    cutBytes += tailBytes + bytes;
    count += lines;
    tailStore.clear();
    tailStart = 0;
    tailBytes = 0;
}

std::vector<ShellLine> ShellOutput::lines() const {
    std::vector<ShellLine> all = head;
    const auto live = tail();
    all.insert(all.end(), live.begin(), live.end());
    return all;
}

ShellOutput::Slice ShellOutput::lines(std::int64_t from) const {
    const auto live = tail();
    const auto h = static_cast<std::int64_t>(head.size());
    const std::int64_t t = tailFrom();
    const std::int64_t s = std::max<std::int64_t>(from, 0);
    Slice slice;
    if (s < h) {
        slice.start = s;
        slice.lines.assign(head.begin() + s, head.end());
        // Past dropped lines the answer stops, so the client learns of the gap
        // from the next start it asks for.
        if (t == h) slice.lines.insert(slice.lines.end(), live.begin(), live.end());
        return slice;
    }
    slice.start = std::min(std::max(s, t), count);
    const std::int64_t offset = slice.start - t;
    if (offset >= 0 && offset < static_cast<std::int64_t>(live.size()))
        slice.lines.assign(live.begin() + offset, live.end());
    return slice;
}

bool ShellOutput::operator==(const ShellOutput& other) const {
    const auto mine = tail();
    const auto theirs = other.tail();
    return count == other.count && cutLines == other.cutLines && cutBytes == other.cutBytes && head == other.head &&
           std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
}

void to_json(nlohmann::json& j, const ShellLine& v) {
    j = Json::object();
    j["t"] = v.text;
    if (v.err) j["e"] = true;
}

void from_json(const nlohmann::json& j, ShellLine& v) { decodeRecord(j, v, kLineFields, "ShellLine"); }

void to_json(nlohmann::json& j, const ShellOutput& v) {
    j = Json::object();
    j["head"] = encodeJsonValue(v.head);
    if (const auto tail = v.tail(); !tail.empty())
        j["tail"] = encodeJsonValue(std::vector<ShellLine>(tail.begin(), tail.end()));
    if (v.cutLines >= 1) {
        j["cutLines"] = v.cutLines;
        j["cutBytes"] = v.cutBytes;
    }
    j["count"] = v.count;
}

void from_json(const nlohmann::json& j, ShellOutput& v) {
    DecodedOutput d;
    decodeRecord(j, d, kOutputFields, "ShellOutput");
    ShellOutput out;
    out.count = d.count.value_or(static_cast<std::int64_t>(d.head.size() + d.tail.size()) + d.cutLines);
    out.headBytes = bytesOf(d.head);
    out.tailBytes = bytesOf(d.tail);
    out.head = std::move(d.head);
    out.tailStore = std::move(d.tail);
    out.cutLines = d.cutLines;
    out.cutBytes = d.cutBytes;
    v = std::move(out);
}

}  // namespace tolvan
