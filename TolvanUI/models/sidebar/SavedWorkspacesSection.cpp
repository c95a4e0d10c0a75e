/*
 * Builds the sidebar's rows from the box's list of saved workspaces and the window's live cards,
 * and turns clicks, menu commands and answers into calls on the window model. Rows are computed on
 * request and not stored; the list, the sync state, the note, the open cards and their flags all
 * lead to rowsChanged, after which a view reads rows() again. The fold is kept in the preferences
 * and followed from there. live_ is tested before the window's areas are used, so late calls do
 * nothing or return empty values.
 */
#include "TolvanUI/models/sidebar/SavedWorkspacesSection.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/RelativeTime.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/workspace/OpenWorkspaceState.h"
#include "TolvanUI/models/scope/workspace/SavedWorkspaces.h"
#include "TolvanUI/models/scope/workspace/WorkspaceSwitches.h"
#include "TolvanUI/models/sidebar/SidebarCount.h"

namespace tolvan::ui {

// folded_ is read through areas_ and so depends on areas_ being declared first.
SavedWorkspacesSection::SavedWorkspacesSection(Areas areas, QObject* parent)
    : QObject(parent),
      areas_(areas),
      live_(&areas.sync),
      folded_(areas_.prefs.boolValue(QString::fromLatin1(kFoldKey), false)) {
    connect(&areas_.list, &SavedWorkspaces::investigationsChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&areas_.sync, &OpenWorkspaceState::workspaceStateChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&areas_.list, &SavedWorkspaces::namingChanged, this, &SavedWorkspacesSection::namingChanged);
    connect(&areas_.workspace, &OpenCards::noteChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&areas_.workspace, &OpenCards::cardsChanged, this, [this] {
        watchCards();
        Q_EMIT rowsChanged();
    });
    // Follows a fold stored by another section. The section's own write comes back here too, but
    // setFolded() has already updated folded_, so the values match and no second signal goes out.
    connect(&areas_.prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key != QLatin1String(kFoldKey) || !live_) return;
        const bool stored = areas_.prefs.boolValue(key, false);
        if (stored == folded_) return;
        folded_ = stored;
        Q_EMIT foldedChanged();
    });
    // Cards already open would otherwise go unwatched until the next cardsChanged.
    watchCards();
}

// The ui:: prefix picks the free function; without it the name would resolve to this member and
// call itself forever.
QString SavedWorkspacesSection::countText(int count, const QString& noun) { return ui::countText(count, noun); }

// Zero reads "0 cards" here, not "None" as in countText().
QString SavedWorkspacesSection::cardsText(int count) {
    return QStringLiteral("%1 card").arg(count) + (count == 1 ? QString() : QStringLiteral("s"));
}

void SavedWorkspacesSection::watchCards() {
    // Flags live on each card; a fresh watcher follows the cards now open.
    delete cardWatch_;
    // The watcher is the context object of the flag connections, so deleting the old one drops
    // them all. Without that, a card that stays open through a change would emit rowsChanged twice
    // per flag. It is made even when the window is gone, so cardWatch_ never points at a deleted
    // object.
    cardWatch_ = new QObject(this);
    if (!live_) return;
    for (const auto& card : areas_.workspace.cards())
        connect(card.get(), &WorkspaceCard::flaggedChanged, cardWatch_, [this] { Q_EMIT rowsChanged(); });
}

void SavedWorkspacesSection::namingChanged() {
    // A name field that opens is always shown.
    if (live_ && areas_.list.naming()) setFolded(false);
    // Also needed when naming ends, because each row's `editing` comes from the naming id.
    Q_EMIT rowsChanged();
}

void SavedWorkspacesSection::setFolded(bool folded) {
    if (!live_) return;
    if (folded == folded_) return;
    // Set before the preference is written, so the change handler sees equal values and stops.
    folded_ = folded;
    areas_.prefs.setBool(QString::fromLatin1(kFoldKey), folded);
    if (folded) {
        // The section's questions go with its rows.
        if (deleting_) {
            deleting_.reset();
            Q_EMIT deletingChanged();
        }
        setEditingNote(false);
    }
    Q_EMIT foldedChanged();
}

QString SavedWorkspacesSection::detail() const {
    return countText(live_ ? int(areas_.list.investigations().size()) : 0, QStringLiteral("workspace"));
}

// The key is looked up on each call; with no key text the brackets are left out.
QString SavedWorkspacesSection::addHelp() const {
    const QString key = KeyText::command("workspace.new");
    return key.isEmpty() ? QStringLiteral("New Workspace") : QStringLiteral("New Workspace (%1)").arg(key);
}

void SavedWorkspacesSection::addWorkspace() {
    if (live_) auto started = areas_.switching.newWorkspace();
}

// The pointer leads into the model's list, so use it before anything can change that list. Null
// means the id is not listed or the window is gone.
const InvestigationSummary* SavedWorkspacesSection::summary(const Uuid& id) const {
    if (!live_) return nullptr;
    for (const InvestigationSummary& s : areas_.list.investigations())
        if (s.id == id) return &s;
    return nullptr;
}

std::vector<WorkspaceRowData> SavedWorkspacesSection::rows() const {
    std::vector<WorkspaceRowData> rows;
    if (!live_) return rows;
    const OpenCards& workspace = areas_.workspace;
    const Clock::WallTime now = areas_.clock.wallNow();
    for (const InvestigationSummary& s : areas_.list.investigations()) {
        WorkspaceRowData row;
        row.id = s.id;
        row.title = QString::fromStdString(s.title);
        // The title stays visible as the placeholder even when the field starts empty, as it does
        // for "Untitled".
        row.placeholder = row.title;
        row.initial = s.title == "Untitled" ? QString() : row.title;
        row.selected = areas_.sync.target() == s.id;
        row.editing = areas_.list.naming() == s.id;
        // If the box's summary says 3 cards while 4 are open in the window, the selected row shows
        // "4 cards".
        if (row.selected) {
            row.count = int(workspace.cards().size());
            for (const auto& card : workspace.cards()) row.flags += card->flagged() ? 1 : 0;
        } else {
            row.count = int(s.cardCount);
            row.flags = int(s.flaggedCount);
        }
        row.countText = cardsText(*row.count);
        // The tool tip takes the first that applies: the live note of the open workspace, the
        // stored note, then the time of the last update.
        if (row.selected && !workspace.note().isEmpty()) row.help = workspace.note();
        else if (s.note) row.help = QString::fromStdString(*s.note);
        else {
            const Clock::WallTime updated{std::chrono::milliseconds(s.updatedAt.millisSinceEpoch)};
            row.help = QStringLiteral("Updated ") + RelativeTime::phrase(updated, now) + QLatin1Char('.');
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Clicks on a row being renamed belong to its name field and must not switch workspaces.
void SavedWorkspacesSection::activate(const Uuid& id) {
    if (!live_ || areas_.list.naming() == id) return;
    auto started = areas_.switching.openWorkspace(id, true);
}

// "Open" is disabled for the workspace already open, and "Note" is offered for that one only,
// since the note sheet edits the open workspace.
std::vector<MenuItemData> SavedWorkspacesSection::menu(const Uuid& id) const {
    std::vector<MenuItemData> items;
    if (!live_ || !summary(id)) return items;
    const bool open = areas_.sync.target() == id;
    items.push_back(MenuItemData::action(QString::fromLatin1(kOpen), QStringLiteral("Open"), !open));
    items.push_back(MenuItemData::action(QString::fromLatin1(kRename), QStringLiteral("Rename\u2026")));
    if (open) items.push_back(MenuItemData::action(QString::fromLatin1(kNote), QStringLiteral("Note\u2026")));
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(QString::fromLatin1(kDelete), QStringLiteral("Delete\u2026")));
    return items;
}

// The menu may be out of date by the time an entry is chosen, so the id is looked up again and
// kNote again requires the workspace to be open.
void SavedWorkspacesSection::choose(const QString& commandId, const Uuid& id) {
    if (!live_) return;
    const InvestigationSummary* s = summary(id);
    if (!s) return;
    if (commandId == QLatin1String(kOpen)) activate(id);
    else if (commandId == QLatin1String(kRename)) areas_.list.setNaming(id);
    else if (commandId == QLatin1String(kNote) && areas_.sync.target() == id) setEditingNote(true);
    else if (commandId == QLatin1String(kDelete)) {
        // Copied, so the question can still show the title if the list changes meanwhile.
        deleting_ = *s;
        Q_EMIT deletingChanged();
    }
}

// With the title "Plan", the text " Plan " trims to the same name and starts no rename; " Plan B "
// renames to "Plan B".
void SavedWorkspacesSection::commitRename(const Uuid& id, const QString& text) {
    if (!live_) return;
    const InvestigationSummary* s = summary(id);
    const QString trimmed = text.trimmed();
    if (s && !trimmed.isEmpty() && trimmed != QString::fromStdString(s->title))
        auto started = areas_.switching.renameWorkspace(id, trimmed);
    // Closes the field only if it is still this row's, so a late commit leaves another row's field
    // open.
    if (areas_.list.naming() == id) areas_.list.setNaming(std::nullopt);
}

void SavedWorkspacesSection::endRename() {
    if (live_) areas_.list.setNaming(std::nullopt);
}

QString SavedWorkspacesSection::deleteTitle() const {
    return deleting_ ? QStringLiteral("Delete ") + QString::fromStdString(deleting_->title) + QLatin1Char('?')
                     : QString();
}

// The second sentence is added only when the workspace to be deleted is the one open in the
// window.
QString SavedWorkspacesSection::deleteMessage() const {
    const QString base = QStringLiteral("Its cards, notes and flags are gone for good.");
    if (deleting_ && live_ && areas_.sync.target() == deleting_->id)
        return base + QStringLiteral(" The workspace you used before it opens.");
    return base;
}

// An answer for anything but the current question is dropped. The question is cleared before the
// deletion starts, so answering twice deletes once.
void SavedWorkspacesSection::answerDelete(const Uuid& presented, bool remove) {
    if (!deleting_ || deleting_->id != presented) return;
    deleting_.reset();
    Q_EMIT deletingChanged();
    if (remove && live_) auto started = areas_.switching.deleteWorkspace(presented);
}

// Emits only on a real change, so setFolded() can close the sheet without checking whether it was
// open.
void SavedWorkspacesSection::setEditingNote(bool open) {
    if (open == editingNote_) return;
    editingNote_ = open;
    Q_EMIT editingNoteChanged();
}

}  // namespace tolvan::ui
