#include "TolvanCore/gitparsers/GitDiffParser.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "TolvanCore/gitparsers/GitOutputText.h"

namespace tolvan {
namespace {

// Visits the lines of `text`: split at every line feed, empty lines kept (a
// final line feed gives a last empty line), one carriage return dropped from
// the end of each line. Stops early when `visit` returns false.
template <class Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!visit(line) || lf == std::string_view::npos) return;
        start = lf + 1;
    }
}

// One side of a hunk header ("-12,7", "+3"): the sign dropped unchecked,
// then start and count; a start that is no number reads 0, a missing or
// unreadable count 1.
std::pair<std::int64_t, std::int64_t> headerRange(std::string_view piece) {
    const auto numbers = gitText::pieces(gitText::dropFirstCharacter(piece), ',');
    const std::int64_t start = numbers.empty() ? 0 : gitText::decimal(numbers[0]).value_or(0);
    const std::int64_t count = numbers.size() < 2 ? 1 : gitText::decimal(numbers[1]).value_or(1);
    return {start, count};
}

// The number of sides a hunk header compares the result with: one for
// "@@ -a +b @@", two for the "@@@ -a -b +c @@@" of a combined diff, which git
// writes for a file that is still unmerged.
std::size_t headerParents(std::string_view header) {
    const std::size_t ats = header.find_first_not_of('@');
    return (ats == std::string_view::npos ? header.size() : ats) - 1;
}

// A combined hunk is read as the patch of the result against the first
// side (ours), the side git's file lists count an unmerged file's lines
// against; its header keeps every side's range.
GitHunk openHunk(std::string_view header, std::size_t parents) {
    GitHunk hunk;
    hunk.header.assign(header);
    const auto pieces = gitText::pieces(header, ' ');
    if (pieces.size() >= 2) std::tie(hunk.oldStart, hunk.oldCount) = headerRange(pieces[1]);
    if (pieces.size() >= parents + 2) std::tie(hunk.newStart, hunk.newCount) = headerRange(pieces[parents + 1]);
    return hunk;
}

// What a hunk line is against the first side, from its column of one sign
// per side: none for a line that is not a diff line, or that only another
// side had (it is neither in ours nor in the result).
std::optional<GitDiffLine::Kind> lineKind(std::string_view signs) {
    for (const char sign : signs)
        if (sign != ' ' && sign != '+' && sign != '-') return std::nullopt;
    switch (signs.front()) {
        case '+': return GitDiffLine::Kind::Added;
        case '-': return GitDiffLine::Kind::Removed;
        default:
            if (signs.find('-') != std::string_view::npos) return std::nullopt;
            return GitDiffLine::Kind::Context;
    }
}

// Items of a NUL-separated text, empty items kept (so a text that ends with
// a NUL has an empty last item).
std::vector<std::string_view> nulItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const void* at = std::memchr(text.data() + start, '\0', text.size() - start);
        const std::size_t end = at == nullptr ? text.size() : static_cast<const char*>(at) - text.data();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

struct Counts {
    std::optional<std::int64_t> additions;
    std::optional<std::int64_t> deletions;
};

using CountTable = std::unordered_map<std::string_view, Counts>;

// The numstat records by path (the new path of a rename or copy).
CountTable numstatTable(std::string_view numstat) {
    CountTable table;
    const auto items = nulItems(numstat);
    for (std::size_t i = 0; i < items.size();) {
        const std::string_view item = items[i];
        if (item.empty()) break;
        const std::size_t tab1 = item.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : item.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            ++i;
            continue;
        }
        const Counts counts{gitText::decimal(item.substr(0, tab1)),
                            gitText::decimal(item.substr(tab1 + 1, tab2 - tab1 - 1))};
        std::string_view path = item.substr(tab2 + 1);
        bool last = false;
        if (!path.empty()) {
            ++i;
        } else if (i + 2 < items.size()) {
            // A rename or copy: the old path, then the new one as the key.
            path = items[i + 2];
            i += 3;
        } else {
            last = true;
        }
        table.insert_or_assign(path, counts);
        if (last) break;
    }
    return table;
}

}  // namespace

GitFileDiff GitDiffParser::parse(std::string_view diff, std::string path, std::optional<std::string> oldPath,
                                 std::int64_t limit) {
    GitFileDiff result;
    result.path = std::move(path);
    result.oldPath = std::move(oldPath);
    std::optional<GitHunk> hunk;
    std::int64_t taken = 0;
    std::int64_t oldLine = 0;
    std::int64_t newLine = 0;
    std::size_t parents = 1;

    forEachLine(diff, [&](std::string_view line) {
        if (line.starts_with("@@")) {
            if (hunk) result.hunks.push_back(std::move(*hunk));
            parents = headerParents(line);
            hunk = openHunk(line, parents);
            oldLine = hunk->oldStart;
            newLine = hunk->newStart;
            return true;
        }
        if (!hunk) {
            if (line.starts_with("Binary files") || line.starts_with("GIT binary patch")) result.isBinary = true;
            return true;
        }
        // The limit is met by whatever comes next, even an empty or a "\" line.
        if (taken >= limit) {
            result.truncated = true;
            return false;
        }
        if (line.empty()) return true;
        if (line.front() == '\\') {
            if (!hunk->lines.empty()) hunk->lines.back().noNewline = true;
            return true;
        }
        if (line.size() < parents) return true;
        const std::optional<GitDiffLine::Kind> kind = lineKind(line.substr(0, parents));
        if (!kind) return true;
        GitDiffLine out;
        out.kind = *kind;
        if (*kind != GitDiffLine::Kind::Added) out.oldLine = oldLine++;
        if (*kind != GitDiffLine::Kind::Removed) out.newLine = newLine++;
        out.text.assign(line.substr(parents));
        hunk->lines.push_back(std::move(out));
        ++taken;
        return true;
    });
    if (hunk) result.hunks.push_back(std::move(*hunk));
    return result;
}

std::vector<GitFileChange> GitDiffParser::changes(std::string_view nameStatus, std::string_view numstat) {
    const CountTable counts = numstatTable(numstat);
    std::vector<GitFileChange> out;
    const auto items = nulItems(nameStatus);
    const auto pathCount = [](std::string_view token) -> std::size_t {
        return token.starts_with('R') || token.starts_with('C') ? 2 : 1;
    };
    for (std::size_t i = 0; i < items.size();) {
        const std::string_view item = items[i];
        if (item.empty()) break;
        // git lists an unmerged path twice: a "U" record, then the worktree
        // against our side. The path is one change, the second record.
        if (item.front() == 'U' && i + 2 < items.size() && !items[i + 2].empty()) {
            const std::size_t next = i + 2 + pathCount(items[i + 2]);
            if (next < items.size() && items[next] == items[i + 1]) {
                i += 2;
                continue;
            }
        }
        GitFileChange change;
        std::size_t paths = 1;
        switch (item.front()) {
            case 'A': change.status = GitFileChange::Status::Added; break;
            case 'D': change.status = GitFileChange::Status::Deleted; break;
            case 'R':
                change.status = GitFileChange::Status::Renamed;
                paths = 2;
                break;
            case 'C':
                change.status = GitFileChange::Status::Copied;
                paths = 2;
                break;
            case 'T': change.status = GitFileChange::Status::TypeChanged; break;
            default: change.status = GitFileChange::Status::Modified; break;
        }
        if (i + paths >= items.size()) break;
        if (paths == 2) change.oldPath = std::string(items[i + 1]);
        const std::string_view path = items[i + paths];
        change.path.assign(path);
        if (const auto found = counts.find(path); found != counts.end()) {
            change.additions = found->second.additions;
            change.deletions = found->second.deletions;
        } else {
            change.additions = 0;
            change.deletions = 0;
        }
        out.push_back(std::move(change));
        i += paths + 1;
    }
    return out;
}

std::vector<GitFileChange> GitDiffParser::changes(std::string_view rawAndNumstat) {
    const auto items = nulItems(rawAndNumstat);
    std::string nameStatus;
    std::size_t i = 0;
    while (i < items.size() && items[i].starts_with(':')) {
        // ":<modes> <objects> <status>": the status token is the last piece.
        const auto pieces = gitText::pieces(items[i], ' ');
        const std::string_view token = pieces.empty() ? std::string_view("M") : pieces.back();
        const std::size_t paths = token.starts_with('R') || token.starts_with('C') ? 2 : 1;
        nameStatus.append(token).push_back('\0');
        for (std::size_t p = 1; p <= paths && i + p < items.size(); ++p)
            nameStatus.append(items[i + p]).push_back('\0');
        i += paths + 1;
    }
    std::string numstat;
    for (std::size_t j = i; j < items.size(); ++j) {
        if (j > i) numstat.push_back('\0');
        numstat.append(items[j]);
    }
    return changes(nameStatus, numstat);
}

}  // namespace tolvan
