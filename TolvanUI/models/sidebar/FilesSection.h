#pragma once
// The decisions of the sidebar's files list: its rows from the window's
// roots, file tree and folds; what a click on each kind of row does; the
// rows' menus and their commands; the lazy first read of a root shown open
// without a listing (quiet, again each time the row comes on screen open or
// opens); the roots' reload each time the list comes on screen and when the
// project's repositories change; and the one view state it keeps, the root
// whose removal is being asked. Changes of the model are gathered into one
// queued rebuild, made only while the list is on screen (coming on screen
// builds the rows). GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/runtime/KeyedTask.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/sidebar/FilesSectionRows.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class CardLookup;
class FileTreeControls;
class GitReads;
class ProjectScope;
class SidebarControls;
class SystemActions;

// The Git marks of a root's rows: those of the last status of its checkout
// in use; none without one.
FileRowMarks filesSectionMarks(const GitReads& git, const std::string& rootId);

class FilesSection : public QObject {
    Q_OBJECT
public:
    using MarksOf = std::function<FileRowMarks(const std::string& rootId)>;

    // The window's areas the section reads and acts through; `loadFileRoots`
    // reads the box's folder roots again.
    struct Areas {
        FileTreeControls& tree;
        const ProjectScope& projects;
        GitReads& git;
        SidebarControls& sidebar;
        CardLookup& cards;
        std::function<QCoro::Task<>()> loadFileRoots;
    };

    // `addFolder` opens the frame's folder picker.
    FilesSection(Areas areas, SystemActions& system, std::function<void()> addFolder, QObject* parent = nullptr);

    // No roots: the list shows its empty notice below the pinned rows.
    bool isEmpty() const;
    const std::vector<SidebarRow>& rows() const { return rows_; }
    // The Git marks of each root's checkout; none until set.
    void setMarks(MarksOf marks);

    // Builds the rows now and starts the first reads of roots that appeared
    // open without a listing; off screen it does nothing.
    void refresh();
    // The list came on screen: the roots load again and every open root row
    // counts as newly shown. Off screen, a roots load still running stops.
    void setShown(bool shown);

    // A single click on the row at `index`.
    void activate(int index);
    void addFolder();

    std::vector<MenuItemData> menu(int index) const;
    void choose(const QString& commandId, const SidebarRow& row);

    // The removal question for a plain folder root.
    const std::optional<FileRoot>& removing() const { return removing_; }
    void askRemoval(const std::string& rootId);
    // "Remove <name> from Tolvanbox?", "the folder" standing in for a missing root.
    static QString removalTitle(const std::optional<FileRoot>& root);
    QString removalNote(const FileRoot& root) const;
    // Answers the question that showed `presented`; Remove deletes the root.
    void answerRemoval(const std::string& presented, bool remove);

Q_SIGNALS:
    void rowsChanged();
    void removingChanged();

private:
    void scheduleRefresh();
    void loadRoots();
    const FileEntry* entryOf(const SidebarRow& row) const;

    Areas areas_;
    QPointer<FileTreeControls> live_;  // gone with the window
    SystemActions& system_;
    std::function<void()> addFolder_;
    MarksOf marks_;
    std::vector<SidebarRow> rows_;
    FolderRowsCache rowsCache_;
    std::uint64_t pinsGeneration_ = 0;
    std::uint64_t marksGeneration_ = 0;
    std::map<std::string, bool> shownOpen_;  // root id -> open state its row last had
    std::optional<FileRoot> removing_;
    KeyedTask<std::vector<std::string>> rootsLoad_;
    bool shown_ = false;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

}  // namespace tolvan::ui
