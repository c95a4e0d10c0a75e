/*
 * Turns the result of a search walk and its scope into the rows and texts of a settings section.
 * Each row carries its text, a detail, a button title and a change; the change edits whatever
 * SearchScope it is later given, and building the rows alters nothing. The changes capture their
 * pattern by value, so they stay usable after the SearchScopeInfo is gone.
 */
#include "TolvanUI/models/settings/project/SearchScopeRows.h"

#include <algorithm>
#include <map>

#include <QLocale>

#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {

namespace {

QString searchScopeRowsText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString SearchScopeRows::header(const std::string& rootName) {
    return QStringLiteral("Search in ") + searchScopeRowsText(rootName);
}

QString SearchScopeRows::folders(std::int64_t count) {
    return count == 1 ? QStringLiteral("1 folder") : QString::number(count) + QStringLiteral(" folders");
}

// Digits are grouped by the user's locale: 12345 reads "12,345 files" in US English.
QString SearchScopeRows::fileCount(std::int64_t files) {
    return QLocale().toString(static_cast<qlonglong>(files)) + QStringLiteral(" files");
}

// Rows come in a fixed order: excluded patterns, standard skips, gitignored folders, then patterns
// searched anyway.
std::vector<SearchScopeRows::Row> SearchScopeRows::rows(const SearchScopeInfo& info) {
    std::vector<Row> out;
    // Skipped folders per excluded pattern, counted first so that each pattern below finds its
    // total in one lookup.
    std::map<std::string, std::int64_t> excludedCounts;
    for (const auto& folder : info.skipped)
        if (folder.skip.kind.rawValue == SearchSkipKind::kExcluded) ++excludedCounts[folder.skip.pattern.value_or("")];
    // Driven by the scope's patterns, not by the skipped folders, so a pattern that matched
    // nothing still has a row, reading "0 folders", and can be removed.
    for (const std::string& entry : info.scope.excludedPatterns()) {
        const auto count = excludedCounts.find(entry);
        out.push_back({searchScopeRowsText(entry),
                       QStringLiteral("Excluded \u00b7 ") + folders(count == excludedCounts.end() ? 0 : count->second),
                       QStringLiteral("Remove"), [entry](SearchScope& scope) { scope.include(entry, false); }});
    }

    struct Standard {
        std::string label;
        std::int64_t count = 0;
    };
    // Folders skipped by the same standard pattern share one row: three of them give a single row
    // ending in "3 folders".
    std::map<std::string, Standard> standard;  // sorted by key, plain comparison
    for (const auto& folder : info.skipped) {
        if (folder.skip.kind.rawValue != SearchSkipKind::kStandard) continue;
        // A folder without a pattern is grouped under its own path.
        const std::string key = folder.skip.pattern.value_or(folder.path);
        auto [held, fresh] = standard.try_emplace(key);
        // try_emplace reports fresh only for a key's first folder, so that folder's label names
        // the whole group.
        if (fresh) held->second.label = folder.skip.label.value_or("");
        ++held->second.count;
    }
    for (const auto& [key, group] : standard)
        out.push_back({searchScopeRowsText(key),
                       searchScopeRowsText(group.label) + QStringLiteral(" \u00b7 ") + folders(group.count),
                       QStringLiteral("Include"), [key](SearchScope& scope) { scope.include(key, true); }});

    for (const auto& folder : info.skipped) {
        if (folder.skip.kind.rawValue != SearchSkipKind::kGitignored) continue;
        // Gitignored folders are not grouped: each gets its own row, and the anchored form of its
        // path is both the text shown and the pattern included.
        const std::string anchored = SearchScope::anchoredPattern(folder.path);
        out.push_back({searchScopeRowsText(anchored), QStringLiteral("Gitignored"), QStringLiteral("Include"),
                       [anchored](SearchScope& scope) { scope.include(anchored, true); }});
    }
    for (const std::string& entry : info.scope.includedPatterns())
        out.push_back({searchScopeRowsText(entry), QStringLiteral("Searched anyway"), QStringLiteral("Remove"),
                       [entry](SearchScope& scope) { scope.remove(entry); }});
    return out;
}

// Below one second the figure stays whole: 999 gives "999 ms", 1000 gives "1.0 s".
QString SearchScopeRows::walkText(std::int64_t milliseconds) {
    if (milliseconds < 1000) return QStringLiteral("walked in %1 ms").arg(milliseconds);
    return QStringLiteral("walked in ") + QString::asprintf("%.1f s", static_cast<double>(milliseconds) / 1000.0);
}

// Divides by 1024 per unit and shows one decimal below 10: 1536 bytes give "1.5 KB", 38912 give
// "38 KB".
QString SearchScopeRows::byteCount(std::int64_t bytes) {
    if (bytes < 1024) return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The bound of 3 is the last index of units, so larger sizes stay in TB.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    const QString number = value < 10.0 ? QString::asprintf("%.1f", value) : QString::number(qRound64(value));
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// Without a file count there is no line at all; the size and the time are each left out when
// absent.
std::optional<QString> SearchScopeRows::figures(const SearchScopeInfo& info) {
    if (!info.files) return std::nullopt;
    QStringList parts{fileCount(*info.files)};
    if (info.pathBytes) parts.push_back(byteCount(*info.pathBytes));
    if (info.walkMilliseconds) parts.push_back(walkText(*info.walkMilliseconds));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString SearchScopeRows::cappedLine() {
    return QStringLiteral("Stopped at ") + QLocale().toString(static_cast<qlonglong>(SearchScopeInfo::kFileLimit)) +
           QStringLiteral(" files: the rest are not searched.");
}

QString SearchScopeRows::footer(const std::optional<SearchScopeInfo>& info) {
    const QString names = QStringLiteral("A name is any folder so named, /path starts at the top.");
    // A cut-off list takes the place of the usual sentence, since the rows are then incomplete;
    // the pattern hint ends both versions.
    if (info && info->truncated)
        return QStringLiteral("Only the first %1 folders left out are listed. ").arg(SearchScopeInfo::kSkippedLimit) +
               names;
    const QString key = KeyText::command("go.search");
    // Falls back to the word "Search" when the command has no key text, so the sentence still has
    // a subject.
    return (key.isEmpty() ? QStringLiteral("Search") : key) +
           QStringLiteral(", Find in Files and Go to Definition skip these. ") + names;
}

// On is stored as true and off as absent, so switching off leaves no explicit false in the scope.
SearchScopeRows::Change SearchScopeRows::setGitignored(bool on) {
    return [on](SearchScope& scope) {
        if (on) scope.gitignored = true;
        else scope.gitignored.reset();
    };
}

SearchScopeRows::Change SearchScopeRows::exclude(const std::string& pattern) {
    return [pattern](SearchScope& scope) { scope.exclude(pattern); };
}

}  // namespace tolvan::ui
