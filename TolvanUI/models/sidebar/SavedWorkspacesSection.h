#pragma once
// The decisions of the sidebar's saved workspaces: the header's fold (one
// value for every window), its count and add button, one row per saved
// workspace of the project in the box's order (the open one with the
// window's live card and flag counts and note), each row's menu, renaming in
// place through the window model's naming field, the delete question and
// the note sheet of the open workspace. Every action is one window-model
// call started and left to run. GUI thread only.

#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class Clock;
class OpenCards;
class OpenWorkspaceState;
class Prefs;
class SavedWorkspaces;
class WorkspaceSwitches;

struct WorkspaceRowData {
    Uuid id;
    QString title;
    QString placeholder;
    QString initial;           // what the name field starts with ("" for "Untitled")
    std::optional<int> count;  // cards
    int flags = 0;             // flagged cards; the flag mark shows from 1
    bool selected = false;     // the workspace open in the window
    bool editing = false;      // the name field shows
    QString countText;         // "1 card", "12 cards"
    QString help;              // the tool tip
    bool operator==(const WorkspaceRowData&) const = default;
};

class SavedWorkspacesSection : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFoldKey = "sidebar.folded.workspaces";
    static constexpr const char* kOpen = "workspace.row.open";
    static constexpr const char* kRename = "workspace.row.rename";
    static constexpr const char* kNote = "workspace.row.note";
    static constexpr const char* kDelete = "workspace.row.delete";

    // The window's areas the section reads and acts through.
    struct Areas {
        SavedWorkspaces& list;
        OpenWorkspaceState& sync;
        WorkspaceSwitches& switching;
        OpenCards& workspace;
        Prefs& prefs;
        Clock& clock;
    };

    explicit SavedWorkspacesSection(Areas areas, QObject* parent = nullptr);

    // "None", "1 workspace", "2 workspaces".
    static QString countText(int count, const QString& noun);
    static QString cardsText(int count);

    bool folded() const { return folded_; }
    void setFolded(bool folded);
    QString title() const { return QStringLiteral("Workspaces"); }
    // Beside the title while folded.
    QString detail() const;
    QString addHelp() const;
    void addWorkspace();

    std::vector<WorkspaceRowData> rows() const;
    // A click on a row; nothing while its name field shows.
    void activate(const Uuid& id);
    std::vector<MenuItemData> menu(const Uuid& id) const;
    void choose(const QString& commandId, const Uuid& id);

    // Return in the name field: a trimmed, changed, non-empty name renames;
    // the field closes in every case.
    void commitRename(const Uuid& id, const QString& text);
    // Escape or lost focus: the field closes, the text is dropped.
    void endRename();

    const std::optional<InvestigationSummary>& deleting() const { return deleting_; }
    QString deleteTitle() const;
    QString deleteMessage() const;
    // Answers the question asked about `presented`; Delete deletes it.
    void answerDelete(const Uuid& presented, bool remove);

    bool editingNote() const { return editingNote_; }
    void setEditingNote(bool open);

Q_SIGNALS:
    void rowsChanged();
    void foldedChanged();
    void deletingChanged();
    void editingNoteChanged();

private:
    void watchCards();
    void namingChanged();
    const InvestigationSummary* summary(const Uuid& id) const;

    Areas areas_;
    QPointer<OpenWorkspaceState> live_;  // gone with the window
    bool folded_ = false;
    std::optional<InvestigationSummary> deleting_;
    bool editingNote_ = false;
    QObject* cardWatch_ = nullptr;  // child; replaced whenever the cards change
};

}  // namespace tolvan::ui
