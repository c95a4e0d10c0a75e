/*
 * Reads two kinds of stash text: lines of separated fields into records, and the message git
 * prints after a drop into the dropped id. A line of another shape is passed over and does not
 * stop the lines after it.
 */
#include "TolvanCore/gitparsers/StashList.h"

#include "TolvanCore/gitparsers/GitOutputText.h"

namespace tolvan {
namespace {

bool isHexRun(std::string_view text, bool upperCaseToo) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'f';
        const bool upper = upperCaseToo && c >= 'A' && c <= 'F';
        if (!digit && !lower && !upper) return false;
    }
    // Empty text is no run, which also makes droppedStashID refuse "()".
    return !text.empty();
}

// Empty fields are kept so that later ones hold their position: two separators in a row give an
// empty field between them.
std::vector<std::string_view> stashFields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::vector<GitStash> StashList::parse(std::string_view text) {
    std::vector<GitStash> out;
    gitText::forEachPiece(text, '\n', [&](std::string_view line) {
        if (auto stash = parseLine(line)) out.push_back(std::move(*stash));
    });
    return out;
}

std::optional<GitStash> StashList::parseLine(std::string_view line) {
    const std::vector<std::string_view> fields = stashFields(line, '\x1f');
    // The hash in the fourth field is optional; three fields are enough for a record.
    if (fields.size() < 3) return std::nullopt;
    const std::size_t open = fields[0].find('{');
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = fields[0].find('}', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view number = fields[0].substr(open + 1, close - open - 1);
    // Accepts "stash@{2}" as index 2 and refuses a selector that holds a time, such as "stash@{5
    // minutes ago}".
    for (char c : number)
        if (c < '0' || c > '9') return std::nullopt;
    const std::optional<std::int64_t> index = gitText::decimal(number);
    if (!index) return std::nullopt;
    GitStash stash;
    stash.index = *index;
    stash.subject = std::string(fields[1]);
    stash.date = std::string(fields[2]);
    if (fields.size() > 3 && !fields[3].empty()) stash.hash = std::string(fields[3]);
    return stash;
}

bool StashList::isFullHash(std::string_view text) {
    // 40 digits is the length of a SHA-1 name and 64 of a SHA-256 one; abbreviated or upper-case
    // names fail.
    return (text.size() == 40 || text.size() == 64) && isHexRun(text, false);
}

std::optional<std::string> StashList::droppedStashID(std::string_view tail) {
    std::optional<std::string> found;
    gitText::forEachPiece(tail, '\n', [&](std::string_view line) {
        // The first line that yields an id wins. One that starts right but holds no id does not
        // end the search.
        if (found || line.substr(0, 8) != "Dropped ") return;
        // Searching from the end takes the last pair of parentheses: "Dropped refs/stash@{0}
        // (3f2a)" gives "3f2a".
        const std::size_t open = line.rfind('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return;
        const std::string_view id = line.substr(open + 1, close - open - 1);
        if (isHexRun(id, true)) found = std::string(id);
    });
    return found;
}

}  // namespace tolvan
