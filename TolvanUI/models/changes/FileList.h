#pragma once
// The changed-files list of a changes card as data: its own view state (the
// filter text and the collapsed folders, neither saved), the rows it shows,
// its header (Stage All, the viewed count, the keys it answers to), the menus
// of its rows and what a click or a menu entry does. It reads the card
// through `ChangedFilesCard` and acts through `ChangedFilesActions`, and
// keeps the card told of the order the files are listed in. GUI thread only.

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanUI/models/changes/ChangedFilesCard.h"
#include "TolvanUI/models/changes/FileRow.h"
#include "TolvanUI/models/changes/FolderRow.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class SystemActions;

class FileList : public QObject {
    Q_OBJECT
public:
    // Menu command ids.
    static constexpr const char* kResolve = "changes.resolve";
    static constexpr const char* kStage = "changes.stage";
    static constexpr const char* kUnstage = "changes.unstage";
    static constexpr const char* kRollback = "changes.rollback";
    static constexpr const char* kViewed = "changes.viewed";
    static constexpr const char* kCopyPath = "changes.copyPath";
    static constexpr const char* kOpenFile = "changes.openFile";

    // One row of the list: a folder or a file, with the id scrolling finds
    // it by ("d:" and the path for a folder, the path for a file).
    struct Entry {
        std::string id;
        std::string path;
        std::variant<FolderRow, FileRow> row;

        bool isFolder() const { return std::holds_alternative<FolderRow>(row); }
        const FolderRow* folder() const { return std::get_if<FolderRow>(&row); }
        const FileRow* file() const { return std::get_if<FileRow>(&row); }
        bool operator==(const Entry&) const = default;
    };

    struct StageAll {
        StageState state = StageState::Unstaged;
        QString symbol;
        PaletteRole role = PaletteRole::Secondary;
        QString help;
        QString accessibleName;
        bool operator==(const StageAll&) const = default;
    };

    struct Header {
        std::optional<StageAll> stageAll;  // none hides the button
        QString viewedText;                // "3/12"
        QString keysText;                  // "j k ␣ s u d"
        QString keysHelp;
        bool operator==(const Header&) const = default;
    };

    explicit FileList(SystemActions* system = nullptr, QObject* parent = nullptr);

    void setActions(ChangedFilesActions actions);
    // The card's members as they stand now. A change of the listed paths
    // refreshes the card's order (one turn later, never inside the card's
    // own change); a new selection opens the folders that hold it.
    void setCard(ChangedFilesCard card);
    const ChangedFilesCard& card() const { return card_; }

    const QString& filter() const { return filter_; }
    void setFilter(const QString& filter);
    // The filter trimmed of spaces and tabs (line breaks stay), lowercased.
    std::string query() const;
    const std::set<std::string>& collapsed() const { return collapsed_; }
    void toggleFolder(const std::string& path);

    std::vector<Entry> entries() const;
    Header header() const;
    // What Stage All acts on: the listed files while filtered, otherwise
    // every changed file in the box's order, collapsed folders included.
    std::vector<std::string> stageTargets() const;

    // The view came on screen.
    void shown();
    // Writes the list's order and filter flag to the card where they differ.
    void updateOrder();

    // A click on a row: a file is selected (and the patch asked to take the
    // focus), a folder opens or closes.
    void click(const Entry& entry);
    // A click on a file row's stage mark.
    void clickStageMark(const std::string& path);
    void clickStageAll();
    // The entries of a row's context menu; the chosen id goes to choose().
    std::vector<MenuItemData> menu(const Entry& entry) const;
    void choose(const Entry& entry, const QString& commandId);

    // The card's derived stage values, as the card defines them.
    std::optional<StageState> stageState(const std::string& path) const;
    std::vector<std::pair<std::string, StageState>> stageStates(const std::vector<std::string>& paths) const;
    std::optional<StageState> combinedStageState(const std::vector<std::string>& paths) const;
    std::vector<std::string> pathsUnder(const std::string& folder) const;

    static QString keysHelp(bool canStage);

Q_SIGNALS:
    // Rows or header may read differently.
    void changed();
    // Scroll the list, by the least movement, to the file with this path.
    void revealRequested(const QString& path);

private:
    void scheduleOrderUpdate();
    void revealSelection();
    FileRow fileRow(const GitFileChange& change, int depth) const;

    SystemActions* system_ = nullptr;
    ChangedFilesActions actions_;
    ChangedFilesCard card_;
    QString filter_;
    std::set<std::string> collapsed_;
    CoalescedCall orderOnce_{this, [this] { updateOrder(); }};
};

}  // namespace tolvan::ui
