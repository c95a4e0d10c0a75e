#include "TolvanUI/models/window/AddCardEntries.h"

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/runtime/KeyText.h"

namespace tolvan::ui {
namespace {

// The add-card menu's entries in their order; each kind's title, symbol and
// help are its row's.
struct AddCardPlace {
    CardKind kind;
    AddCardAction action;
};
constexpr AddCardPlace kAddCardMenu[] = {
    {CardKind::Sql, AddCardAction::NewSql},      {CardKind::Table, AddCardAction::PickTable},
    {CardKind::Diff, AddCardAction::PickBranch}, {CardKind::File, AddCardAction::PickFile},
    {CardKind::Note, AddCardAction::NewNote},    {CardKind::Shell, AddCardAction::NewShell},
};

// "<sentence> (<key>)." with the key of a command; an unbound command leaves
// the parentheses empty.
QString helpWithKey(const char* sentence, const char* commandId, const QString& suffix) {
    QString key = KeyText::command(commandId);
    if (!suffix.isEmpty()) key = key.isEmpty() ? suffix : key + u' ' + suffix;
    return QStringLiteral("%1 (%2).").arg(QString::fromUtf8(sentence), key);
}

}  // namespace

std::vector<AddCardEntry> AddCardEntries::cards(const std::optional<QString>& connectionName) {
    std::vector<AddCardEntry> entries;
    for (const AddCardPlace& place : kAddCardMenu) {
        const CardKindRow& row = cardKindRow(place.kind);
        const AddCardHelp& help = *row.add;
        QString title = QString::fromUtf8(row.title);
        if (place.kind == CardKind::Sql && connectionName) title += QStringLiteral(" on ") + *connectionName;
        entries.push_back({place.kind, title, QString::fromUtf8(row.symbol),
                           helpWithKey(help.sentence, help.command, QString::fromUtf8(help.prefix)), place.action});
    }
    return entries;
}

std::optional<QString> AddCardEntries::paletteSeed(AddCardAction action) {
    for (const AddCardPlace& place : kAddCardMenu) {
        if (place.action != action) continue;
        const char* prefix = cardKindRow(place.kind).add->prefix;
        if (*prefix) return QString::fromUtf8(prefix);
    }
    return std::nullopt;
}

}  // namespace tolvan::ui
