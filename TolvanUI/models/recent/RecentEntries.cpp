/*
 * Builds one list entry from the facts of an opened table, statement, diff or file. Each id starts
 * with a prefix for its kind, followed by the values that tell two entries of that kind apart, so
 * opening the same thing again yields the same id. The payload carries the raw values, while title
 * and subtitle are shortened for display. The time is passed in, so equal arguments give equal
 * entries.
 */
#include "TolvanUI/models/recent/RecentEntries.h"

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan::ui::RecentEntries {
namespace {

constexpr std::size_t kQueryTitleCharacters = 80;

RecentItem recentEntry(std::string id, RecentItem::Kind kind, std::string title, std::string subtitle,
                       std::map<std::string, std::string> payload, Timestamp now) {
    RecentItem item;
    item.id = std::move(id);
    item.kind = kind;
    item.title = std::move(title);
    item.subtitle = std::move(subtitle);
    item.payload = std::move(payload);
    item.openedAt = now;
    return item;
}

std::string diffSideName(const std::string& side) {
    if (side == "WORKTREE") return "working tree";
    if (side == "INDEX") return "staged";
    return side;
}

// True for a range from a commit's first parent to the commit: from "abc^" to "abc". The test is
// purely textual, so the same parent written as a hash does not match.
bool isSingleCommit(const std::string& from, const std::string& to) { return from == to + "^"; }

}  // namespace

RecentItem table(const std::string& connectionId, const std::string& connectionName, const std::string& schema,
                 const std::string& name, Timestamp now) {
    std::string subtitle = connectionName;
    // The default schema is left out of the subtitle only; id and payload name it, so tables of
    // the same name in two schemas stay two entries.
    if (schema != "public") subtitle += " · " + schema;
    return recentEntry("table:" + connectionId + ":" + schema + "." + name, RecentItem::Kind::Table, name, subtitle,
                       {{"connection", connectionId}, {"schema", schema}, {"table", name}}, now);
}

std::optional<RecentItem> query(const std::string& connectionId, const std::string& connectionName,
                                std::string_view statement, Timestamp now) {
    // Trimmed before anything else, so leading blank lines cannot become the title and statements
    // that differ only in outer white space share an id.
    const std::string trimmed(trimWhitespaceAndLineEnds(statement));
    if (trimmed.empty()) return std::nullopt;
    const std::string firstLine(splitLines(trimmed).front());
    // Only the title is cut to the first line and 80 characters. The id and the payload hold the
    // whole trimmed statement, so two long queries with the same beginning remain separate.
    return recentEntry("sql:" + connectionId + ":" + trimmed, RecentItem::Kind::Sql,
                       std::string(firstGraphemes(firstLine, kQueryTitleCharacters)), connectionName,
                       {{"connection", connectionId}, {"sql", trimmed}}, now);
}

RecentItem diff(const std::string& checkout, const std::string& repoName, const std::string& from,
                const std::string& to, Timestamp now) {
    return recentEntry("diff:" + checkout + ":" + from + "..." + to, RecentItem::Kind::Diff, diffTitle(from, to),
                       repoName + " · " + diffRangeText(from, to), {{"repo", checkout}, {"from", from}, {"to", to}},
                       now);
}

RecentItem file(const std::string& rootId, const std::string& path, Timestamp now) {
    const auto slash = path.rfind('/');
    // "src/main.cpp" gets the title "main.cpp"; a path without a slash is its own title.
    return recentEntry("file:" + rootId + ":" + path, RecentItem::Kind::File,
                       slash == std::string::npos ? path : path.substr(slash + 1), path,
                       {{"root", rootId}, {"path", path}}, now);
}

std::string diffTitle(const std::string& from, const std::string& to) {
    if (isSingleCommit(from, to)) return "commit " + std::string(firstGraphemes(to, 8));
    return diffSideName(to);
}

std::string diffRangeText(const std::string& from, const std::string& to) {
    if (isSingleCommit(from, to)) return "commit " + std::string(firstGraphemes(to, 8));
    // The newer side comes first: from "HEAD" to "INDEX" reads "staged → HEAD".
    return diffSideName(to) + " → " + diffSideName(from);
}

}  // namespace tolvan::ui::RecentEntries
