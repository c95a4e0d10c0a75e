#include "TolvanCore/records/ShellOutput.h"

#include <algorithm>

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
    for (const auto& line : lines) sum += static_cast<std::int64_t>(line.text.size()) + 1;
    return sum;
}

}  // namespace

bool ShellOutput::operator==(const ShellOutput& other) const {
    const auto mine = tail();
    const auto theirs = other.tail();
    return count == other.count && cutLines == other.cutLines && cutBytes == other.cutBytes &&
           head == other.head && std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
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
