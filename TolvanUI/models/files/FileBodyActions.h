#pragma once
// What a file card's body offers besides its text: Highlight Anyway and
// Copy Path in the status line, Open in Editor in the placeholder of a
// binary or over-large file, and the message that stands in for running a
// task of the file where this device may not run shell commands. The looks
// are pure; each action is one call. GUI thread only.

#include <string>

#include <QString>

#include "TolvanUI/models/files/CopyPath.h"

namespace tolvan::ui {

class ProjectScope;
class SystemActions;

struct FileBodyButton {
    bool shown = false;
    QString title;
    QString help;  // empty: none
    bool operator==(const FileBodyButton&) const = default;
};

namespace FileBodyActions {
// Texts longer than this many UTF-16 units are not highlighted unless the
// card asks; written "1M" in the status line.
inline constexpr int kHighlightLimit = 1'000'000;
inline constexpr const char* kShellOffText =
    "Shell commands from this device are off for this project. To turn them on, use Settings → Projects → Shell "
    "Commands on the computer.";

QString highlightLimitText();
// The help of the highlighting note and of Highlight Anyway.
QString highlightHelp();
// Shown while highlighting is cut off and the code editor is what shows.
FileBodyButton highlightAnyway(bool highlightsOff, bool codeEditorShows);
// Always shown; its help names the key of the Copy Path command, as the
// keymap gives it (empty: no key bound).
FileBodyButton copyPath(const QString& copyPathKey);
// The same with the command's key from the keymap's defaults.
FileBodyButton copyPath();
// Shown when the file is at a known place on this computer (`editorPath`
// not empty).
FileBodyButton openInEditor(const QString& editorPath);
// Where the card's file lies on this computer: the folder of the window's
// root with `rootId`, "/" and `path`, when a regular file is there and the
// path stays inside that folder once links are resolved; else empty.
QString editorPath(const ProjectScope& scope, const std::string& rootId, const std::string& path);

// Puts the card's path on the clipboard, relative or full as set.
void copyPath(const CopyPath::Places& places, const std::string& rootId, const std::string& path,
              SystemActions& system);
// Opens the file in the program this computer associates with it; false
// when there is no file to open or nothing on this computer opens it.
bool openInEditor(const QString& editorPath, SystemActions& system);
// What the window says when Open in Editor found nothing to open the file.
std::string openInEditorFailure(const QString& editorPath);
}  // namespace FileBodyActions

}  // namespace tolvan::ui
