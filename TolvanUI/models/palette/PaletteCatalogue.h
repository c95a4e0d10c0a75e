#pragma once
// Everything the command palette can offer for a search text, gathered
// afresh from the window's areas in a fixed order (which is the ranking's
// last tie-break): the fixed actions, the workspace's cards, the other
// saved workspaces, the tables of the project's connections, the branches of its
// repositories, the Git entries, the file and symbol entries and the
// query history. Building it asks the box nothing; the entries' actions
// hold the areas they act through weakly. GUI thread only.

#include <vector>

#include <QString>

#include "TolvanUI/models/palette/FilePaletteItems.h"
#include "TolvanUI/models/palette/PaletteBranchEntries.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardFactory;
class CardLookup;
class ConnectionSchemas;
class FileSearch;
class FileTree;
class GitRepos;
class GitState;
class GitSteps;
class ProjectScope;
class RecentItems;
class SQLLibrary;
class SidebarControls;
class FramePanels;
class WindowPreferences;
class WorkspaceList;
class WorkspaceSwitching;
class WorkspaceSync;

struct PaletteCatalogue {
    // The window's areas the entries are read from and act through, all
    // owned by the window model.
    struct Areas {
        const ProjectScope& projects;
        SidebarControls& sidebar;
        GitState& git;
        GitSteps& gitSteps;
        GitRepos& gitRepos;
        WindowPreferences& preferences;
        CardLookup& cards;
        CardFactory& cardFactory;
        ConnectionSchemas& schemas;
        FileSearch& fileSearch;
        FileTree& tree;
        RecentItems& recent;
        WorkspaceList& workspaceList;
        WorkspaceSync& sync;
        WorkspaceSwitching& switching;
        SQLLibrary& library;

        PaletteBranchEntries::Areas branchAreas() const { return {projects, git, gitSteps, cardFactory, cards}; }
        FilePaletteItems::Areas fileAreas() const;
        PaletteIndex::TableAreas tableAreas() const { return {projects, schemas, cards}; }
    };

    // `panels` opens find in files; none leaves that action out. `index`
    // keeps the table and branch entries between calls; none builds them afresh.
    static std::vector<PaletteItem> items(const Areas& areas, FramePanels* panels, const QString& searchText,
                                          PaletteIndex* index = nullptr);
    static std::vector<PaletteItem> actionItems(const Areas& areas, FramePanels* panels);
    static std::vector<PaletteItem> cardItems(const Areas& areas);
    static std::vector<PaletteItem> workspaceItems(const Areas& areas);
    static std::vector<PaletteItem> historyItems(const Areas& areas);
    // The key text of a keymap command, empty without a key.
    static QString keyText(const char* commandId);
};

}  // namespace tolvan::ui
