/*
 * Tests the project picker button, its menu, and the sheet and question it opens, on a strip like
 * the one in a project window. The fixture seeds a box with two projects, puts the picker in the
 * strip and records what it asks of the window: another window for a project, or the settings.
 * Menu actions are triggered by object name, after which client work and events have to be handled
 * before the picker's name and the project list can be checked. The last test writes pictures of
 * the strip and menu in both looks.
 */
#include "TolvanUI/views/sidebar/ProjectPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/sidebar/ProjectPickerState.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;
using testing::SidebarParts;

// The sidebar's areas on "shop" (projects Shop and "Blog & News", no
// connections) on this computer's own box, and the picker at the start of
// a row as wide as a project window's strip.
struct PickerViewFixture {
    BoxHarness h;
    // A pointer, because members are built before the constructor's body runs, and the areas must
    // not be made until that body has seeded and renamed the box's projects.
    std::unique_ptr<SidebarParts> model;
    testing::RecordingSystemActions system;
    int settingsOpened = 0;
    std::vector<std::string> opened;
    // Declared after the areas: the row and its picker go first.
    QWidget strip;
    // Owned by the strip, its Qt parent, so it is not deleted here.
    ProjectPicker* button = nullptr;

    PickerViewFixture() {
        h.seedShop();
        // The ampersand is there for the menu tests: Qt takes a single one in an action's text as
        // a mnemonic mark, so the menu has to double it while the button shows the plain name.
        h.box->projects[1].name = "Blog & News";
        model = std::make_unique<SidebarParts>(h);
        model->projectList().setOwnBox(true);
        auto* row = new QHBoxLayout(&strip);
        row->setContentsMargins(8, 0, 8, 0);
        button = new ProjectPicker(
            model->areas(), *h.prefs, system,
            WindowActions{[this](const std::string& id) { opened.push_back(id); }, [this] { ++settingsOpened; }},
            &strip);
        row->addWidget(button);
        // The stretch takes up the rest of the 1100 pixels, which leaves the picker at the width
        // its name asks for. The width comparisons rely on that.
        row->addStretch(1);
        strip.resize(1100, 38);
        strip.show();
        // The areas open after the picker is built and shown, so the project's name has to reach a
        // button that already exists.
        model->open();
        QApplication::processEvents();
    }
    ProjectPicker* picker() const { return button; }
    // Opens the menu as the button does, without the nested event loop.
    QMenu* openMenu() const {
        QMenu* menu = picker()->pickerMenu();
        menu->popup(picker()->mapToGlobal(QPoint(0, picker()->height() + 2)));
        QApplication::processEvents();
        return menu;
    }
    // Opens the menu first, since its actions are made on opening. As in any helper, a failed
    // assertion returns from here only and the calling test carries on.
    void trigger(const char* id) {
        QMenu* menu = openMenu();
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        // Triggering a disabled action does nothing in Qt, so without this check a disabled item
        // would look like one that had no effect.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        // An action triggered from code does not close its menu as a click would, so the menu is
        // hidden by hand before the work it started is handled.
        menu->hide();
        h.drain();
        QApplication::processEvents();
    }
};

// Where it sits in the window's strip is the root view's test.
TEST(ProjectPicker, NamesTheProject) {
    PickerViewFixture f;
    ProjectPicker* picker = f.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->height(), ProjectPicker::kHeight);
    EXPECT_EQ(picker->toolTip(),
              "The project this window shows, with its repos, folders, connections, workspace and saved workspaces.");
    EXPECT_EQ(picker->accessibleName(), "Shop");
    EXPECT_EQ(picker->popupMode(), QToolButton::InstantPopup);

    // A longer name widens the button; the name is never cut short.
    const int narrow = picker->width();
    // Switches through the model and not the menu, so the button has to follow a change it did not
    // start itself.
    f.h.run(f.model->workspace().switching().switchProject("blog"));
    QApplication::processEvents();
    EXPECT_EQ(picker->accessibleName(), "Blog & News");
    EXPECT_GT(picker->width(), narrow);
    // The accessible name alone would not show a cut, so the painted text is compared with the
    // full name as well.
    EXPECT_EQ(picker->paintedName(), "Blog & News");
}

// The button is as wide as its name: no name is elided at the width it asks
// for, whatever fraction of a pixel its exact advance ends in.
TEST(ProjectPicker, EveryNameFitsTheWidthTheButtonAsksFor) {
    PickerViewFixture f;
    // The names mix narrow and wide letters, accents, a hyphen and spaces, so that their widths
    // end in different fractions of a pixel.
    for (const char* name : {"Default", "Shop", "web-app", "Ünïcødé", "WWW", "iii", "Ledger of all the things"}) {
        SCOPED_TRACE(name);
        // The name changes on the box only; loading the projects again is what brings it to the
        // button.
        f.h.box->projects[0].name = name;
        f.h.run(f.model->projectList().loadProjects());
        QApplication::processEvents();
        ProjectPicker* picker = f.picker();
        ASSERT_EQ(picker->accessibleName(), QString::fromUtf8(name));
        // Sizing the button to its own hint tests that hint directly, without waiting for the
        // strip's layout to apply it.
        picker->resize(picker->sizeHint());
        EXPECT_EQ(picker->paintedName(), QString::fromUtf8(name));
    }
}

TEST(ProjectPicker, TheMenuIsBuiltWhenItOpensWithTheProjectsAndTheirStates) {
    PickerViewFixture f;
    QMenu* menu = f.openMenu();
    QStringList texts;
    // Separators are written as three dashes so that the list below also fixes where the groups
    // begin and end.
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    EXPECT_EQ(texts, (QStringList{"Shop", "Blog && News", "---", "New Project from Folder…", "New Empty Project…",
                                  "---", "Add Folder…", "Add Connection…", "Connections", "---", "Edit Shop…",
                                  "Open in New Window", "---", "Delete Shop…"}));
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());  // the checkmark
    EXPECT_TRUE(menu->actions()[1]->icon().isNull());
    // Export and import are not among the texts listed above. findChild searches all descendants
    // of the menu, so it reaches them below the top level.
    auto* exporting = menu->findChild<QAction*>(QString::fromLatin1(ProjectPickerMenu::kExportConnections));
    auto* importing = menu->findChild<QAction*>(QString::fromLatin1(ProjectPickerMenu::kImportConnections));
    ASSERT_NE(exporting, nullptr);
    ASSERT_NE(importing, nullptr);
    EXPECT_FALSE(exporting->isEnabled());  // no connections in the project
    EXPECT_TRUE(importing->isEnabled());
    menu->hide();

    // Opened again after a switch, it follows the window's project.
    f.h.run(f.model->workspace().switching().switchProject("blog"));
    // The actions are looked up anew after reopening, because the menu is filled each time it
    // opens and pointers from the first time may no longer hold.
    menu = f.openMenu();
    EXPECT_TRUE(menu->actions()[0]->icon().isNull());
    EXPECT_FALSE(menu->actions()[1]->icon().isNull());
    EXPECT_EQ(menu->findChild<QAction*>(QString::fromLatin1(ProjectPickerMenu::kEdit))->text(), "Edit Blog && News…");
    menu->hide();
}

TEST(ProjectPicker, ChoosingAProjectOrOpeningOneInANewWindow) {
    PickerViewFixture f;
    // The action's name carries the project's id after the colon, here blog, and not the name
    // shown in the menu.
    f.trigger("picker.switch:blog");
    EXPECT_EQ(f.model->projectList().projectId(), "blog");
    EXPECT_EQ(f.picker()->accessibleName(), "Blog & News");
    // Opening shop in a new window only reaches the window callback; this window has to stay on
    // blog.
    f.trigger("picker.open:shop");
    EXPECT_EQ(f.opened, std::vector<std::string>{"shop"});
    EXPECT_EQ(f.model->projectList().projectId(), "blog");
}

TEST(ProjectPicker, TheNewProjectSheetCreatesOnlyANamedProjectAndOpensItsSettings) {
    PickerViewFixture f;
    f.trigger(ProjectPickerMenu::kNewEmpty);
    PartPromptSheet* sheet = f.picker()->newProjectSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->shownTitle(), "New Project");
    EXPECT_EQ(sheet->field()->placeholderText(), "Name");
    EXPECT_EQ(sheet->confirmButton()->text(), "Create");
    EXPECT_NE(sheet->findChild<QLabel*>(), nullptr);
    // Any label in the sheet may carry the footer, so all of them are searched for the exact text.
    bool footer = false;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        footer = footer || label->text() == "Then pick its repos, folders and connections.";
    EXPECT_TRUE(footer);

    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    // Three spaces are text but not a name, so Create has to stay disabled; the field is cleared
    // before the real name is typed.
    QTest::keyClicks(sheet->field(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    sheet->field()->clear();
    QTest::keyClicks(sheet->field(), QStringLiteral("Web App"));
    ASSERT_TRUE(sheet->confirmButton()->isEnabled());
    // The sheet may be deleted while it closes. QPointer then turns null, so the check below
    // accepts either a deleted sheet or a hidden one without touching freed memory.
    QPointer<PartPromptSheet> open(sheet);
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // Creating the project, moving the window to it and opening its settings follow one another,
    // so one round of client work and events may not be enough.
    for (int i = 0; i < 5; ++i) {
        f.h.drain();
        QApplication::processEvents();
    }
    EXPECT_TRUE(!open || !open->isVisible());
    EXPECT_FALSE(f.picker()->state().naming());
    // The project typed as Web App has the id web-app, and the window has already moved to it when
    // its settings open.
    EXPECT_EQ(f.model->projectList().projectId(), "web-app");
    EXPECT_EQ(f.settingsOpened, 1);
    EXPECT_EQ(f.picker()->accessibleName(), "Web App");
}

TEST(ProjectPicker, TheDeleteQuestionNamesTheProjectAndOnlyDeleteDeletes) {
    PickerViewFixture f;
    f.trigger(ProjectPickerMenu::kDelete);
    QMessageBox* alert = f.picker()->deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Delete Shop?");
    EXPECT_EQ(alert->informativeText(),
              "Its open workspace goes, and its saved workspaces move to another project. Repos, folders and "
              "connections stay on the box.");
    // Escape has to count as a refusal: the pending deletion is dropped and the client is never
    // asked.
    QTest::keyClick(alert, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(f.picker()->state().deleting().has_value());
    EXPECT_EQ(f.h.client->callCount("deleteProject"), 0u);

    f.trigger(ProjectPickerMenu::kDelete);
    // Fetched again because this is a new question; the pointer to the one dismissed with Escape
    // is not reused.
    alert = f.picker()->deleteAlert();
    ASSERT_NE(alert, nullptr);
    QPushButton* remove = nullptr;
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Delete") remove = qobject_cast<QPushButton*>(button);
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) {
        f.h.drain();
        QApplication::processEvents();
    }
    EXPECT_FALSE(f.picker()->state().deleting().has_value());
    EXPECT_EQ(f.h.client->callCount("deleteProject"), 1u);
    // With shop deleted, the window moves to the project that is left, blog, and the button
    // follows.
    EXPECT_EQ(f.model->projectList().projectId(), "blog");
    EXPECT_EQ(f.picker()->accessibleName(), "Blog & News");
}

TEST(ProjectPickerScreenshots, StripAndOpenMenu) {
    PickerViewFixture f;
    // TOLVAN_SCREENSHOTS has to be defined by the build as a string literal, since QStringLiteral
    // takes nothing else.
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    QWidget* strip = &f.strip;
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The application's palette is shared by the whole test process, so it is set back to
        // light after the loop to keep dark colours out of later tests.
        QApplication::setPalette(ThemeController::palette(look));
        f.strip.setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        const QRect left(0, 0, 420, strip->height());
        strip->grab(left).save(QStringLiteral("%1/project-picker-strip-%2.png").arg(folder, theme));

        // Popup menus are windows of their own: paint the open menu under
        // the strip where it hangs from the button. Its symbols take the
        // look it has when it opens.
        f.picker()->pickerMenu()->setPalette(ThemeController::palette(look));
        QMenu* menu = f.openMenu();
        const QPixmap items = menu->grab();
        // The picture is as wide as the grabbed part of the strip and leaves 4 pixels above the
        // menu and 8 below: a strip of 38 and a menu of 300 make a height of 350.
        QPixmap shot(QSize(420, strip->height() + 4 + items.height() + 8));
        shot.fill(ThemeController::palette(look).color(QPalette::Window));
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, strip->grab(left));
        // The picker's left edge, mapped into the strip, places the menu under the button despite
        // the row's margin.
        painter.drawPixmap(f.picker()->mapTo(strip, QPoint(0, 0)).x(), strip->height() + 4, items);
        // Painting has to end before the pixmap is saved, while the painter still exists.
        painter.end();
        shot.save(QStringLiteral("%1/project-picker-menu-%2.png").arg(folder, theme));
        // Closing the menu lets the next look open it afresh, with symbols in that look.
        menu->hide();
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    // The loop ends with the dark look, and its menu is the last picture saved. Only the file's
    // presence is checked; what it shows is left to the eye.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/project-picker-menu-dark.png")));
}

}  // namespace
}  // namespace tolvan::ui
