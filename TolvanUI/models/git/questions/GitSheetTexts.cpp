/*
 * Builds the wording and the few choices of the Git sheets from plain values: where a new branch
 * goes, its start point, the offer to copy ignored files, and file sizes. The start point shown
 * and the one sent pass through the same trimming, so the footer names what is sent, with HEAD
 * standing for a blank field. Nothing is stored between calls.
 */
#include "TolvanUI/models/git/questions/GitSheetTexts.h"

#include <QLocale>

#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"

namespace tolvan::ui {

// In a text of blanks only, start runs up to end, the second loop does nothing and the result is
// empty. Line breaks stay, unlike with QString::trimmed.
QString GitSheetTexts::trimmedBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QString GitSheetTexts::placeTitle(NewBranchPlace place) {
    switch (place) {
        case NewBranchPlace::Here: return QStringLiteral("Switch to It Here");
        case NewBranchPlace::Worktree: return QStringLiteral("In a New Worktree");
        case NewBranchPlace::Only: return QStringLiteral("Only Make It");
    }
    // Reached only by a value outside the enum, since each place returns above.
    return {};
}

std::vector<NewBranchPlace> GitSheetTexts::placesOffered(bool ownBox) {
    if (ownBox) return {NewBranchPlace::Here, NewBranchPlace::Worktree, NewBranchPlace::Only};
    return {NewBranchPlace::Here, NewBranchPlace::Only};
}

QString GitSheetTexts::startPointShown(const QString& from) {
    const QString trimmed = trimmedBlanks(from);
    return trimmed.isEmpty() ? QStringLiteral("HEAD") : trimmed;
}

std::optional<std::string> GitSheetTexts::startPointSent(const QString& from) {
    const QString trimmed = trimmedBlanks(from);
    // A blank field is sent as no start point, not as the word HEAD; a typed HEAD is sent as
    // typed.
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed.toStdString();
}

// With main in the From field, the target app and the place Here, this gives "Made from main and
// checked out in app."
QString GitSheetTexts::newBranchFooter(NewBranchPlace place, const QString& from, const QString& target) {
    const QString start = QStringLiteral("Made from ") + startPointShown(from);
    switch (place) {
        case NewBranchPlace::Here: return start + QStringLiteral(" and checked out in ") + target + QStringLiteral(".");
        case NewBranchPlace::Worktree:
            return start + QStringLiteral(" and checked out in a new folder beside ") + target +
                   QStringLiteral(", which stays as it is.");
        case NewBranchPlace::Only: return start + QStringLiteral(". Nothing switches.");
    }
    return {};
}

QString GitSheetTexts::copyIgnoredTitle(const std::string& worktree) {
    return QStringLiteral("Copy Ignored Files into ") + QString::fromStdString(worktree);
}

QString GitSheetTexts::copyIgnoredExplanation(const GitIgnoredFiles& offer) {
    QString text = QStringLiteral("Ignored by Git in ") + QString::fromStdString(offer.from) +
                   QStringLiteral(
                       " (the main worktree) and missing here: files "
                       "at the top and config files like .env "
                       "or *.local anywhere. Folders are not offered, "
                       "nothing is overwritten.");
    if (offer.more >= 1) text += QStringLiteral(" %1 more not listed.").arg(offer.more);
    return text;
}

QString GitSheetTexts::copyButtonTitle(std::size_t picked) {
    if (picked == 1) return QStringLiteral("Copy 1 File");
    return QStringLiteral("Copy %1 Files").arg(picked);
}

QString GitSheetTexts::fileSize(std::int64_t bytes) {
    if (bytes < 1000) return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    // The limits are where rounding would print 1000: 999.5 for whole kilobytes, 999.95 with one
    // decimal. So 999,400 bytes show as 999 kB, while 999,600 move on to 1.0 MB. The check on unit
    // stops at TB, the last entry of kUnits.
    while (value >= (unit == 0 ? 999.5 : 999.95) && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    // Kilobytes whole, larger units with one decimal, as file managers do.
    const int decimals = unit == 0 ? 0 : 1;
    // The default locale writes the number, so the decimal separator follows it.
    return QLocale().toString(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

}  // namespace tolvan::ui
