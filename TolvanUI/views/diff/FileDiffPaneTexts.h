#pragma once
// The words of a diff card's file pane: its notes, the help of its header
// buttons and of the blame chip, and the per-file line counts (plain
// decimals, no digit grouping). Pure; any thread.

#include <cstdint>
#include <string>

#include <QString>

namespace tolvan {
struct GitFileDiff;
}

namespace tolvan::ui {

class FileDiffPaneTexts {
public:
    FileDiffPaneTexts() = delete;

    // "No changes between HEAD and working tree."
    static QString noChanges(const std::string& from, const std::string& to);
    static QString pickAFile();
    static QString binaryNote();
    static QString noTextNote();
    // A submodule's changes as git's status words them after its path:
    // "(new commits, modified content, untracked content)"; empty for a
    // file, or a submodule whose own checkout is clean.
    static QString submoduleContent(const GitFileDiff& diff);
    static QString additions(std::int64_t count);
    static QString deletions(std::int64_t count);
    static QString collapseAllHelp();
    static QString openHelp();
    static QString copyPathHelp(const QString& keyText);
    static QString viewedHelp();
    // Names the commit's first 8 characters on a card of one commit, else
    // the label of `to`.
    static QString blameHelp(const std::string& to, bool singleCommit);
    // The blame chip: "Blaming…" while the selected file's blame is asked.
    static QString blameTitle(bool loading);
};

}  // namespace tolvan::ui
