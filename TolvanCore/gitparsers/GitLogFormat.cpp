#include "TolvanCore/gitparsers/GitLogFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TolvanCore/gitparsers/GitLogRecord.h"
#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

// Appends the commits of `output` to `commits`.
void parseLogInto(std::string_view output, std::vector<GitCommit>& commits) {
    const auto records = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\x1e'));
    // Pieces read one after the other grow the list as a whole would, not
    // by the few records each adds.
    if (commits.size() + records > commits.capacity())
        commits.reserve(std::max(commits.size() + records, commits.capacity() * 2));
    const char* const end = output.data() + output.size();
    const char* cursor = output.data();
    std::array<std::string_view, 7> fields;
    while (cursor < end) {
        const char* rs = static_cast<const char*>(std::memchr(cursor, '\x1e', end - cursor));
        if (rs == nullptr) rs = end;
        std::string_view record(cursor, rs - cursor);
        cursor = rs == end ? end : rs + 1;
        // Every record after the first starts with the line feed git ends
        // the previous one with; the one after the last is no record at all.
        record = gitLog::dropLeadingNewlines(record);
        if (record.empty()) continue;
        if (!gitLog::splitUnits(record, fields)) continue;
        if (auto commit = GitCommit::fromLogFields(fields)) commits.push_back(std::move(*commit));
    }
}

}  // namespace

std::vector<GitCommit> GitLogFormat::parse(std::string_view output) {
    std::vector<GitCommit> commits;
    parseLogInto(output, commits);
    return commits;
}

void GitLogFormat::Reader::add(std::string_view bytes) {
    const std::size_t last = bytes.rfind('\x1e');
    if (last == std::string_view::npos) {
        pending_.append(bytes);
        return;
    }
    if (pending_.empty()) {
        readRecords(bytes.substr(0, last + 1));
    } else {
        pending_.append(bytes.substr(0, last + 1));
        readRecords(pending_);
    }
    pending_.assign(bytes.substr(last + 1));
}

std::vector<GitCommit> GitLogFormat::Reader::finish() {
    readRecords(pending_);
    pending_.clear();
    return std::move(commits_);
}

void GitLogFormat::Reader::readRecords(std::string_view records) {
    // A record end is a byte of its own in UTF-8, so text cut right after
    // one has its invalid sequences replaced as the whole text would.
    if (isValidUtf8(records)) return parseLogInto(records, commits_);
    parseLogInto(withValidUtf8(records), commits_);
}

}  // namespace tolvan
