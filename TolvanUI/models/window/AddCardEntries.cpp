#include "TolvanUI/models/window/AddCardEntries.h"

#include "TolvanUI/models/runtime/KeyText.h"

namespace tolvan::ui {
namespace {

// "<sentence> (<key>)." with the key of a command; an unbound command leaves
// the parentheses empty.
QString helpWithKey(const char* sentence, const char* commandId, const QString& suffix = {}) {
    QString key = KeyText::command(commandId);
    if (!suffix.isEmpty()) key = key.isEmpty() ? suffix : key + u' ' + suffix;
    return QStringLiteral("%1 (%2).").arg(QString::fromUtf8(sentence), key);
}

}  // namespace

std::vector<AddCardEntry> AddCardEntries::cards(const std::optional<QString>& connectionName) {
    const QString sqlTitle = connectionName ? QStringLiteral("SQL on ") + *connectionName : QStringLiteral("SQL");
    return {
        {CardKind::Sql, sqlTitle, QStringLiteral("chevron.left.forwardslash.chevron.right"),
         helpWithKey("New SQL card", "card.newSQL"), AddCardAction::NewSql},
        {CardKind::Table, QStringLiteral("Table"), QStringLiteral("tablecells"),
         helpWithKey("Open a table", "go.search", QStringLiteral("@")), AddCardAction::PickTable},
        {CardKind::Diff, QStringLiteral("Diff"), QStringLiteral("plus.forwardslash.minus"),
         helpWithKey("Diff a branch", "go.search", QStringLiteral(":")), AddCardAction::PickBranch},
        {CardKind::File, QStringLiteral("File"), QStringLiteral("doc.text"),
         helpWithKey("Open a file", "go.search", QStringLiteral("/")), AddCardAction::PickFile},
        {CardKind::Note, QStringLiteral("Note"), QStringLiteral("note.text"),
         helpWithKey("New note after the current card", "card.newNote"), AddCardAction::NewNote},
        {CardKind::Shell, QStringLiteral("Shell"), QStringLiteral("terminal"),
         helpWithKey("New shell command on the box, with its output captured", "card.newShell"),
         AddCardAction::NewShell},
    };
}

std::optional<QString> AddCardEntries::paletteSeed(AddCardAction action) {
    switch (action) {
        case AddCardAction::PickTable: return QStringLiteral("@");
        case AddCardAction::PickBranch: return QStringLiteral(":");
        case AddCardAction::PickFile: return QStringLiteral("/");
        default: return std::nullopt;
    }
}

}  // namespace tolvan::ui
