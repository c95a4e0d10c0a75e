#include "TolvanUI/models/sidebar/SavedWorkspacesSection.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/history/HistoryPalette.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sidebar/SidebarCount.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

SavedWorkspacesSection::SavedWorkspacesSection(AppModel& model, QObject* parent)
    : QObject(parent), model_(&model), folded_(model.prefs().boolValue(QString::fromLatin1(kFoldKey), false)) {
    connect(&model.workspaceList(), &WorkspaceList::investigationsChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&model.sync(), &WorkspaceSync::workspaceStateChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&model.workspaceList(), &WorkspaceList::namingChanged, this, &SavedWorkspacesSection::namingChanged);
    connect(&model.workspace(), &Workspace::noteChanged, this, &SavedWorkspacesSection::rowsChanged);
    connect(&model.workspace(), &Workspace::cardsChanged, this, [this] {
        watchCards();
        Q_EMIT rowsChanged();
    });
    connect(&model.prefs(), &Prefs::changed, this, [this](const QString& key) {
        if (key != QLatin1String(kFoldKey) || !model_) return;
        const bool stored = model_->prefs().boolValue(key, false);
        if (stored == folded_) return;
        folded_ = stored;
        Q_EMIT foldedChanged();
    });
    watchCards();
}

QString SavedWorkspacesSection::countText(int count, const QString& noun) { return ui::countText(count, noun); }

QString SavedWorkspacesSection::cardsText(int count) {
    return QStringLiteral("%1 card").arg(count) + (count == 1 ? QString() : QStringLiteral("s"));
}

void SavedWorkspacesSection::watchCards() {
    // Flags live on each card; a fresh watcher follows the cards now open.
    delete cardWatch_;
    cardWatch_ = new QObject(this);
    if (!model_) return;
    for (const auto& card : model_->workspace().cards())
        connect(card.get(), &WorkspaceCard::flaggedChanged, cardWatch_, [this] { Q_EMIT rowsChanged(); });
}

void SavedWorkspacesSection::namingChanged() {
    // A name field that opens is always shown.
    if (model_ && model_->workspaceList().naming()) setFolded(false);
    Q_EMIT rowsChanged();
}

void SavedWorkspacesSection::setFolded(bool folded) {
    if (!model_) return;
    if (folded == folded_) return;
    folded_ = folded;
    model_->prefs().setBool(QString::fromLatin1(kFoldKey), folded);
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
    return countText(model_ ? int(model_->workspaceList().investigations().size()) : 0, QStringLiteral("workspace"));
}

QString SavedWorkspacesSection::addHelp() const {
    const QString key = KeyText::command("workspace.new");
    return key.isEmpty() ? QStringLiteral("New Workspace") : QStringLiteral("New Workspace (%1)").arg(key);
}

void SavedWorkspacesSection::addWorkspace() {
    if (model_) auto started = model_->switching().newWorkspace();
}

const InvestigationSummary* SavedWorkspacesSection::summary(const Uuid& id) const {
    if (!model_) return nullptr;
    for (const InvestigationSummary& s : model_->workspaceList().investigations())
        if (s.id == id) return &s;
    return nullptr;
}

std::vector<WorkspaceRowData> SavedWorkspacesSection::rows() const {
    std::vector<WorkspaceRowData> rows;
    if (!model_) return rows;
    const Workspace& workspace = model_->workspace();
    const Clock::WallTime now = model_->clock().wallNow();
    for (const InvestigationSummary& s : model_->workspaceList().investigations()) {
        WorkspaceRowData row;
        row.id = s.id;
        row.title = QString::fromStdString(s.title);
        row.placeholder = row.title;
        row.initial = s.title == "Untitled" ? QString() : row.title;
        row.selected = model_->sync().target() == s.id;
        row.editing = model_->workspaceList().naming() == s.id;
        if (row.selected) {
            row.count = int(workspace.cards().size());
            for (const auto& card : workspace.cards()) row.flags += card->flagged() ? 1 : 0;
        } else {
            row.count = int(s.cardCount);
            row.flags = int(s.flaggedCount);
        }
        row.countText = cardsText(*row.count);
        if (row.selected && !workspace.note().isEmpty()) row.help = workspace.note();
        else if (s.note) row.help = QString::fromStdString(*s.note);
        else {
            const Clock::WallTime updated{std::chrono::milliseconds(s.updatedAt.millisSinceEpoch)};
            row.help = QStringLiteral("Updated ") + HistoryPalette::relativePhrase(updated, now) + QLatin1Char('.');
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SavedWorkspacesSection::activate(const Uuid& id) {
    if (!model_ || model_->workspaceList().naming() == id) return;
    auto started = model_->switching().openWorkspace(id, true);
}

std::vector<MenuItemData> SavedWorkspacesSection::menu(const Uuid& id) const {
    std::vector<MenuItemData> items;
    if (!model_ || !summary(id)) return items;
    const bool open = model_->sync().target() == id;
    items.push_back(MenuItemData::action(QString::fromLatin1(kOpen), QStringLiteral("Open"), !open));
    items.push_back(MenuItemData::action(QString::fromLatin1(kRename), QStringLiteral("Rename\u2026")));
    if (open) items.push_back(MenuItemData::action(QString::fromLatin1(kNote), QStringLiteral("Note\u2026")));
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(QString::fromLatin1(kDelete), QStringLiteral("Delete\u2026")));
    return items;
}

void SavedWorkspacesSection::choose(const QString& commandId, const Uuid& id) {
    if (!model_) return;
    const InvestigationSummary* s = summary(id);
    if (!s) return;
    if (commandId == QLatin1String(kOpen)) activate(id);
    else if (commandId == QLatin1String(kRename)) model_->workspaceList().setNaming(id);
    else if (commandId == QLatin1String(kNote) && model_->sync().target() == id) setEditingNote(true);
    else if (commandId == QLatin1String(kDelete)) {
        deleting_ = *s;
        Q_EMIT deletingChanged();
    }
}

void SavedWorkspacesSection::commitRename(const Uuid& id, const QString& text) {
    if (!model_) return;
    const InvestigationSummary* s = summary(id);
    const QString trimmed = text.trimmed();
    if (s && !trimmed.isEmpty() && trimmed != QString::fromStdString(s->title))
        auto started = model_->switching().renameWorkspace(id, trimmed);
    if (model_->workspaceList().naming() == id) model_->workspaceList().setNaming(std::nullopt);
}

void SavedWorkspacesSection::endRename() {
    if (model_) model_->workspaceList().setNaming(std::nullopt);
}

QString SavedWorkspacesSection::deleteTitle() const {
    return deleting_ ? QStringLiteral("Delete ") + QString::fromStdString(deleting_->title) + QLatin1Char('?')
                     : QString();
}

QString SavedWorkspacesSection::deleteMessage() const {
    const QString base = QStringLiteral("Its cards, notes and flags are gone for good.");
    if (deleting_ && model_ && model_->sync().target() == deleting_->id)
        return base + QStringLiteral(" The workspace you used before it opens.");
    return base;
}

void SavedWorkspacesSection::answerDelete(const Uuid& presented, bool remove) {
    if (!deleting_ || deleting_->id != presented) return;
    deleting_.reset();
    Q_EMIT deletingChanged();
    if (remove && model_) auto started = model_->switching().deleteWorkspace(presented);
}

void SavedWorkspacesSection::setEditingNote(bool open) {
    if (open == editingNote_) return;
    editingNote_ = open;
    Q_EMIT editingNoteChanged();
}

}  // namespace tolvan::ui
