#pragma once
// The text Copy Path puts on the clipboard for a card's file: the path
// inside its root or checkout, or with the full style the folder of that
// root or checkout on disk, "/" and the path. Three places copy: the Copy
// Path command on the active card, the file card's own Copy Path and the
// changes card's copy button for one file. None of it calls the box.
// GUI thread only.

#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

class CardModel;
class GitReads;
class Prefs;
class ProjectScope;
class SystemActions;
class Workspace;

namespace CopyPath {
inline constexpr const char* kCommandId = "card.copyPath";

// Where a window finds a path's folder: the copy style chosen, the box's
// roots and repositories, and the loaded worktrees.
struct Places {
    const Prefs& prefs;
    const ProjectScope& scope;
    const GitReads& git;
};

// A file card's path; relative when the window knows no root or worktree
// with `rootId`.
QString fileCardPath(const Places& places, const std::string& rootId, const std::string& path);
// A path of a changes card on `checkoutId`: with the full style the folder
// of the loaded worktree, else of the repository, else the bare path.
QString changesFilePath(const Places& places, const std::string& checkoutId, const std::string& path);
// The text for a card: a file card's path, a changes card's selected file;
// none for a changes card without a selection and every other kind.
std::optional<QString> cardPath(const Places& places, const CardModel& card);
// The same for the workspace's active card; none without one.
std::optional<QString> activeCardPath(const Places& places, const Workspace& workspace);

// The command: copies the active card's path and answers whether there was
// one; without one the clipboard is left alone.
bool copyActiveCardPath(const Places& places, const Workspace& workspace, SystemActions& system);
// Replaces the clipboard's contents with `text` as plain text.
void copy(SystemActions& system, const QString& text);
}  // namespace CopyPath

}  // namespace tolvan::ui
