/*
 * Checks the buttons a file's body offers, with their labels and help texts, and then the actions
 * behind two of them. The buttons are computed from plain arguments, and the actions go to a
 * RecordingSystemActions that notes copied texts and opened files. Nothing reaches the real
 * clipboard or opens a program.
 */
#include "TolvanUI/models/files/FileBodyActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// Used for both the button's help and highlightHelp(), so the two can't drift apart unnoticed.
const QString kHighlightHelp = QStringLiteral(
    "Syntax highlighting is off above 1M characters so the file opens fast. Highlight Anyway turns it on for this "
    "card.");

TEST(FileBodyActions, TheButtonsShowWhereTheFileCallsForThem) {
    const struct {
        const char* name;
        FileBodyButton button;
        // An empty {} is a default FileBodyButton, the form a button takes when it isn't shown.
        // For copyPath an empty key and no argument differ: the empty one drops the brackets from
        // the help, while leaving it out looks the key up in the keymap.
        FileBodyButton expected;
    } cases[] = {
        {"highlighting cut off in the code editor",
         FileBodyActions::highlightAnyway(true, true),
         {true, QStringLiteral("Highlight Anyway"), kHighlightHelp}},
        {"highlighting on", FileBodyActions::highlightAnyway(false, true), {}},
        {"a rendered view shows instead of the editor", FileBodyActions::highlightAnyway(true, false), {}},
        {"copy path with a key",
         FileBodyActions::copyPath(QStringLiteral("Ctrl+Shift+C")),
         {true, QStringLiteral("Copy Path"),
          QStringLiteral("Copy the file's path (Ctrl+Shift+C). Relative or full is set in Settings, Editor.")}},
        {"copy path with no key bound",
         FileBodyActions::copyPath(QString()),
         {true, QStringLiteral("Copy Path"),
          QStringLiteral("Copy the file's path. Relative or full is set in Settings, Editor.")}},
        {"copy path names the keymap's key",
         FileBodyActions::copyPath(),
         {true, QStringLiteral("Copy Path"),
          QStringLiteral("Copy the file's path (Ctrl+Shift+C). Relative or full is set in Settings, Editor.")}},
        {"open in editor for a file on this computer",
         FileBodyActions::openInEditor(QStringLiteral("/home/you/a.bin")),
         {true, QStringLiteral("Open in Editor"), QString()}},
        {"no file here: no button", FileBodyActions::openInEditor(QString()), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button, c.expected);
    }
    EXPECT_EQ(FileBodyActions::highlightHelp(), kHighlightHelp);
}

TEST(FileBodyActions, CopyPathAndOpenInEditorReachTheDesktop) {
    auto prefs = Prefs::inMemory();
    FakeProjectScope scope;
    scope.project = std::nullopt;
    // One root is enough: "web" resolves to a folder and "elsewhere" to nothing.
    scope.boxRoots = {FileRoot{"web", "web", "/home/you/web", false}};
    FakeGitReads git;
    RecordingSystemActions system;

    // Made once and used for all three copies. The style changes after the first, and the second
    // must already follow it, so the setting has to be read at the time of copying.
    const CopyPath::Places places{*prefs, scope, git};
    FileBodyActions::copyPath(places, "web", "src/app.ts", system);
    prefs->setString(QStringLiteral("copy.path"), QStringLiteral("full"));
    FileBodyActions::copyPath(places, "web", "src/app.ts", system);
    FileBodyActions::copyPath(places, "elsewhere", "src/app.ts", system);  // no such root: relative
    // The order matters as well as the texts: default style, full style, then full style with an
    // unknown root, which falls back to the relative path.
    EXPECT_EQ(system.copied,
              (std::vector<QString>{QStringLiteral("src/app.ts"), QStringLiteral("/home/you/web/src/app.ts"),
                                    QStringLiteral("src/app.ts")}));

    // An empty path is refused with false and must not be passed on, which is why the list below
    // holds one file and not two.
    EXPECT_FALSE(FileBodyActions::openInEditor(QString(), system));
    EXPECT_TRUE(FileBodyActions::openInEditor(QStringLiteral("/home/you/web/logo.psd"), system));
    EXPECT_EQ(system.openedFiles, std::vector<QString>{QStringLiteral("/home/you/web/logo.psd")});
}

}  // namespace
}  // namespace tolvan::ui::testing
