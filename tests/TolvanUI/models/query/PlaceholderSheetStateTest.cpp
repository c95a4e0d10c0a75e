/*
 * Checks the question a statement with placeholders raises before it runs: which names are
 * collected from the text, which values the sheet starts with and hands back, its texts and font
 * sizes, and the request that renders the statement. The tests get a PlaceholderAsk from make or
 * fill its fields by hand, pass it with remembered values to a PlaceholderSheetState and read the
 * getters. No client takes part, so every expectation follows from the arguments alone.
 */
#include "TolvanUI/models/query/PlaceholderSheetState.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/library/RenderSnippetRequest.h"

namespace tolvan::ui::testing {
namespace {

// Names keep the order of their first appearance and their case: {{id}} twice gives one "id",
// while {{A}} and {{a}} give two names. Inner spaces and a suffix such as ":ident" are dropped. An
// empty name or one that starts with a digit is no placeholder, and a text without names gives no
// question at all.
TEST(PlaceholderAsk, NamesEachPlaceholderOnceInOrderAndNoneWithoutAny) {
    const struct Case {
        const char* sql;
        std::vector<std::string> names;
    } cases[] = {
        {"select * from t where id = {{id}} and x = {{ x }} or id = {{id}}", {"id", "x"}},
        {"select * from {{table:ident}} where a = {{A}} and b = {{a}}", {"table", "A", "a"}},
        {"select '{{quoted}}'", {"quoted"}},  // the box decides what a placeholder in a string means
        {"select 1", {}},
        {"select {{1bad}}, {{}}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto ask = PlaceholderAsk::make(c.sql, false, 50);
        ASSERT_EQ(ask.has_value(), !c.names.empty());
        if (!ask) continue;
        EXPECT_EQ(ask->names, c.names);
        EXPECT_EQ(ask->sql, c.sql);
        EXPECT_EQ(ask->maxRows, 50);
    }
    // An explain takes no row cap, and every question has its own id.
    const auto a = PlaceholderAsk::make("explain {{x}}", true, 50);
    const auto b = PlaceholderAsk::make("explain {{x}}", true, 50);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->maxRows);
    EXPECT_NE(a->id, b->id);
}

TEST(PlaceholderSheetState, StartsFromTheRememberedValuesOfItsNamesAndHandsBackWhatWasTyped) {
    PlaceholderAsk ask;
    ask.sql = "select {{a}}, {{b}}, {{c}}";
    ask.names = {"a", "b", "c"};
    PlaceholderSheetState state(ask, {{"a", "1"}, {"b", "two"}, {"unused", "x"}});
    EXPECT_EQ(state.values(), (PlaceholderSheetState::Values{{"a", "1"}, {"b", "two"}}));
    // Nothing is remembered for "c", so it reads as empty text but is missing from values(). A
    // field that was cleared is present with "".
    EXPECT_EQ(state.value("c"), QString());
    state.setValue("b", QString());  // a cleared field hands back the empty text
    state.setValue("c", QStringLiteral("  3 "));
    // A name the statement does not use never reaches values(), whether it was remembered or set.
    state.setValue("unused", QStringLiteral("y"));
    EXPECT_EQ(state.values(), (PlaceholderSheetState::Values{{"a", "1"}, {"b", ""}, {"c", "  3 "}}));
    EXPECT_EQ(state.firstFocus(), "a");

    PlaceholderAsk none;
    none.sql = "select 1";
    PlaceholderSheetState empty(none, {{"a", "1"}});
    EXPECT_TRUE(empty.values().empty());
    EXPECT_FALSE(empty.firstFocus());
}

TEST(PlaceholderSheetState, TextsFollowTheKindOfRequest) {
    for (const bool explain : {false, true}) {
        SCOPED_TRACE(explain);
        PlaceholderAsk ask;
        ask.explain = explain;
        ask.sql = "a\nb\nc";
        const PlaceholderSheetState state(ask, {});
        EXPECT_EQ(state.title(), explain ? QStringLiteral("Explain With") : QStringLiteral("Run With"));
        EXPECT_EQ(state.actionTitle(), explain ? QStringLiteral("Explain") : QStringLiteral("Run"));
        EXPECT_EQ(state.headerText(), QStringLiteral("a\nb\nc"));
    }
    // The header shows three lines at most. The fourth is replaced by an ellipsis directly after
    // the third, and \r\n becomes \n.
    PlaceholderAsk longer;
    longer.sql = "select *\r\nfrom t\nwhere a = {{a}}\nand b = {{b}}";
    EXPECT_EQ(PlaceholderSheetState(longer, {}).headerText(),
              QStringLiteral("select *\nfrom t\nwhere a = {{a}}\u2026"));
}

TEST(PlaceholderSheetState, FontSizesFollowTheEditorSize) {
    // The header is two below the editor size and the label one below, with a floor of 8: 10 gives
    // 8 and 9, 5 gives 8 and 8. Size 0 counts like 13, and 40 gives 22 and 23, the same steps
    // below 24.
    const struct Case {
        double editor;
        double header;
        double label;
    } cases[] = {{0, 11, 12}, {13, 11, 12}, {40, 22, 23}, {5, 8, 8}, {10, 8, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        const EditorFontChoices editor{QString(), c.editor};
        EXPECT_EQ(PlaceholderSheetState::headerFont(editor).size, c.header);
        EXPECT_EQ(PlaceholderSheetState::labelFont(editor).size, c.label);
        EXPECT_EQ(PlaceholderSheetState::labelFont(editor).family, QStringLiteral("JetBrains Mono"));
    }
}

TEST(PlaceholderSheetState, TheValuesGoToTheBoxApartFromTheStatement) {
    PlaceholderAsk ask;
    ask.sql = "select * from t where name = {{name}}";
    ask.names = {"name"};
    // The quote in the value must not end up in the SQL text: the request carries the statement
    // with {{name}} still in it.
    const PlaceholderSheetState::Values values{{"name", "x'; drop table t; --"}};
    const RenderSnippetRequest request = PlaceholderSheetState::renderRequest(ask, values, DBKind::mysql());
    EXPECT_EQ(request.sql, ask.sql);
    EXPECT_EQ(request.values, values);
    EXPECT_EQ(request.kind, DBKind::mysql());
}

}  // namespace
}  // namespace tolvan::ui::testing
