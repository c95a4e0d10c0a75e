/*
 * Checks the Appearance and Editor settings panes against an in-memory preference store: what they
 * show for defaults and odd values, what their controls write, and how they follow keys written by
 * someone else. Each test builds its own store and panes, so no stored value passes from one case
 * to the next. The later tests read a pane as a person would, through paneTexts() and rowValue(),
 * which turn the laid-out widgets into text in reading order. That reading depends on the layout,
 * so they size the pane, show it and wait until it is exposed first.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>

#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/FileHeaderActions.h"
#include "TolvanUI/models/runtime/BoolSetting.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/settings/AppearanceSettingsPane.h"
#include "TolvanUI/views/settings/EditorSettingsPane.h"
#include "TolvanUI/views/settings/FontSample.h"
#include "TolvanUI/views/settings/NoWindowView.h"
#include "TolvanUI/views/settings/SettingsPanes.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

// Picks the entry labelled `label` from a picker's menu, as a click would.
bool pickEntry(PartPicker& picker, const QString& label) {
    // Sent before the entries are read, so a menu that fills itself on opening has them. A label
    // that is not found gives false, which callers assert on.
    Q_EMIT picker.menu()->aboutToShow();
    for (QAction* action : picker.menu()->actions()) {
        if (action->text() != label) continue;
        action->trigger();
        return true;
    }
    return false;
}

TEST(PreferencePanes, AFreshStoreShowsTheDefaults) {
    auto prefs = Prefs::inMemory();
    // The pane also works with no theme controller; the choice is then just read from and written
    // to the store.
    AppearanceSettingsPane look(*prefs, nullptr);
    EXPECT_EQ(look.themeSwitcher()->selection(), QVariant(QStringLiteral("system")));
    EXPECT_TRUE(look.roundedSwitch()->isChecked());
    EXPECT_EQ(look.startsPicker()->button()->text(), QStringLiteral("Stack"));
    EXPECT_EQ(look.reusePicker()->button()->text(), QStringLiteral("Shows the Open One"));

    EditorSettingsPane editor(*prefs);
    EXPECT_EQ(editor.fontPicker()->button()->text(), QStringLiteral("JetBrains Mono"));
    EXPECT_EQ(editor.sizePicker()->button()->text(), QStringLiteral("13 pt"));
    EXPECT_TRUE(editor.wrapsSwitch()->isChecked());
    EXPECT_TRUE(editor.readerSwitch()->isChecked());
    EXPECT_FALSE(editor.htmlSwitch()->isChecked());
    EXPECT_EQ(editor.copyPathPicker()->button()->text(), QStringLiteral("Relative to the Root"));
    // Nothing is written by showing the panes.
    for (const char* key : {"appearance.theme", "cards.rounded", "editor.font", "editor.fontSize", "copy.path"})
        EXPECT_FALSE(prefs->stringValue(QString::fromLatin1(key))) << key;
}

TEST(PreferencePanes, StoredValuesOutsideTheAllowedOnesReadAsTheDefault) {
    struct Case {
        const char* theme;
        const char* themeShown;
        const char* copyPath;
        const char* copyShown;
    };
    // Stored words are matched with their case: "Dark" reads as the default while "dark" is taken,
    // and so with "Full" and "full".
    const Case cases[] = {{"Dark", "system", "Full", "Relative to the Root"},
                          {"dark", "dark", "full", "Full Path"},
                          {"", "system", "", "Relative to the Root"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        auto prefs = Prefs::inMemory();
        prefs->setString(QStringLiteral("appearance.theme"), QString::fromLatin1(c.theme));
        prefs->setString(QStringLiteral("copy.path"), QString::fromLatin1(c.copyPath));
        AppearanceSettingsPane look(*prefs, nullptr);
        EditorSettingsPane editor(*prefs);
        EXPECT_EQ(look.themeSwitcher()->selection(), QVariant(QString::fromLatin1(c.themeShown)));
        EXPECT_EQ(editor.copyPathPicker()->button()->text(), QString::fromLatin1(c.copyShown));
    }
}

TEST(PreferencePanes, TheSampleNormalisesTheStoredFont) {
    struct Case {
        const char* family;
        double size;
        const char* sampleFamily;
        double sampleSize;
    };
    // Sizes are held between 9 and 24, so 30 gives 24 and 8 gives 9. Zero and negative sizes are
    // not raised to 9 but read as the default of 13.
    const Case cases[] = {{"Hack", 30, "Hack", 24},
                          {"Hack", 0, "Hack", 13},
                          {"Hack", -4, "Hack", 13},
                          {"Hack", 8, "Hack", 9},
                          {"", 14, "JetBrains Mono", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto prefs = Prefs::inMemory();
        prefs->setString(QStringLiteral("editor.font"), QString::fromLatin1(c.family));
        prefs->setDouble(QStringLiteral("editor.fontSize"), c.size);
        EditorSettingsPane editor(*prefs);
        EXPECT_EQ(editor.sample()->spec().family, QString::fromLatin1(c.sampleFamily));
        EXPECT_EQ(editor.sample()->spec().size, c.sampleSize);
        // The spoken name holds the size as a whole number; the sizes in the cases are whole, so
        // the cast loses nothing.
        EXPECT_EQ(editor.sample()->accessibleName(), QStringLiteral("A sample of %1 at %2 points")
                                                         .arg(QString::fromLatin1(c.sampleFamily))
                                                         .arg(static_cast<int>(c.sampleSize)));
    }
    // The sample's code text does not depend on the font it is given, so an empty spec is enough
    // here.
    EXPECT_EQ(FontSample({}).codeText(),
              QStringLiteral(
                  "select name, sum(price) as total\n-- 0O 1lI {} [] -> != ==\nwhere kind = 'it''s' and price > 0.99"));
}

TEST(PreferencePanes, ControlsWriteTheirKeysAndFollowOtherWriters) {
    auto prefs = Prefs::inMemory();
    AppearanceSettingsPane look(*prefs, nullptr);
    EditorSettingsPane editor(*prefs);
    // Only this pane is shown, because the theme is clicked at a position and that needs a
    // finished layout. The other controls are driven through click() or their menus.
    look.resize(600, 500);
    look.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&look));

    // Segments count from 0, so 2 is the third one, which stores "dark".
    QTest::mouseClick(look.themeSwitcher(), Qt::LeftButton, {},
                      look.themeSwitcher()->segmentRect(2).center().toPoint());
    EXPECT_EQ(prefs->stringValue(QStringLiteral("appearance.theme")), QStringLiteral("dark"));
    EXPECT_EQ(look.themeSwitcher()->selection(), QVariant(QStringLiteral("dark")));

    look.roundedSwitch()->click();
    // The switch is on in a fresh store, so one click stores false.
    EXPECT_EQ(prefs->boolValue(QStringLiteral("cards.rounded")), false);
    ASSERT_TRUE(pickEntry(*look.startsPicker(), QStringLiteral("One Card in Focus")));
    EXPECT_EQ(prefs->boolValue(QStringLiteral("workspace.startsInFocus")), true);
    ASSERT_TRUE(pickEntry(*look.reusePicker(), QStringLiteral("Opens Another")));
    // The key holds whether an open card is reused, so choosing "Opens Another" stores false.
    EXPECT_EQ(prefs->boolValue(QStringLiteral("cards.reuseOpen")), false);

    ASSERT_TRUE(pickEntry(*editor.sizePicker(), QStringLiteral("15 pt")));
    EXPECT_EQ(prefs->doubleValue(QStringLiteral("editor.fontSize")), 15.0);
    // The sample follows the picker within the same call, with no events handled in between.
    EXPECT_EQ(editor.sample()->spec().size, 15.0);
    ASSERT_TRUE(pickEntry(*editor.copyPathPicker(), QStringLiteral("Full Path")));
    EXPECT_EQ(prefs->stringValue(QStringLiteral("copy.path")), QStringLiteral("full"));
    editor.htmlSwitch()->click();
    EXPECT_EQ(prefs->boolValue(QStringLiteral("file.htmlPreview")), true);

    // Another writer (a card's own switch) changes a key: the pane follows.
    prefs->setBool(QStringLiteral("file.wraps"), false);
    // The click above left this key false and wrapping is on by default, so both writes are real
    // changes the panes must notice.
    prefs->setBool(QStringLiteral("cards.rounded"), true);
    EXPECT_FALSE(editor.wrapsSwitch()->isChecked());
    EXPECT_TRUE(look.roundedSwitch()->isChecked());
}

// The texts a person reads on a pane, line by line (by their middles) and
// left to right: its visible labels, the pickers' buttons and the switches'
// states.
std::vector<std::string> paneTexts(QWidget& pane) {
    // Pairs each text with the middle of its widget, and the sort below uses that point alone.
    std::vector<std::pair<QPoint, std::string>> found;
    for (QWidget* widget : pane.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the pane did, which leaves out hidden rows without
        // depending on the pane's own window.
        if (!widget->isVisibleTo(&pane)) continue;
        QString text;
        // A widget that is none of these three kinds leaves the text empty and drops out below.
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        else if (auto* picker = qobject_cast<PartPicker*>(widget)) text = picker->button()->text();
        else if (auto* toggle = qobject_cast<PartSwitch*>(widget)) text = toggle->stateText();
        // The middle is mapped into the pane's coordinates, so a title and a control of different
        // heights share a line. A label 20 high at y 105 and a switch 30 high at y 100 both have
        // theirs at 114.
        if (!text.isEmpty()) found.push_back({widget->mapTo(&pane, widget->rect().center()), text.toStdString()});
    }
    // Compares height first and the distance from the left only when the heights are equal. Two
    // widgets count as one line only if their middles match to the pixel.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    std::vector<std::string> texts;
    for (auto& [at, text] : found) texts.push_back(std::move(text));
    return texts;
}

// While TOLVAN_APPEARANCE fixes the look, a theme chosen here is stored and
// applied at a start without it, and the Look section says so under its
// rows, so the choice does not seem to do nothing; without it the choice
// applies at once and no note shows.
TEST(PreferencePanes, ChoosingAThemeWhileTheLookIsFixedStoresItAndSaysWhy) {
    // The end shared by the three notes, kept once so the cases below differ only in their first
    // sentence.
    const std::string later = "The theme chosen here applies when the program starts without it.";
    // The name of a look is read without regard to outer spaces or case, as " Dark " shows. With
    // Light fixed, the choice of Dark is stored but the look stays Light; with the variable unset
    // it becomes Dark at once.
    const struct Case {
        const char* env;
        std::optional<std::string> note;
        Appearance after;  // the look once Dark is chosen over Light
    } cases[] = {
        {"light", "TOLVAN_APPEARANCE sets the look to Light for this run. " + later, Appearance::Light},
        {" Dark ", "TOLVAN_APPEARANCE sets the look to Dark for this run. " + later, Appearance::Dark},
        {"", "TOLVAN_APPEARANCE is set, so the look stays as it is for this run. " + later, Appearance::Light},
        {nullptr, std::nullopt, Appearance::Dark},
    };
    const QByteArray before = qgetenv("TOLVAN_APPEARANCE");
    // Kept beside the value because qgetenv gives an empty result both for an unset variable and
    // for an empty one, and the end of the test must tell them apart.
    const bool wasSet = qEnvironmentVariableIsSet("TOLVAN_APPEARANCE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "unset");
        // Set before the controller and the pane are built, so whichever of them reads it finds
        // this case's value.
        if (c.env) qputenv("TOLVAN_APPEARANCE", c.env);
        else qunsetenv("TOLVAN_APPEARANCE");
        ThemeController theme;
        // Starts from Light, so a change to Dark through the switcher can be told from no change.
        theme.apply(Appearance::Light);
        auto prefs = Prefs::inMemory();
        AppearanceSettingsPane look(*prefs, &theme);
        look.resize(600, 500);
        look.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&look));
        QTest::mouseClick(look.themeSwitcher(), Qt::LeftButton, {},
                          look.themeSwitcher()->segmentRect(2).center().toPoint());
        // The choice is stored in all four cases, even where the look is fixed and does not
        // change.
        EXPECT_EQ(prefs->stringValue(QStringLiteral("appearance.theme")), QStringLiteral("dark"));
        EXPECT_EQ(theme.appearance(), c.after);

        std::vector<std::string> texts{"Look", "Theme", "Rounded Cards", "On", "New Workspaces Start As", "Stack"};
        // The note belongs after the rows of the Look section and before the Cards heading, so its
        // place in the list checks its place on the pane.
        if (c.note) texts.push_back(*c.note);
        for (const char* text : {"Cards", "Opening a Card That Is Open", "Shows the Open One",
                                 "A log, commit or diff with the same repo, refs, path and search. A file always "
                                 "shows its open card."})
            texts.push_back(text);
        EXPECT_EQ(paneTexts(look), texts);
        if (c.note) {
            // Wrapped inside the pane, below the look's rows, above Cards.
            const QLabel* footer = nullptr;
            // Found by its full text, since the test knows no object name for this label.
            for (const QLabel* label : look.findChildren<QLabel*>())
                if (label->text().toStdString() == *c.note) footer = label;
            ASSERT_NE(footer, nullptr);
            const QRect at(footer->mapTo(&look, QPoint(0, 0)), footer->size());
            // These checks hold the note inside the pane's width and below the picker. Its height
            // must be at least what the text needs once wrapped to that width, or lines would be
            // cut off.
            EXPECT_LE(at.right(), look.viewport()->width());
            EXPECT_GT(at.top(), look.startsPicker()->mapTo(&look, QPoint(0, 0)).y());
            EXPECT_GE(at.height(), footer->heightForWidth(at.width()));
        }
        theme.apply(Appearance::Light);
    }
    // The environment belongs to the whole process, so later tests must find the variable as it
    // was, including not set at all.
    if (wasSet) qputenv("TOLVAN_APPEARANCE", before);
    else qunsetenv("TOLVAN_APPEARANCE");
}

// What a person reads on the Editor pane of a fresh store: every section,
// row title and the value each row shows.
TEST(PreferencePanes, TheEditorPaneShowsItsRowsAndTheirValues) {
    auto prefs = Prefs::inMemory();
    EditorSettingsPane editor(*prefs);
    editor.resize(600, 900);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const std::vector<std::string> texts = paneTexts(editor);
    const std::vector<std::string> rows{"New File Cards",
                                        "Wrap Long Lines",
                                        "On",
                                        "Markdown and SVG as a Preview",
                                        "On",
                                        "HTML as a Page",
                                        "Off",
                                        "File and Diff Cards",
                                        "Copy Path",
                                        "Relative to the Root"};
    // Between them only the font sample's two texts: its line numbers and its code.
    const std::size_t sample = 2;
    // "Font" stands twice because it is both the section's heading and the title of its first row.
    const std::vector<std::string> font{"Font", "Font", "JetBrains Mono", "Size", "13 pt"};
    // 5 font texts, 2 of the sample and 10 of the rows make 17. With the total checked first, the
    // two slices below cannot reach past the list.
    ASSERT_EQ(texts.size(), font.size() + sample + rows.size());
    // The last ten texts are the rows and the next check takes the first five, which leaves the
    // sample's two between them uncompared. The casts are there because iterator steps are signed.
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<std::ptrdiff_t>(rows.size()), texts.end()), rows);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(font.size())), font);
}

// The value a pane shows on the line of the row titled `title`: the text
// right after the title, as a person reads the row.
std::string rowValue(QWidget& pane, const char* title) {
    // Takes the first text equal to the title, so the title must not also be a heading: "Font" on
    // the Editor pane would give "Font" and not the family.
    const std::vector<std::string> texts = paneTexts(pane);
    const auto at = std::find(texts.begin(), texts.end(), std::string(title));
    // The end is tested before the next text is looked at, so a missing title and a title with
    // nothing after it both give "(no row)" and are never read past the list.
    return at == texts.end() || at + 1 == texts.end() ? std::string("(no row)") : *(at + 1);
}

// Every file switch the record reads has its row in the Editor pane, and a
// change made elsewhere (a card's own switch) to any of them shows there
// at once, and back again; the record reads what the pane shows.
TEST(PreferencePanes, TheEditorPaneFollowsEveryFileSwitchWrittenElsewhere) {
    // Walks the record's own table, so a switch added there is tested without a change here.
    for (const BoolSettingField<FileViewSwitches>& row : FileViewSwitches::kSettings) {
        SCOPED_TRACE(row.setting.key);
        auto prefs = Prefs::inMemory();
        EditorSettingsPane editor(*prefs);
        editor.resize(600, 900);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const auto shown = [](bool on) { return std::string(on ? "On" : "Off"); };
        EXPECT_EQ(rowValue(editor, row.setting.title), shown(row.setting.fallback));
        // The default stands in two places, the struct's initial value and the setting's fallback,
        // and they must agree.
        EXPECT_EQ(FileViewSwitches{}.*row.field, row.setting.fallback);
        // The opposite of the default comes first and then the default again, so both writes
        // change the value. With a default of true the pane must show Off and then On.
        for (const bool value : {!row.setting.fallback, row.setting.fallback}) {
            prefs->setBool(QString::fromLatin1(row.setting.key), value);
            // Read straight after the write with no wait, so the pane has to update within
            // setBool().
            EXPECT_EQ(rowValue(editor, row.setting.title), shown(value));
            EXPECT_EQ(FileViewSwitches::read(*prefs).*row.field, value);
        }
    }
}

// The Appearance pane's rows follow their keys written elsewhere (another
// window's pane, a test's store) as the record reads them.
TEST(PreferencePanes, TheAppearancePaneFollowsEveryCardPreferenceWrittenElsewhere) {
    // Joins a setting with the function that reads it and the words its row shows for true and
    // false. The setting is held by reference, so its key, title and default are not repeated
    // here.
    struct Case {
        const BoolSetting& setting;
        bool (*read)(const Prefs&);
        const char* shownOn;
        const char* shownOff;
    };
    // The first row is a switch and shows On or Off. The other two are pickers, which show the
    // name of the chosen entry: a false value reads "Stack" in one and "Opens Another" in the
    // other.
    const Case cases[] = {
        {CardPreferences::kRounded, CardPreferences::rounded, "On", "Off"},
        {CardPreferences::kStartsInFocus, CardPreferences::startsInFocus, "One Card in Focus", "Stack"},
        {CardPreferences::kReuseOpen, CardPreferences::reuseOpen, "Shows the Open One", "Opens Another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.key);
        auto prefs = Prefs::inMemory();
        AppearanceSettingsPane look(*prefs, nullptr);
        look.resize(600, 500);
        look.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&look));
        // Before anything is written the row must show the word for the setting's own default.
        EXPECT_EQ(rowValue(look, c.setting.title), c.setting.fallback ? c.shownOn : c.shownOff);
        for (const bool value : {!c.setting.fallback, c.setting.fallback}) {
            prefs->setBool(QString::fromLatin1(c.setting.key), value);
            EXPECT_EQ(rowValue(look, c.setting.title), value ? c.shownOn : c.shownOff);
            // The reader and the row are checked after the same write, so they cannot drift apart
            // in how they take a stored value.
            EXPECT_EQ(c.read(*prefs), value);
        }
    }
}

TEST(PreferencePanes, WindowBoundTabsWithoutAWindowSayWhy) {
    SettingsPanes panes;
    for (const char* id : {"languages", "storage"}) {
        SCOPED_TRACE(id);
        // The test owns the pane that make() returns, since it is given no parent to delete it.
        std::unique_ptr<QWidget> pane(panes.make(QString::fromLatin1(id)));
        ASSERT_TRUE(pane);
        // findChild looks only below the pane and not at the pane itself, so the cast covers a
        // pane that is the NoWindowView.
        auto* none = pane->findChild<NoWindowView*>() ? pane->findChild<NoWindowView*>()
                                                      : qobject_cast<NoWindowView*>(pane.get());
        ASSERT_TRUE(none);
        // The labels are found by object name, so renaming them in the view would make this lookup
        // give null.
        EXPECT_EQ(none->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("No Window"));
        const QString why = none->findChild<QLabel*>(QStringLiteral("description"))->text();
        // Only the beginning is compared, which leaves each tab free to go on in its own words.
        EXPECT_TRUE(why.startsWith(QStringLiteral("Open a project window."))) << why.toStdString();
    }
}

}  // namespace
}  // namespace tolvan::ui
