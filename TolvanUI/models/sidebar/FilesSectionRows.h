#pragma once
// The files list of the sidebar as rows: the pinned files, then each root
// of the project with, while it is open, its folders and files as the
// listings hold them (in the box's order; nothing hidden or reordered), one
// level deeper below each open folder. Also the list's texts, the entry
// tool tips and the rows' context menus. Git marks come in from outside, one
// lookup per drawn folder. Pure functions; any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/scope/files/FileRef.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct FileRoot;
}

namespace tolvan::ui {

// A file's Git mark as the sidebar's Git marks give it: its word ("Modified")
// and its colour.
struct FileRowMark {
    QString word;
    PaletteRole role = PaletteRole::Orange;
    bool operator==(const FileRowMark&) const = default;
};

// The count of changes at or below a folder, coloured by the strongest of
// them: its text ("7"), colour and tool tip ("7 changes").
struct FileRowBadge {
    QString text;
    PaletteRole role = PaletteRole::Orange;
    QString help;
    bool operator==(const FileRowBadge&) const = default;
};

// The Git marks of one checkout: a file's mark, and the badge of a folder
// ("" for the whole checkout). Either may be empty.
struct FileRowMarks {
    std::function<std::optional<FileRowMark>(const std::string& path)> file;
    std::function<std::optional<FileRowBadge>(const std::string& folder)> changes;
};

// The rows of each drawn folder's entries as last built. A folder whose
// listing, pins and marks are as they were reuses its rows; after a change
// its entries that did not change reuse theirs. Held by the list's owner.
struct FolderRowsCache {
    struct Block {
        std::vector<FileEntry> entries;
        std::vector<SidebarRow> rows;  // one per entry, in the listing's order
        std::uint64_t pins = 0;
        std::uint64_t marks = 0;
    };
    std::map<FileRef, Block> blocks;
};

class FilesSectionRows {
public:
    static constexpr const char* kEmptyText = "No folders.";
    static constexpr const char* kEmptyAction = "Add Folder…";
    static constexpr const char* kEmptyHelp = "A folder to browse and search. A repository's files show here too.";

    // The rows' menu commands.
    static constexpr const char* kReload = "sidebar.files.reload";
    static constexpr const char* kCopyPath = "sidebar.files.copyPath";
    static constexpr const char* kRemove = "sidebar.files.remove";
    static constexpr const char* kPin = "sidebar.files.pin";
    static constexpr const char* kUnpin = "sidebar.files.unpin";
    static constexpr const char* kSearchNote = "sidebar.files.searchNote";
    static constexpr const char* kSearchScope = "sidebar.files.searchScope";

    struct Input {
        const std::vector<FileRoot>& roots;
        const std::vector<FileRef>& pinned;
        const std::map<FileRef, std::vector<FileEntry>>& listings;
        const std::set<FileRef>& expanded;
        const std::set<FileRef>& loading;
        std::function<bool(const std::string& rootId)> rootOpen;
        // The name of a root the window knows; none for one it does not.
        std::function<std::optional<std::string>(const std::string& rootId)> rootName;
        // The marks of a root's checkout; none without Git marks.
        std::function<FileRowMarks(const std::string& rootId)> marks;
        // Optional: rows kept between builds, valid for these generations of
        // the pins and the marks. Folders not drawn leave the cache.
        FolderRowsCache* cache = nullptr;
        std::uint64_t pinsGeneration = 0;
        std::uint64_t marksGeneration = 0;
    };

    static std::vector<SidebarRow> rows(const Input& input);
    // Rewrites `rows` (the last build's) into this build's, leaving equal
    // rows untouched; true when any row changed, came or went.
    static bool update(const Input& input, std::vector<SidebarRow>& rows);

    // The row key of a ref of each kind, unique in the list.
    static QString key(SidebarRow::Kind kind, const FileRef& ref);
    // The path, "Gitignored" when git ignores it, and why search skips it.
    static QString entryHelp(const FileEntry& entry);
    // False for an entry the box lists but cannot open (marked so, with why).
    static bool opens(const FileEntry& entry);
    // "folder.badge.minus" for a folder search skips in its own right.
    static QString folderSymbol(const FileEntry& entry);
    static QString fileSymbol(const FileEntry& entry);

    static std::vector<MenuItemData> pinnedMenu();
    static std::vector<MenuItemData> rootMenu(const FileRoot& root);
    static std::vector<MenuItemData> folderMenu(const FileEntry& entry);
    static std::vector<MenuItemData> fileMenu(bool pinned);
    // A file the box cannot open: its path to copy and why, nothing to pin.
    static std::vector<MenuItemData> unopenableMenu(const FileEntry& entry);
};

}  // namespace tolvan::ui
