/*
 * Turns storage figures into the labels, sentences, groups and bar geometry of the storage pane.
 * Byte counts go through bytesText, so zero and units read alike throughout, and counted nouns go
 * through one plural helper. Sentences are collected as pieces and joined, so a missing figure
 * drops its piece and not the whole text. The functions keep no state; locale and the time passed
 * in shape some of the results.
 */
#include "TolvanUI/models/settings/StorageTexts.h"

#include <algorithm>
#include <set>

#include <QLocale>
#include <QStringList>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/RelativeTime.h"

namespace tolvan::ui {
namespace {

// Adds a plain "s", so the word must have a regular plural. Zero takes it too: "0 parsers", "1
// parser".
QString storageTextsPlural(std::int64_t count, const char* word) {
    QString text = QString::number(count) + u' ' + QString::fromLatin1(word);
    if (count != 1) text += u's';
    return text;
}

QString storageTextsGrouped(std::int64_t count) { return QLocale().toString(static_cast<qlonglong>(count)); }

}  // namespace

QString StorageTexts::bytesText(std::int64_t bytes) {
    if (bytes == 0) return QStringLiteral("None");
    // The traditional format divides by 1024 but writes kB and MB: 1536 bytes read "1.5 kB" in an
    // English locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

std::vector<MemoryPart> StorageTexts::memoryParts(const StorageReport& report) {
    std::vector<MemoryPart> parts;
    parts.push_back({MemoryPart::Kind::Indexes, QStringLiteral("Indexes"),
                     QStringLiteral("≈ ") + bytesText(report.indexBytes()), report.indexBytes()});
    const QString results =
        report.results > 0 ? bytesText(report.resultsBytes) + QStringLiteral(" in ") + QString::number(report.results)
                           : QStringLiteral("None");
    parts.push_back({MemoryPart::Kind::Results, QStringLiteral("Query results"), results, report.resultsBytes});
    // Without a process footprint there is nothing to subtract from, so this part is left out and
    // not shown as zero.
    if (report.processBytes) {
        // What the process uses beyond indexes and results: 500 MB less 300 and 50 leaves 150. The
        // index and results figures can add up to more than the footprint, and then the part stays
        // at 0 and does not turn negative.
        const std::int64_t rest =
            std::max<std::int64_t>(0, *report.processBytes - report.indexBytes() - report.resultsBytes);
        QString value = bytesText(rest);
        if (!report.grammars.empty()) {
            const auto count = static_cast<std::int64_t>(report.grammars.size());
            value += QStringLiteral(" · ") + storageTextsPlural(count, "grammar") + QStringLiteral(" loaded");
        }
        parts.push_back({MemoryPart::Kind::Rest, QStringLiteral("Grammars, parsers, the rest"), value, rest});
    }
    return parts;
}

QString StorageTexts::freedSentence(const MemoryFreed& freed) {
    QStringList parts;
    // A comparison needs both readings. A fall from 300 MB to 200 MB reads "100.0 MB given back
    // (300.0 MB → 200.0 MB)"; an equal or higher second reading gives the other sentence.
    if (freed.before && freed.after) {
        if (*freed.after < *freed.before)
            parts << bytesText(*freed.before - *freed.after) + QStringLiteral(" given back (") +
                         bytesText(*freed.before) + QStringLiteral(" → ") + bytesText(*freed.after) + u')';
        else parts << QStringLiteral("The footprint did not drop yet");
    }
    if (!freed.unloaded.empty())
        parts << storageTextsPlural(static_cast<std::int64_t>(freed.unloaded.size()), "root") +
                     QStringLiteral(" out of memory");
    // Either kind brings in the whole piece, so two parsers without a grammar read "0 grammars and
    // 2 parsers freed".
    if (!freed.grammars.empty() || freed.parsers >= 1)
        parts << storageTextsPlural(static_cast<std::int64_t>(freed.grammars.size()), "grammar") +
                     QStringLiteral(" and ") + storageTextsPlural(freed.parsers, "parser") + QStringLiteral(" freed");
    // Two readings always add a piece, so this needs a missing reading as well as nothing unloaded
    // or freed.
    if (parts.isEmpty()) return QStringLiteral("Nothing to free: what is in memory belongs to open projects.");
    return parts.join(QStringLiteral(", ")) + u'.';
}

QString StorageTexts::cleanedSentence(const DiskCleaned& cleaned) {
    // The list of roots decides, not the byte count.
    if (cleaned.removed.empty()) return QStringLiteral("Nothing to clean up.");
    return QStringLiteral("Deleted ") + bytesText(cleaned.bytes) + QStringLiteral(" of caches from ") +
           storageTextsPlural(static_cast<std::int64_t>(cleaned.removed.size()), "root") + u'.';
}

QString StorageTexts::clearTitle(const IndexUsage& usage) {
    return QStringLiteral("Clear the indexes of ") + QString::fromStdString(usage.name) + u'?';
}

QString StorageTexts::clearMessage(const IndexUsage& usage, const QString& findKey) {
    // Without a shortcut text the sentence falls back to the plain word, so it stays complete.
    const QString search = findKey.isEmpty() ? QStringLiteral("search") : findKey;
    return QStringLiteral("Its paths and symbols leave memory and its cache file (") + bytesText(usage.cacheBytes) +
           QStringLiteral(") is deleted. The next ") + search +
           QStringLiteral(" or Go to Definition there walks and parses it again.");
}

// Adds up all the roots passed in. An empty list gives "Not in memory · Cache None".
QString StorageTexts::rootSummary(const std::vector<IndexUsage>& roots) {
    std::int64_t memory = 0;
    std::int64_t cache = 0;
    for (const IndexUsage& usage : roots) {
        memory += usage.memoryBytes();
        cache += usage.cacheBytes;
    }
    const QString inMemory = memory != 0 ? QStringLiteral("≈ ") + bytesText(memory) : QStringLiteral("Not in memory");
    return inMemory + QStringLiteral(" · Cache ") + bytesText(cache);
}

std::optional<QString> StorageTexts::rootDetails(const IndexUsage& usage, Clock::WallTime now) {
    QStringList pieces;
    // Symbol figures win over the path count, which shows just when no symbol count is known. A
    // missing file count is written as 0.
    if (usage.symbols)
        pieces << storageTextsGrouped(usage.symbolFiles.value_or(0)) + QStringLiteral(" files · ") +
                      storageTextsGrouped(*usage.symbols) + QStringLiteral(" symbols");
    else if (usage.paths) pieces << storageTextsGrouped(*usage.paths) + QStringLiteral(" paths");
    if (usage.lastUsed) {
        const Clock::WallTime then{std::chrono::milliseconds(usage.lastUsed->millisSinceEpoch)};
        // The word is capitalised when it opens the line and lowercase after another piece.
        pieces << (pieces.isEmpty() ? QStringLiteral("Used ") : QStringLiteral("used ")) +
                      RelativeTime::phrase(then, now);
    }
    if (pieces.isEmpty()) return std::nullopt;
    return pieces.join(QStringLiteral(" · "));
}

// Builds one group for each project that has roots in the report, open groups first, then one for
// the roots that no project claimed.
std::vector<StorageGroup> StorageTexts::projectGroups(const StorageReport& report,
                                                      const std::vector<Project>& projects) {
    std::vector<StorageGroup> groups;
    std::set<std::string> placed;
    for (const Project& project : projects) {
        std::vector<IndexUsage> roots = project.indexRoots(report);
        if (roots.empty()) continue;
        StorageGroup group{QString::fromStdString(project.name), false, std::move(roots)};
        // The local roots vector has been moved from, so the loop reads the group's own. One open
        // root makes the whole group open, and each root is marked as placed for the leftover pass
        // below.
        for (const IndexUsage& usage : group.roots) {
            group.open = group.open || usage.open;
            placed.insert(usage.root);
        }
        groups.push_back(std::move(group));
    }
    // Stable, so projects keep their given order within each half: closed A, open B, closed C,
    // open D become B, D, A, C.
    std::stable_partition(groups.begin(), groups.end(), [](const StorageGroup& g) { return g.open; });
    // Added after the partition, so it stays last, and its open flag stays false whatever its
    // roots say.
    StorageGroup rest{notInAProject(), false, {}};
    for (const IndexUsage& usage : report.roots)
        if (!placed.contains(usage.root)) rest.roots.push_back(usage);
    if (!rest.roots.empty()) groups.push_back(std::move(rest));
    return groups;
}

// The empty last choice means no time limit; minutesLabel gives it its words.
std::vector<std::optional<std::int64_t>> StorageTexts::closedProjectChoices() { return {15, 60, 240, std::nullopt}; }

// Here the empty choice is the one daysLabel writes as "Never".
std::vector<std::optional<std::int64_t>> StorageTexts::cacheDayChoices() { return {7, 30, 90, std::nullopt}; }

QString StorageTexts::minutesLabel(std::optional<std::int64_t> minutes) {
    if (!minutes) return QStringLiteral("Until the box stops");
    // Whole hours by integer division, which fits the offered 60 and 240: "1 h" and "4 h".
    if (*minutes >= 60) return QString::number(*minutes / 60) + QStringLiteral(" h");
    return QString::number(*minutes) + QStringLiteral(" min");
}

QString StorageTexts::daysLabel(std::optional<std::int64_t> days) {
    if (!days) return QStringLiteral("Never");
    return QString::number(*days) + QStringLiteral(" days");
}

QString StorageTexts::packMemory(const StorageReport& report, const std::string& packId) {
    const auto it = std::find_if(report.grammars.begin(), report.grammars.end(),
                                 [&packId](const GrammarMemory& g) { return g.id == packId; });
    // Being listed is what counts as in memory, so a listed grammar without parsers reads "In
    // memory · 0 parsers".
    if (it == report.grammars.end()) return QStringLiteral("Not in memory");
    return QStringLiteral("In memory · ") + storageTextsPlural(it->parsers, "parser");
}

// Lays the parts out from left to right. With width 100, total 200 and parts 100, 0 and 50, the
// first segment is 50 wide at 0, the zero part is skipped, and the last is 25 wide at 50 plus the
// gap, unless the minimum width is larger.
std::vector<BarSegment> StorageTexts::barSegments(const std::vector<std::int64_t>& parts, std::int64_t total,
                                                  double width) {
    std::vector<BarSegment> segments;
    // A total of zero or less counts as 1, which avoids dividing by zero.
    const double whole = static_cast<double>(std::max<std::int64_t>(total, 1));
    double x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] < 1) continue;
        // The gap goes between drawn segments, so skipped parts at the start do not shift the
        // first one.
        if (!segments.empty()) x += kBarGap;
        const double w = std::max(width * static_cast<double>(parts[i]) / whole, kBarMinimumSegment);
        // Stores the index into parts, not the segment's own position, so a segment can still be
        // matched to its part after a skip.
        segments.push_back({i, x, w});
        x += w;
    }
    return segments;
}

}  // namespace tolvan::ui
