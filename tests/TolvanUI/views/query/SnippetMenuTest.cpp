/*
 * Checks which snippets the menu offers for a connection and when a chosen entry takes effect. A
 * fake library supplies the snippets, and the menu follows its changes while it exists. Entries
 * are triggered directly, so no menu has to be shown.
 */
#include "TolvanUI/views/query/SnippetMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStringList>

#include "tests/TolvanUI/support/FakeQueryLibrary.h"

namespace tolvan::ui::testing {
namespace {

QStringList snippetMenuEntries(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) out << action->text();
    return out;
}

// The name doubles as the id, so a test can recognise a snippet by either.
Snippet snippetMenuItem(const std::string& name, std::optional<std::string> connection) {
    return Snippet{name, name, std::move(connection), "select 1"};
}

TEST(SnippetMenu, OffersTheSnippetsOfItsConnectionAndOfAnyAndRefillsWhenTheListArrives) {
    FakeQueryLibrary library;
    QWidget owner;
    SnippetMenu menu(library, "pg", {}, &owner);
    EXPECT_EQ(snippetMenuEntries(menu),
              (QStringList{QStringLiteral("No Snippets for This Connection Yet"), "New from Current SQL…"}));
    // The notice is there to be read, not chosen.
    EXPECT_FALSE(menu.actions().front()->isEnabled());

    // The menu made above must refill itself: "mysql" is left out, while the snippet without a
    // connection fits everywhere.
    library.setSnippets(
        {snippetMenuItem("mine", "pg"), snippetMenuItem("other", "mysql"), snippetMenuItem("any", std::nullopt)});
    EXPECT_EQ(snippetMenuEntries(menu), (QStringList{"mine", "any", "New from Current SQL…"}));
    const QMenu* mine = menu.actions().front()->menu();
    ASSERT_TRUE(mine);
    EXPECT_EQ(snippetMenuEntries(*mine), (QStringList{"Run", "Insert", "Edit…"}));
}

TEST(SnippetMenu, AnEntryRunsAfterTheMenuWithItsSnippet) {
    FakeQueryLibrary library;
    library.setSnippets({snippetMenuItem("orders", "pg")});
    QWidget owner;
    std::vector<std::string> ran;
    // Held in an optional so that the test can destroy the menu before the queued call runs.
    std::optional<SnippetMenu> menu;
    menu.emplace(library, "pg", SnippetMenu::Actions{[&ran](const Snippet& s) { ran.push_back(s.id); }}, &owner);
    menu->actions().front()->menu()->actions().front()->trigger();
    EXPECT_TRUE(ran.empty());
    // The menu goes with its exec before the queued entry runs.
    menu.reset();
    QApplication::processEvents();
    EXPECT_EQ(ran, std::vector<std::string>{"orders"});
}

}  // namespace
}  // namespace tolvan::ui::testing
