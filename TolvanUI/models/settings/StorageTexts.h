#pragma once
// What the storage pane writes and how it groups the box's storage report:
// byte texts, the legend of the memory section, the sentences of its three
// actions, the per-root summaries, the roots grouped under the window's
// projects, the rule labels and the widths of the memory bar's segments.
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct DiskCleaned;
struct MemoryFreed;
struct Project;
struct StorageReport;
}  // namespace tolvan

namespace tolvan::ui {

// One legend row of the memory section; the view picks the colour of `kind`.
struct MemoryPart {
    enum class Kind { Indexes, Results, Rest };
    Kind kind = Kind::Indexes;
    QString label;
    QString value;
    std::int64_t bytes = 0;
    bool operator==(const MemoryPart&) const = default;
};

// The roots of one project (or of none) in the projects section.
struct StorageGroup {
    QString title;
    bool open = false;
    std::vector<IndexUsage> roots;
    bool operator==(const StorageGroup&) const = default;
};

// Where one segment of the memory bar stands, in the bar's own units.
struct BarSegment {
    std::size_t part = 0;  // the index of its part
    double x = 0;
    double width = 0;
    bool operator==(const BarSegment&) const = default;
};

class StorageTexts {
public:
    static constexpr double kBarGap = 2;
    static constexpr double kBarMinimumSegment = 3;

    // "None" for 0, else a binary (1024-based) size in the user's locale.
    static QString bytesText(std::int64_t bytes);
    // Indexes, query results, and the rest of the footprint when there is one.
    static std::vector<MemoryPart> memoryParts(const StorageReport& report);
    // The memory section's note after Free Memory.
    static QString freedSentence(const MemoryFreed& freed);
    // The disk section's note after Clean Up Disk.
    static QString cleanedSentence(const DiskCleaned& cleaned);
    // The confirmation before a root's indexes are cleared. `findKey` is the
    // key text of the file finder; empty when it has no key.
    static QString clearTitle(const IndexUsage& usage);
    static QString clearMessage(const IndexUsage& usage, const QString& findKey);

    // "≈ 12 MB · Cache 3 MB", "Not in memory · Cache None".
    static QString rootSummary(const std::vector<IndexUsage>& roots);
    // "1,204 paths · used 5 minutes ago"; none without counts or a last use.
    static std::optional<QString> rootDetails(const IndexUsage& usage, Clock::WallTime now);
    // One group per project holding at least one root, those with an open
    // root first (otherwise in project order), then "Not in a Project".
    static std::vector<StorageGroup> projectGroups(const StorageReport& report, const std::vector<Project>& projects);
    static QString notInAProject() { return QStringLiteral("Not in a Project"); }

    // The rule pickers: the choices, in order (none is a choice), and labels
    // for any value.
    static std::vector<std::optional<std::int64_t>> closedProjectChoices();
    static std::vector<std::optional<std::int64_t>> cacheDayChoices();
    static QString minutesLabel(std::optional<std::int64_t> minutes);
    static QString daysLabel(std::optional<std::int64_t> days);
    // "In memory · 2 parsers" or "Not in memory" for a pack.
    static QString packMemory(const StorageReport& report, const std::string& packId);

    // The segments of parts laid from the leading edge, `kBarGap` apart, each
    // its share of `total` (0 counts as 1) of `width` but at least
    // `kBarMinimumSegment`; parts under one byte take no room. Nothing is
    // scaled down: what passes `width` is the bar's clipping's business.
    static std::vector<BarSegment> barSegments(const std::vector<std::int64_t>& parts, std::int64_t total,
                                               double width);
};

}  // namespace tolvan::ui
