/*
 * Checks the entries, ids, label and symbol that ProjectPickerMenu computes from plain facts: the
 * projects, the window's project id, the box's name and two flags. Two helpers flatten a menu tree
 * into one string per top-level entry, so a case table can state a whole menu as short text. That
 * text leaves ids out, so a second test compares the ids themselves and reads project ids back
 * from them. The last two tests are tables of inputs for the label and the symbol.
 */
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

// One entry per line: "---" for a divider, "[symbol] " before a title with
// a symbol, " (off)" after a disabled one, " (text)" after one that cannot
// be chosen, a submenu's entries in braces.
QString renderPickerItem(const MenuItemData& item) {
    // Dividers return before the rest, so an id, title or enabled flag set on one would not show
    // up in a comparison.
    if (item.kind == MenuItemData::Kind::Separator) return QStringLiteral("---");
    QString line = item.symbol.isEmpty() ? QString() : QStringLiteral("[%1] ").arg(item.symbol);
    line += item.title;
    // Children go through the same function, so their own "(off)" lands inside the braces, as in
    // "Connections {Export Connections… (off) | Import Connections…}". A submenu without children
    // would still show as " {}" and so differ from a plain action.
    if (item.kind == MenuItemData::Kind::Submenu) {
        QStringList inner;
        for (const MenuItemData& child : item.items) inner << renderPickerItem(child);
        line += QStringLiteral(" {") + inner.join(QStringLiteral(" | ")) + QStringLiteral("}");
    }
    // The order of the two suffixes is part of the notation: a disabled line without an id ends in
    // " (off) (text)", and the expected strings below are written that way.
    if (!item.enabled) line += QStringLiteral(" (off)");
    // Only an action is marked for a missing id. A submenu without an id renders like one with it,
    // so the ids need the separate test below.
    if (item.kind == MenuItemData::Kind::Action && item.id.isEmpty()) line += QStringLiteral(" (text)");
    return line;
}

QStringList renderPicker(const std::vector<MenuItemData>& items) {
    QStringList lines;
    for (const MenuItemData& item : items) lines << renderPickerItem(item);
    return lines;
}

// The stretch of the menu that stays the same in each case below, from the divider after the
// projects up to the Connections submenu.
const QStringList kCommonEntries = {
    QStringLiteral("---"),
    QStringLiteral("New Project from Folder…"),
    QStringLiteral("New Empty Project…"),
    QStringLiteral("---"),
    QStringLiteral("Add Folder…"),
    QStringLiteral("Add Connection…"),
};

// Each case states what varies around the common entries. A project id that is not in the list
// ("gone") gives the same menu as no id at all: no checkmark and nothing after Connections, since
// Edit, Open and Delete need a project to name.
TEST(ProjectPickerMenu, EntriesFollowTheProjectsTheWindowsProjectTheBoxAndTheConnections) {
    const std::vector<Project> two = {Project::make("shop", "Shop", {}, {}, {}),
                                      Project::make("blog", "Blog & News", {}, {}, {})};
    const std::vector<Project> one = {Project::make("shop", "Shop", {}, {}, {})};
    const QString connections = QStringLiteral("Connections {Export Connections… | Import Connections…}");
    // The projects are held by reference, so both vectors have to be declared before the table and
    // live as long as it does.
    const struct Case {
        const char* name;
        const std::vector<Project>& projects;
        std::optional<std::string> projectId;
        bool ownBox;
        bool hasConnections;
        QStringList head;  // the project entries
        QString connections;
        QStringList tail;  // after the Connections submenu
    } cases[] = {
        {"own box, two projects",
         two,
         "shop",
         true,
         true,
         {"[checkmark] Shop", "Blog & News"},
         connections,
         {"---", "Edit Shop…", "Open in New Window {Blog & News}", "---", "Delete Shop…"}},
        {"the other project is the window's",
         two,
         "blog",
         true,
         true,
         {"Shop", "[checkmark] Blog & News"},
         connections,
         {"---", "Edit Blog & News…", "Open in New Window {Shop}", "---", "Delete Blog & News…"}},
        {"the window's project is not listed yet", two, "gone", true, true, {"Shop", "Blog & News"}, connections, {}},
        {"no project chosen", two, std::nullopt, true, true, {"Shop", "Blog & News"}, connections, {}},
        {"the only project on the own box",
         one,
         "shop",
         true,
         true,
         {"[checkmark] Shop"},
         connections,
         {"---", "Edit Shop…", "---", "Delete Shop… (off)",
          "The only project on this box cannot be deleted. (off) (text)"}},
        {"another box, two projects",
         two,
         "shop",
         false,
         true,
         {"[checkmark] Shop", "Blog & News"},
         connections,
         {"---", "Edit Shop…", "Open in New Window {Blog & News}", "---", "Delete Shop… (off)",
          "Projects are deleted on the computer. (off) (text)"}},
        {"another box, one project",
         one,
         "shop",
         false,
         true,
         {"[checkmark] Shop"},
         connections,
         {"---", "Edit Shop…", "---", "Delete Shop… (off)", "Projects are deleted on the computer. (off) (text)"}},
        {"no connections",
         two,
         "shop",
         true,
         false,
         {"[checkmark] Shop", "Blog & News"},
         QStringLiteral("Connections {Export Connections… (off) | Import Connections…}"),
         {"---", "Edit Shop…", "Open in New Window {Blog & News}", "---", "Delete Shop…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPickerMenu::Facts facts{c.projects, c.projectId, QStringLiteral("this computer"), c.ownBox,
                                             c.hasConnections};
        // For the first case this adds up to 2 + 6 + 1 + 5 = 14 entries. The Connections text is a
        // list of its own because its Export entry depends on whether there are connections. An
        // empty tail means the menu has to end at Connections, without a trailing divider.
        const QStringList expected = c.head + kCommonEntries + QStringList{c.connections} + c.tail;
        EXPECT_EQ(renderPicker(ProjectPickerMenu::items(facts)), expected);
    }
}

TEST(ProjectPickerMenu, EntriesNameTheProjectsTheyActOn) {
    const std::vector<Project> projects = {Project::make("shop", "Shop", {}, {}, {}),
                                           Project::make("blog", "Blog", {}, {}, {}),
                                           Project::make("docs", "Docs", {}, {}, {})};
    // The middle project is the window's, which shows that the Open submenu leaves out exactly
    // that one and keeps the others in list order: shop, then docs.
    const std::optional<std::string> id = "blog";
    const auto items = ProjectPickerMenu::items({projects, id, QStringLiteral("this computer"), true, true});
    QStringList ids;
    for (const MenuItemData& item : items) {
        ids << item.id;
        // The two spaces mark the level, so an entry that moved between the top level and a
        // submenu would fail the comparison. Dividers appear as empty strings.
        for (const MenuItemData& child : item.items) ids << QStringLiteral("  ") + child.id;
    }
    EXPECT_EQ(ids,
              (QStringList{"picker.switch:shop", "picker.switch:blog", "picker.switch:docs", "", "picker.newFromFolder",
                           "picker.newEmpty", "", "picker.addFolder", "picker.addConnection", "picker.connections",
                           "  picker.exportConnections", "  picker.importConnections", "", "picker.edit",
                           "picker.openInNewWindow", "  picker.open:shop", "  picker.open:docs", "", "picker.delete"}));
    // projectOf undoes the prefixing of an id. The prefix has to match: the same open id read as a
    // switch id gives no project, so a handler can try one prefix after another.
    EXPECT_EQ(ProjectPickerMenu::projectOf(QStringLiteral("picker.open:docs"), ProjectPickerMenu::kOpenPrefix), "docs");
    EXPECT_EQ(ProjectPickerMenu::projectOf(QStringLiteral("picker.open:docs"), ProjectPickerMenu::kSwitchPrefix),
              std::nullopt);
    // Everything after the prefix is the project id, so a colon within it survives.
    EXPECT_EQ(ProjectPickerMenu::projectOf(QStringLiteral("picker.switch:a:b"), ProjectPickerMenu::kSwitchPrefix),
              "a:b");
}

// The box's name stands in whenever the id cannot be found in the list, including the time before
// the list has loaded, when an id is known but the list is empty.
TEST(ProjectPickerMenu, TheLabelNamesTheWindowsProjectElseTheBox) {
    const std::vector<Project> projects = {Project::make("shop", "Shop", {}, {}, {})};
    const std::vector<Project> none;
    const struct Case {
        const char* name;
        const std::vector<Project>& projects;
        std::optional<std::string> projectId;
        QString shown;
    } cases[] = {
        {"listed", projects, "shop", "Shop"},
        {"not listed", projects, "blog", "studio"},
        {"none chosen", projects, std::nullopt, "studio"},
        {"list not loaded", none, "shop", "studio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags for the own box and for connections stay false throughout; the cases differ in
        // the project list and the id alone.
        EXPECT_EQ(ProjectPickerMenu::shownName({c.projects, c.projectId, QStringLiteral("studio"), false, false}),
                  c.shown);
    }
}

// Letters are lowered first, so "Web" and "web" share a symbol. The name is taken as it is,
// without trimming: " web" starts with a space and gets the plain square, as does an empty name.
// The emoji is a surrogate pair in a QString, so its first QChar is not a whole character.
TEST(ProjectPickerMenu, TheSymbolIsTheFirstCharacterOnlyForAsciiLettersAndDigits) {
    const struct Case {
        QString name;
        QString symbol;
    } cases[] = {
        {QStringLiteral("web"), QStringLiteral("w.square.fill")},
        {QStringLiteral("Web"), QStringLiteral("w.square.fill")},
        {QStringLiteral("3D Shop"), QStringLiteral("3.square.fill")},
        {QStringLiteral("Ärger"), QStringLiteral("square.fill")},
        {QStringLiteral("éclair"), QStringLiteral("square.fill")},
        {QStringLiteral("_tmp"), QStringLiteral("square.fill")},
        {QStringLiteral(" web"), QStringLiteral("square.fill")},
        {QStringLiteral("😀 fun"), QStringLiteral("square.fill")},
        {QString(), QStringLiteral("square.fill")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ProjectPickerMenu::symbol(c.name), c.symbol);
    }
}

}  // namespace
}  // namespace tolvan::ui
