/*
 * Builds the wording of grid editing: button titles, the idle hint, the question asked before
 * staged edits would be dropped, and the sheet that lists the statements. Two inputs steer most of
 * it: the access level picks between preview-first and direct saving, and a write result, once
 * there is one, switches the sheet's summary to its previewed form. Nothing is stored, so a caller
 * has to ask again when either changes.
 */
#include "TolvanUI/models/grid/GridEditTexts.h"

#include <QStringList>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

// Only exactly one takes the singular: 0 gives "0 changes", 1 gives "1 change".
QString gridEditTextsCount(std::size_t count) {
    return count == 1 ? QStringLiteral("1 change") : QString::number(count) + QStringLiteral(" changes");
}

QString gridEditTextsKey(std::string_view key) { return KeyText::chord(KeyChord(key, {KeyModifier::Command})); }

}  // namespace

QString GridEditTexts::saveTitle(DBAccess access) {
    return access == DBAccess::Preview ? QStringLiteral("Save: Preview") : QStringLiteral("Save");
}

QString GridEditTexts::saveHelp(DBAccess access) {
    return access == DBAccess::Preview ? QStringLiteral("Runs the changes and rolls them back. Apply writes them.")
                                       : QStringLiteral("Writes the changes in one transaction.");
}

QString GridEditTexts::saveKeyText() { return gridEditTextsKey("s"); }

QString GridEditTexts::idleHint() {
    const QString enter = KeyText::chord(KeyChord("return", {}));
    // All four chords go into a single arg call, which fills the places in one pass, so a percent
    // sign inside a chord's text is not taken for a further place.
    return QStringLiteral("Double-click or %1 edits a cell · %2 new row · %3 delete rows · %4 pastes")
        .arg(enter, gridEditTextsKey("n"), gridEditTextsKey("delete"), gridEditTextsKey("v"));
}

QString GridEditTexts::askSaveTitle(DBAccess access) {
    return access == DBAccess::Preview ? QStringLiteral("Save (Preview First)") : QStringLiteral("Save");
}

QString GridEditTexts::askMessage(const QString& what, DBAccess access) {
    QString action = what;
    // Only the first letter is raised, so "closing the tab" opens the sentence as "Closing the tab
    // would drop them."; an empty text is left as it is.
    if (!action.isEmpty()) action.replace(0, 1, action.left(1).toUpper());
    return action + QStringLiteral(" would drop them. Save writes them as the connection says (") +
           QString::fromUtf8(label(access)) + QStringLiteral("), then goes on.");
}

QString GridEditTexts::statementsText(const std::vector<WriteStatement>& statements) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(statements.size()));
    for (const WriteStatement& statement : statements) parts << QString::fromStdString(statement.displayText());
    // The blank line goes between statements only: an empty list gives an empty text, and nothing
    // is added after the last one.
    return parts.join(QStringLiteral("\n\n"));
}

QString GridEditTexts::sheetTitle(std::size_t statements, bool previewed) {
    return (previewed ? QStringLiteral("Apply ") : QStringLiteral("Save ")) + gridEditTextsCount(statements);
}

QString GridEditTexts::sheetSummary(DBAccess access, std::size_t statements, const std::optional<WriteResult>& result) {
    if (!result) {
        return access == DBAccess::Preview
                   ? QStringLiteral("Save runs these and rolls them back first. Apply writes them.")
                   : QStringLiteral("Save runs these in one transaction and commits.");
    }
    return QStringLiteral(
               "Previewed: %1 %2 ran and rolled back in %3 ms, every row checked. Apply runs them again "
               "and commits.")
        .arg(QString::number(statements), statements == 1 ? QStringLiteral("statement") : QStringLiteral("statements"),
             QString::number(result->durationMs));
}

QString GridEditTexts::sheetDismissTitle(bool previewed) {
    return previewed ? QStringLiteral("Cancel") : QStringLiteral("Close");
}

// A missing result is never dereferenced, and one whose preview flag is off offers no Apply.
bool GridEditTexts::offersApply(const std::optional<WriteResult>& result) { return result && result->preview; }

}  // namespace tolvan::ui
