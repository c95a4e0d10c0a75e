/*
 * Boils the symbol statuses of a project's roots down to one line of text and an optional
 * fraction. `derive` asks its sources in a fixed order and returns at the first that has something
 * to say: pack ids being installed, then roots whose phase is not Idle, then the install watch.
 * With none of them there is no line. It gets pack names only through the callback it is given, so
 * it needs no pack list itself.
 */
#include "TolvanUI/models/window/IndexActivity.h"

#include <algorithm>

#include <QLocale>
#include <QStringList>

namespace tolvan::ui {
namespace {

// Groups digits by the default locale, so the same count can read differently from one locale to
// another.
QString groupedCount(std::int64_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

QString indexRootName(const FileRoot& root) { return QString::fromStdString(root.name); }

}  // namespace

std::optional<IndexActivity> IndexActivity::derive(const std::vector<FileRoot>& roots,
                                                   const std::map<std::string, SymbolStatus>& statuses,
                                                   const std::set<std::string>& installRequested,
                                                   const std::optional<InstallWatch>& watch,
                                                   const PackNames& packNames) {
    // Only roots of this project, in its order; other roots' statuses are never read.
    std::vector<std::pair<const FileRoot*, const SymbolStatus*>> known;
    for (const FileRoot& root : roots)
        if (const auto it = statuses.find(root.id); it != statuses.end()) known.emplace_back(&root, &it->second);

    // A vector with a linear search, not a set, so ids keep the order in which they were first
    // seen. If the roots report b, a and the requests hold a, c, the line names b, a, c.
    std::vector<std::string> installing;
    auto collect = [&installing](const std::string& id) {
        if (std::find(installing.begin(), installing.end(), id) == installing.end()) installing.push_back(id);
    };
    for (const auto& [root, status] : known)
        for (const std::string& id : status->installing) collect(id);
    for (const std::string& id : installRequested) collect(id);
    if (!installing.empty()) {
        IndexActivity activity{QStringLiteral("Installing %1\u2026").arg(packNames(installing)), std::nullopt};
        // The fraction is that of the first installing root with a known total, not a sum over the
        // roots. The test for a positive total avoids a division by zero, and the cap keeps 7 done
        // of 5 at 1.0. With no such root the fraction stays empty.
        for (const auto& [root, status] : known) {
            if (status->phase == SymbolPhase::Installing && status->total > 0) {
                activity.fraction = double(std::min(status->done, status->total)) / double(status->total);
                break;
            }
        }
        return activity;
    }

    std::vector<std::pair<const FileRoot*, const SymbolStatus*>> busy;
    for (const auto& entry : known)
        if (entry.second->phase != SymbolPhase::Idle) busy.push_back(entry);
    if (!busy.empty()) {
        const FileRoot& root = *busy.front().first;
        const SymbolStatus& status = *busy.front().second;
        // Counts the busy roots besides the one the line names: three busy roots give " +2", a
        // single one gives nothing.
        const QString suffix = busy.size() > 1 ? QStringLiteral(" +%1").arg(busy.size() - 1) : QString();
        switch (status.phase) {
            // Reached only when neither a status nor a request names a pack id, so the text can
            // name no pack either.
            case SymbolPhase::Installing:
                return IndexActivity{QStringLiteral("Installing language support\u2026"), std::nullopt};
            case SymbolPhase::Loading:
                return IndexActivity{QStringLiteral("Loading index\u2026") + suffix, std::nullopt};
            case SymbolPhase::Indexing:
                // Without a total there is nothing to divide by, and the phase falls through to
                // the plain line without counts. The cap applies to text and fraction alike: 5000
                // done of 4800 shows the total twice and gives 1.0.
                if (status.total >= 1) {
                    const std::int64_t shown = std::min(status.done, status.total);
                    return IndexActivity{
                        QStringLiteral("Indexing %1 \u00B7 %2 / %3")
                                .arg(indexRootName(root), groupedCount(shown), groupedCount(status.total)) +
                            suffix,
                        double(shown) / double(status.total)};
                }
                [[fallthrough]];
            case SymbolPhase::Walking:
            // Idle roots were filtered out of `busy`; the case is here so that the switch covers
            // the phase.
            case SymbolPhase::Idle:
                return IndexActivity{QStringLiteral("Indexing %1\u2026").arg(indexRootName(root)) + suffix,
                                     std::nullopt};
        }
    }

    // The watch speaks only once no status or request reports work. `sawWork` then chooses between
    // the line for an install still awaited and the one for packs already in.
    if (watch) {
        const QString names = packNames(watch->ids);
        if (watch->sawWork) return IndexActivity{names + QStringLiteral(" installed, indexing\u2026"), std::nullopt};
        return IndexActivity{QStringLiteral("Installing %1\u2026").arg(names), std::nullopt};
    }
    return std::nullopt;
}

QString IndexActivity::packNames(const std::vector<LanguagePackInfo>& packs, const std::vector<std::string>& ids) {
    QStringList names;
    for (const std::string& id : ids) {
        const auto pack =
            std::find_if(packs.begin(), packs.end(), [&id](const LanguagePackInfo& p) { return p.id == id; });
        names << QString::fromStdString(pack != packs.end() ? pack->name : id);
    }
    return names.join(QStringLiteral(", "));
}

std::vector<std::string> IndexActivity::installedPackIds(const std::vector<LanguagePackInfo>& packs,
                                                         const std::map<std::string, SymbolStatus>& statuses) {
    std::vector<std::string> ids;
    for (const LanguagePackInfo& pack : packs)
        if (pack.installed) ids.push_back(pack.id);
    if (!ids.empty()) return ids;
    std::set<std::string> named;
    // The set drops packs that several roots name and sorts the rest. Every status passed in
    // counts here, since this method gets no list of roots to filter by.
    for (const auto& [root, status] : statuses) named.insert(status.packs.begin(), status.packs.end());
    return {named.begin(), named.end()};
}

}  // namespace tolvan::ui
