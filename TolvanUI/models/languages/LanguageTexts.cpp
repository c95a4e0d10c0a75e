/*
 * Builds the labels, status lines and tool tips about language packs and indexing from what
 * LanguageControls and LanguageAnswers report. Nothing is stored or changed here; the texts follow
 * the state at the time of the call, the default locale and the key bound to the palette. Where a
 * function returns an optional, an empty one means there is nothing to say and no line to show.
 * The longer sentences are put together from shared pieces, such as the pack names, the download
 * size and whatPacksServe.
 */
#include "TolvanUI/models/languages/LanguageTexts.h"

#include <algorithm>

#include <QLocale>
#include <QStringList>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"

namespace tolvan::ui {
namespace {

// Digits are grouped as the default locale does it: 12345 reads 12,345 in US English.
QString languageTextsCount(std::int64_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

}  // namespace

// Idle has no word and gives an empty string. There is no default case, so a compiler can warn
// when a phase is added to the enum but not here.
QString LanguageTexts::phaseWord(SymbolPhase phase) {
    switch (phase) {
        case SymbolPhase::Walking: return QStringLiteral("walking");
        case SymbolPhase::Loading: return QStringLiteral("loading");
        case SymbolPhase::Indexing: return QStringLiteral("indexing");
        case SymbolPhase::Installing: return QStringLiteral("installing");
        case SymbolPhase::Idle: break;
    }
    return {};
}

QString LanguageTexts::countsLine(const SymbolStatus& status) {
    return languageTextsCount(status.indexed) + QStringLiteral(" files \u00B7 ") + languageTextsCount(status.symbols) +
           QStringLiteral(" symbols");
}

// The packs the root needs are narrowed to those still missing, so the line goes away once they
// are installed.
std::optional<QString> LanguageTexts::needsLine(const LanguageControls& support, const std::string& rootId) {
    const auto missing = LanguageAnswers::missingPacks(support, LanguageAnswers::neededPacks(support, rootId));
    if (missing.empty()) return std::nullopt;
    return QStringLiteral("Needs ") + support.packNames(missing);
}

// The map is ordered by extension, so it is sorted again by count, largest first, with ties by
// name. For c 2, go 9 and rs 2 the line is "Not read: 9 .go, 2 .c, 2 .rs". The keys come without a
// dot, which is added here, and only the first four are shown.
std::optional<QString> LanguageTexts::notReadLine(const std::map<std::string, std::int64_t>& missing) {
    if (missing.empty()) return std::nullopt;
    std::vector<std::pair<std::string, std::int64_t>> pairs(missing.begin(), missing.end());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    QStringList entries;
    for (std::size_t i = 0; i < pairs.size() && i < 4; ++i)
        entries << languageTextsCount(pairs[i].second) + QStringLiteral(" .") + QString::fromStdString(pairs[i].first);
    return QStringLiteral("Not read: ") + entries.join(QStringLiteral(", "));
}

// Without a known download size the title stands alone, with no separator after it.
QString LanguageTexts::installLabel(const LanguageControls& support, const std::vector<std::string>& ids,
                                    const QString& title) {
    const auto size = LanguageAnswers::packDownloadSize(support, ids);
    return size ? title + QStringLiteral(" \u00B7 ") + *size : title;
}

QString LanguageTexts::installToolTip(const LanguageControls& support, const std::vector<std::string>& ids) {
    return QStringLiteral("Install ") + support.packNames(ids) + QLatin1Char('.');
}

// SI units count in steps of 1000 with one decimal, so 1500000 bytes read 1.5 MB in US English.
QString LanguageTexts::fileSize(std::int64_t bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Shows at most the first five, in the pack's own order. The dot is added only where it is
// lacking: "py" and ".pyi" give ".py .pyi".
QString LanguageTexts::extensionsText(const LanguagePackInfo& pack) {
    QStringList shown;
    for (std::size_t i = 0; i < pack.extensions.size() && i < 5; ++i) {
        QString extension = QString::fromStdString(pack.extensions[i]);
        if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
        shown << extension;
    }
    return shown.join(QLatin1Char(' '));
}

// Which roots need the pack matters only until it is installed; after that the extensions are the
// whole detail.
QString LanguageTexts::rowDetail(const LanguageControls& support, const LanguagePackInfo& pack) {
    QString detail = extensionsText(pack);
    if (pack.installed) return detail;
    const auto roots = LanguageAnswers::rootsNeedingPack(support, pack.id);
    if (roots.empty()) return detail;
    QStringList names;
    for (const std::string& name : roots) names << QString::fromStdString(name);
    return detail + QStringLiteral(" \u00B7 Needed by ") + names.join(QStringLiteral(", "));
}

// The order of the checks decides: a running install hides every other action, even for a pack
// already listed as installed. An installed pack of size 0 reads "Built in" and offers no removal
// on hovering, while one of 1500000 bytes shows its size and turns to "Remove" under the pointer.
LanguageTexts::RowState LanguageTexts::rowState(const LanguageControls& support, const LanguagePackInfo& pack,
                                                bool hovering) {
    if (support.isInstallingPack(pack.id)) return {RowAction::Installing, QStringLiteral("Installing")};
    if (pack.installed) {
        if (hovering && pack.size > 0) return {RowAction::Remove, QStringLiteral("Remove")};
        return {RowAction::Size, pack.size >= 1 ? fileSize(pack.size) : QStringLiteral("Built in")};
    }
    return {RowAction::Install, QStringLiteral("Install \u00B7 ") + fileSize(pack.size)};
}

QString LanguageTexts::installedToolTip(const LanguagePackInfo& pack) {
    return QStringLiteral("Installed, version ") + QString::fromStdString(pack.version) + QLatin1Char('.');
}

// Names the palette by its key when the command has one and by the word "palette" otherwise. It is
// a fragment without a full stop, because promptNote and linkToolTip build their sentences around
// it.
QString LanguageTexts::whatPacksServe() {
    const QString key = KeyText::command("go.search");
    if (key.isEmpty()) return QStringLiteral("Go to Definition and palette symbols");
    return QStringLiteral("Go to Definition and %1 symbols").arg(key);
}

QString LanguageTexts::promptHeadline(const LanguageControls& support, const FileRoot& root,
                                      const std::vector<std::string>& ids) {
    return QString::fromStdString(root.name) + QStringLiteral(" uses ") + support.packNames(ids);
}

// The size goes in brackets before the full stop and is left out, brackets included, when it is
// not known.
QString LanguageTexts::promptNote(const LanguageControls& support, const std::vector<std::string>& ids) {
    QString note = whatPacksServe() + QStringLiteral(" need language support");
    if (const auto size = LanguageAnswers::packDownloadSize(support, ids))
        note += QStringLiteral(" (") + *size + QLatin1Char(')');
    return note + QLatin1Char('.');
}

QString LanguageTexts::linkInstallingText(const LanguageControls& support, const std::vector<std::string>& ids) {
    return QStringLiteral("Installing ") + support.packNames(ids) + QStringLiteral("\u2026");
}

QString LanguageTexts::linkText(const LanguageControls& support, const std::vector<std::string>& ids) {
    return QStringLiteral("Install ") + support.packNames(ids);
}

QString LanguageTexts::linkToolTip(const LanguageControls& support, const std::vector<std::string>& ids) {
    QString tip = QStringLiteral("Download language support for ") + whatPacksServe();
    if (const auto size = LanguageAnswers::packDownloadSize(support, ids)) tip += QStringLiteral(", ") + *size;
    return tip + QLatin1Char('.');
}

// One pack being installed is enough; an empty list gives false.
bool LanguageTexts::anyInstalling(const LanguageControls& support, const std::vector<std::string>& ids) {
    return std::any_of(ids.begin(), ids.end(),
                       [&support](const std::string& id) { return support.isInstallingPack(id); });
}

}  // namespace tolvan::ui
