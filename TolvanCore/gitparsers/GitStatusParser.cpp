#include "TolvanCore/gitparsers/GitStatusParser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// Splits `item` at single spaces into `count` fields that each end at the
// next space (and may be empty) and the rest, which keeps its spaces. Gives
// false when the item has fewer than `count` spaces.
template <std::size_t N>
bool splitFields(std::string_view item, std::array<std::string_view, N>& fields) {
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const std::size_t space = item.find(' ', start);
        if (space == std::string_view::npos) return false;
        fields[i] = item.substr(start, space - start);
        start = space + 1;
    }
    fields[N - 1] = item.substr(start);
    return true;
}

// git's XY field: two characters, the index side and the working-tree side.
bool splitXY(std::string_view xy, std::string_view& x, std::string_view& y) {
    if (xy.size() == 2 && static_cast<unsigned char>(xy[0]) < 0x80 && static_cast<unsigned char>(xy[1]) < 0x80) {
        x = xy.substr(0, 1);
        y = xy.substr(1, 1);
        return true;
    }
    const auto characters = graphemeClusters(xy);
    if (characters.size() != 2) return false;
    x = characters[0];
    y = characters[1];
    return true;
}

// Splits a header's text once at the first space, leading spaces skipped.
// A key without a value (nothing after the space) gives false.
bool splitHeader(std::string_view text, std::string_view& key, std::string_view& value) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return false;
    text.remove_prefix(begin);
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space + 1 == text.size()) return false;
    key = text.substr(0, space);
    value = text.substr(space + 1);
    return true;
}

// One count of "branch.ab": the sign git writes before it is dropped unchecked.
std::optional<std::int64_t> signedCount(std::string_view piece) {
    if (piece.size() <= 1) return std::nullopt;
    return gitText::decimal(gitText::dropFirstCharacter(piece));
}

void readHeader(std::string_view text, GitStatus& status) {
    std::string_view key;
    std::string_view value;
    if (!splitHeader(text, key, value)) return;
    if (key == "branch.oid") {
        if (value == "(initial)") status.head.reset();
        else status.head = std::string(value);
    } else if (key == "branch.head") {
        if (value == "(detached)") status.branch.reset();
        else status.branch = std::string(value);
    } else if (key == "branch.upstream") {
        status.upstream = std::string(value);
    } else if (key == "branch.ab") {
        const auto counts = gitText::pieces(value, ' ');
        if (counts.size() != 2) return;
        status.ahead = signedCount(counts[0]);
        status.behind = signedCount(counts[1]);
    }
}

GitStatusEntry changedEntry(std::string_view x, std::string_view y, std::string_view path) {
    GitStatusEntry entry;
    entry.path.assign(path);
    entry.staged = GitFileChange::statusFromLetter(x);
    entry.unstaged = GitFileChange::statusFromLetter(y);
    return entry;
}

}  // namespace

GitStatus GitStatusParser::parse(std::string_view output) {
    GitStatusReader reader;
    reader.feed(output);
    return reader.finish();
}

void GitStatusReader::feed(std::string_view piece) {
    // A status of many files is mostly records of about a hundred bytes.
    if (status_.entries.empty())
        status_.entries.reserve(std::max<std::size_t>(status_.entries.capacity(), piece.size() / 96));
    const char* cursor = piece.data();
    const char* const end = piece.data() + piece.size();
    if (!partial_.empty()) {
        const char* nul = static_cast<const char*>(std::memchr(cursor, '\0', end - cursor));
        if (nul == nullptr) {
            partial_.append(cursor, end);
            return;
        }
        partial_.append(cursor, nul);
        const std::string joined = std::move(partial_);
        partial_.clear();
        item(joined);
        cursor = nul + 1;
    }
    while (cursor < end) {
        const char* nul = static_cast<const char*>(std::memchr(cursor, '\0', end - cursor));
        if (nul == nullptr) {
            partial_.assign(cursor, end);
            return;
        }
        item(std::string_view(cursor, nul - cursor));
        cursor = nul + 1;
    }
}

GitStatus GitStatusReader::finish() {
    // Output that does not end at a NUL still ends its last item.
    if (!partial_.empty()) {
        const std::string last = std::move(partial_);
        partial_.clear();
        item(last);
    }
    if (renamed_) {
        status_.entries.push_back(std::move(*renamed_));
        renamed_.reset();
    }
    return std::move(status_);
}

void GitStatusReader::item(std::string_view item) {
    if (item.empty()) return;
    GitStatus& status = status_;
    if (renamed_) {
        // The path before the rename or copy is the item after its record,
        // never a record of its own.
        renamed_->oldPath = std::string(item);
        status.entries.push_back(std::move(*renamed_));
        renamed_.reset();
        return;
    }
    switch (item.front()) {
        case '#':
            if (item.size() >= 2 && item[1] == ' ') readHeader(item.substr(2), status);
            break;
        case '1': {
            std::array<std::string_view, 9> f;
            std::string_view x, y;
            if (splitFields(item, f) && splitXY(f[1], x, y)) status.entries.push_back(changedEntry(x, y, f[8]));
            break;
        }
        case '2': {
            std::array<std::string_view, 10> f;
            std::string_view x, y;
            if (!splitFields(item, f) || !splitXY(f[1], x, y)) break;
            renamed_ = changedEntry(x, y, f[9]);
            break;
        }
        case 'u': {
            std::array<std::string_view, 11> f;
            if (!splitFields(item, f)) break;
            GitStatusEntry entry;
            entry.path.assign(f[10]);
            entry.unstaged = GitFileChange::Status::Modified;
            entry.conflicted = true;
            entry.conflict = conflictKindOf(f[1]);
            status.entries.push_back(std::move(entry));
            break;
        }
        case '?': {
            // "? " and the path; git lists every untracked file by itself, so
            // a folder can only be a repository of its own.
            const std::string_view path = item.size() >= 2 ? item.substr(2) : std::string_view();
            if (path.ends_with('/')) {
                if (!status.nestedRepos) status.nestedRepos.emplace();
                status.nestedRepos->emplace_back(path.substr(0, path.size() - 1));
            } else {
                GitStatusEntry entry;
                entry.path.assign(path);
                entry.untracked = true;
                status.entries.push_back(std::move(entry));
            }
            break;
        }
        default: break;  // "!" (ignored files) and anything newer
    }
}

}  // namespace tolvan
