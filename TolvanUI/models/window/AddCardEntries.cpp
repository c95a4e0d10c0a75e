#include "TolvanUI/models/window/AddCardEntries.h"

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/shell/BuiltFeatures.h"

namespace tolvan::ui {
namespace {

// "<sentence> (<key>)." with the key of a command; an unbound command leaves
// the parentheses empty.
QString helpWithKey(const char* sentence, const char* commandId, const QString& suffix = {}) {
    QString key = KeyText::command(commandId);
    if (!suffix.isEmpty()) key = key.isEmpty() ? suffix : key + u' ' + suffix;
    return QStringLiteral("%1 (%2).").arg(QString::fromUtf8(sentence), key);
}

// What an entry needs built: its card, and the palette it picks in first.
std::vector<Feature> neededFor(AddCardAction action) {
    switch (action) {
        case AddCardAction::NewSql: return {Feature::SqlCard};
        case AddCardAction::PickTable: return {Feature::TableCard, Feature::CommandPalette};
        case AddCardAction::PickBranch: return {Feature::DiffCard, Feature::CommandPalette};
        case AddCardAction::PickFile: return {Feature::FileCard, Feature::CommandPalette};
        case AddCardAction::NewNote: return {Feature::NoteCard};
        case AddCardAction::NewShell: return {Feature::ShellCard};
    }
    return {};
}

}  // namespace

std::vector<AddCardEntry> AddCardEntries::cards(const std::optional<QString>& connectionName) {
    const QString sqlTitle = connectionName ? QStringLiteral("SQL on ") + *connectionName : QStringLiteral("SQL");
    std::vector<AddCardEntry> entries = {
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
    for (AddCardEntry& entry : entries) {
        const std::vector<Feature> needed = neededFor(entry.action);
        const auto missing = BuiltFeatures::firstMissing(needed);
        entry.enabled = !missing;
        entry.toolTip = missing ? BuiltFeatures::notBuiltText(*missing) : entry.help;
    }
    return entries;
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
