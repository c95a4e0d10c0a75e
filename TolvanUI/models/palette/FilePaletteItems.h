#pragma once
// The palette's file and symbol entries, read from the window's file tree
// and file search: one file entry per file the window knows of (pinned,
// open in a card, recently opened, listed in a folder open in the sidebar,
// or a search hit), each pair once; one
// symbol entry per symbol hit. Hits carry a preset score so the palette
// keeps the search's order. GUI thread only; changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardLookup;
class FileSearch;
class FileTree;
class ProjectScope;
class RecentItems;

struct FilePaletteItems {
    // The window's areas the entries are read from; their actions open
    // cards through `cards` while its workspace is there.
    struct Areas {
        const ProjectScope& projects;
        const FileSearch& search;
        const FileTree& tree;
        const RecentItems& recent;
        CardLookup& cards;
    };

    static std::vector<PaletteItem> files(const Areas& areas, const QString& query);
    static std::vector<PaletteItem> symbols(const Areas& areas, const QString& query);
    // Position i of n candidates: n + M - i, M the best fuzzy score of the
    // trimmed text against them (0 when none matches).
    static std::vector<std::int64_t> presetScores(const QString& trimmedQuery, const std::vector<QString>& candidates);
};

}  // namespace tolvan::ui
