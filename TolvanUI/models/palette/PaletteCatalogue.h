#pragma once
// Everything the command palette can offer for a search text, gathered
// afresh from the window's model in a fixed order (which is the ranking's
// last tie-break): the fixed actions, the workspace's cards, the other
// saved workspaces, the tables of the project's connections, the branches of its
// repositories, the Git entries, the file and symbol entries and the
// query history. Building it asks the box nothing; the entries' actions
// hold the model weakly. GUI thread only.

#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class AppModel;
class PaletteIndex;
class WindowPanels;

struct PaletteCatalogue {
    // `panels` opens find in files; none leaves that action out. `index`
    // keeps the table and branch entries between calls; none builds them afresh.
    static std::vector<PaletteItem> items(AppModel& model, WindowPanels* panels, const QString& searchText,
                                          PaletteIndex* index = nullptr);
    static std::vector<PaletteItem> actionItems(AppModel& model, WindowPanels* panels);
    static std::vector<PaletteItem> cardItems(AppModel& model);
    static std::vector<PaletteItem> workspaceItems(AppModel& model);
    static std::vector<PaletteItem> historyItems(AppModel& model);
    // The key text of a keymap command, empty without a key.
    static QString keyText(const char* commandId);
};

}  // namespace tolvan::ui
