/*
 * Turns the card-kind registrations that carry an `add` part into menu entries and tells a caller
 * what a chosen kind leads to. The prefix in that part decides between the two routes: when it is
 * empty `command` answers, otherwise `paletteSeed` does, so a kind on offer gets exactly one of
 * them. A kind without an `add` part gets neither.
 */
#include "TolvanUI/models/window/AddCardEntries.h"

#include <algorithm>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

// The kinds the add-card menu offers, by their entries' places; each kind's
// title, symbol and help are its registration's.
std::vector<const CardKindRow*> addCardMenu() {
    std::vector<const CardKindRow*> rows;
    for (const CardKindRow& row : cardKindRows())
        if (row.add) rows.push_back(&row);
    // std::sort is not stable, so kinds need distinct places for their order in the menu to be
    // fixed.
    std::sort(rows.begin(), rows.end(),
              [](const CardKindRow* a, const CardKindRow* b) { return a->add->place < b->add->place; });
    return rows;
}

// "<sentence> (<key>)." with the key of a command; an unbound command leaves
// the parentheses empty.
QString helpWithKey(const char* sentence, const char* commandId, const QString& suffix) {
    QString key = KeyText::command(commandId);
    // A suffix follows the key after a space; when the command has no key, the suffix stands alone
    // without a leading space.
    if (!suffix.isEmpty()) key = key.isEmpty() ? suffix : key + u' ' + suffix;
    return QStringLiteral("%1 (%2).").arg(QString::fromUtf8(sentence), key);
}

}  // namespace

std::vector<AddCardEntry> AddCardEntries::cards(const std::optional<QString>& connectionName) {
    std::vector<AddCardEntry> entries;
    for (const CardKindRow* row : addCardMenu()) {
        const AddCardHelp& help = *row->add;
        QString title = QString::fromUtf8(row->title);
        if (row->kind == CardKind::Sql && connectionName) title += QStringLiteral(" on ") + *connectionName;
        entries.push_back({row->kind, title, QString::fromUtf8(row->symbol),
                           helpWithKey(help.sentence, help.command, QString::fromUtf8(help.prefix))});
    }
    return entries;
}

std::optional<QString> AddCardEntries::paletteSeed(CardKind kind) {
    const std::optional<AddCardHelp>& add = cardKindRow(kind).add;
    // Reads the prefix's first character, so the prefix must be a valid C string, never null.
    if (!add || !*add->prefix) return std::nullopt;
    return QString::fromUtf8(add->prefix);
}

std::optional<QString> AddCardEntries::command(CardKind kind) {
    const std::optional<AddCardHelp>& add = cardKindRow(kind).add;
    if (!add || *add->prefix) return std::nullopt;
    return QString::fromLatin1(add->command);
}

}  // namespace tolvan::ui
