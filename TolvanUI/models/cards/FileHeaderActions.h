#pragma once
// The file card's actions in its card header: a spinner while the file is
// read or written, then for a file with text the switch between its source
// and its rendered view (Markdown reader, HTML preview, SVG picture), the
// wrap switch while the code editor shows, and Discard and Save where the
// window may edit the file's root. The three switches are preferences that
// every file card shares. The plan is pure; the actions write Prefs or call
// the card model. GUI thread only.

#include <optional>

#include <QString>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/cards/FileCardFacts.h"
#include "TolvanUI/models/runtime/BoolSetting.h"
#include "TolvanUI/models/runtime/PaletteRole.h"

namespace tolvan::ui {

class CardModel;
class Prefs;

// The shared file-card switches. Each is a row of kSettings, which the
// Editor pane shows in the order given; their keys start with "file.",
// which the file cards follow.
struct FileViewSwitches {
    bool wraps = settingFallback(&FileViewSwitches::wraps);
    bool reader = settingFallback(&FileViewSwitches::reader);
    bool htmlPreview = settingFallback(&FileViewSwitches::htmlPreview);
    bool operator==(const FileViewSwitches&) const = default;

    static constexpr BoolSettingField<FileViewSwitches> kSettings[] = {
        {{"file.wraps", "Wrap Long Lines", true}, &FileViewSwitches::wraps},
        {{"file.markdownReader", "Markdown and SVG as a Preview", true}, &FileViewSwitches::reader},
        {{"file.htmlPreview", "HTML as a Page", false}, &FileViewSwitches::htmlPreview},
    };

    // A stored value of another type reads as the default.
    static FileViewSwitches read(const Prefs& prefs) { return readSettings<FileViewSwitches>(prefs); }
};

struct FileActionButton {
    bool shown = false;
    QString symbol;
    QString help;
    bool enabled = true;
    std::optional<PaletteRole> tint;
    // Drawn faint: a switch while the card is dirty, Discard and Save while
    // it is clean. Save stays full while a save of the dirty card runs,
    // though it cannot be pressed then.
    bool dimmed = false;
    bool operator==(const FileActionButton&) const = default;

    double opacity() const { return dimmed ? 0.45 : 1.0; }
};

struct FileHeaderPlan {
    // Which rendered view the file has, and so which switch its button flips.
    enum class View { None, Reader, Preview, Picture };

    bool empty = true;  // nothing at all in the toolbar
    bool spinner = false;
    View view = View::None;
    bool rendered = false;  // the rendered view is what the card shows now
    FileActionButton viewSwitch;
    FileActionButton wrap;
    FileActionButton discard;
    FileActionButton save;
    bool operator==(const FileHeaderPlan&) const = default;

    // `dirty`: the text differs from what was read; `editable`: the window
    // may edit the file's root.
    static FileHeaderPlan of(const FileCardFacts& file, bool dirty, bool editable, const FileViewSwitches& switches);
    // The key that saves the active card; it acts only while its card is
    // the active one and Save is offered.
    static const KeyChord& saveKey();
};

// The header's actions: one preference write or one card model call each.
namespace FileHeaderActions {
// Shows the source when the rendered view shows, else the rendered view.
void flipView(Prefs& prefs, const FileHeaderPlan& plan);
void flipWraps(Prefs& prefs);
// Only while the plan offers them enabled; a disabled button does nothing.
void discard(CardModel& model, const FileHeaderPlan& plan);
void save(CardModel& model, const FileHeaderPlan& plan);
}  // namespace FileHeaderActions

}  // namespace tolvan::ui
