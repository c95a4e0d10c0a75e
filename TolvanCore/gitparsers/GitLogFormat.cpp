#include "TolvanCore/gitparsers/GitLogFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TolvanCore/gitparsers/GitLogRecord.h"

namespace tolvan {

std::vector<GitCommit> GitLogFormat::parse(std::string_view output) {
    std::vector<GitCommit> commits;
    commits.reserve(static_cast<std::size_t>(std::count(output.begin(), output.end(), '\x1e')));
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
    return commits;
}

}  // namespace tolvan
