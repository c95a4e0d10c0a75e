/*
 * Turns the workspace's sync state into the bar's row, wording and buttons, and words the question
 * asked before starting empty. Both functions only build values from their arguments and keep no
 * state.
 */
#include "TolvanUI/models/sync/SyncBar.h"

namespace tolvan::ui {

// A read error wins over a conflict, so with both only the unreadable row is shown. With neither,
// the bar is returned as default-constructed.
SyncBar SyncBar::of(bool syncConflict, const std::optional<std::string>& readError) {
    SyncBar bar;
    if (readError) {
        bar.row = Row::Unreadable;
        // The wording may be a sentence of its own; one full stop ends it here.
        QString wording = QString::fromStdString(*readError);
        while (wording.endsWith(QLatin1Char('.'))) wording.chop(1);
        // The trailing stops are gone by now, so "Access denied..." reads "could not be read:
        // Access denied. Nothing is saved meanwhile."
        bar.text = QStringLiteral("This workspace could not be read: %1. Nothing is saved meanwhile.").arg(wording);
        // The tooltip keeps the error as it came, stops included.
        bar.toolTip = QString::fromStdString(*readError);
        bar.buttons = {
            {Action::Retry, QStringLiteral("Retry"), QStringLiteral("Read the workspace from the box again.")},
            {Action::StartEmpty, QStringLiteral("Start Empty"),
             QStringLiteral("Keep the cards open here in a new workspace; the one on the box stays as it is.")},
        };
    } else if (syncConflict) {
        bar.row = Row::Conflict;
        bar.text = QStringLiteral("Changed on another device.");
        bar.buttons = {
            {Action::Reload, QStringLiteral("Reload, Drop Mine"),
             QStringLiteral("Take the cards as the other device saved them; yours are kept in a copy.")},
            {Action::Overwrite, QStringLiteral("Overwrite"),
             QStringLiteral("Save the cards here over what the other device saved; theirs are kept in a copy.")},
        };
    }
    return bar;
}

SyncBar::Confirmation SyncBar::startEmptyConfirmation(const std::optional<std::string>& title) {
    // "Notes" gives "Notes (started empty)"; a missing title gives "Untitled (started empty)".
    const QString copy = QString::fromStdString(title.value_or("Untitled")) + QStringLiteral(" (started empty)");
    return Confirmation{
        QStringLiteral("Start a new workspace from the cards here?"),
        QStringLiteral("The workspace on the box stays as it is, for a version that can read it. The cards open "
                       "here go into a new one, \"%1\".")
            .arg(copy),
        QStringLiteral("Start Empty"),
        QStringLiteral("Cancel"),
    };
}

}  // namespace tolvan::ui
