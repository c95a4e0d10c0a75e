/*
 * Compares the texts derived from a card with literal expectations: the one-line summary for
 * display and the text that a search looks through. Both functions take a CardBody and branch on
 * the kind of card it holds, and the searched text falls back to the summary for kinds without a
 * text of their own.
 */
#include "mcp-server/CardTexts.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// A card's one-line summary, a case or more for each kind.
TEST(CardTexts, SummariesAndSearchedTexts) {
    // An empty command still gives a full line: the folder joins the repository as "api/sub", the
    // service is named, and "no command" fills the gap.
    CardBody::Shell shell{"api", "", std::nullopt, {}, std::nullopt, std::string("sub"), std::string("web")};
    const struct {
        CardBody body;
        std::string expected;
    } cases[] = {
        {CardBody{CardBody::Note{"  \nhello"}}, "hello"},
        {CardBody{CardBody::Note{""}}, "empty note"},
        {CardBody{CardBody::Sql{"db", "", std::nullopt}}, "empty query"},
        {CardBody{CardBody::Diff{"app", "INDEX", "WORKTREE", {}, std::nullopt}}, "app staged \u2192 working tree"},
        {CardBody{CardBody::Diff{"app", "abc1234def^", "abc1234def", {}, std::nullopt}}, "app commit abc1234d"},
        {CardBody{CardBody::Diff{"app", "main", "feature", {}, std::nullopt}}, "app main \u2192 feature"},
        {CardBody{CardBody::File{"web", "src/a.ts", std::nullopt}}, "web:src/a.ts"},
        {CardBody{CardBody::Table{"db", "public", "orders", {}, std::nullopt}}, "public.orders"},
        {CardBody{CardBody::Log{"app", "main", std::string("src"), std::nullopt}}, "app log main -- src"},
        {CardBody{shell}, "api/sub in compose service \"web\" $ no command"},
        {CardBody{
             CardBody::Shell{"api", "TOKEN=abc123 make", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt}},
         "api $ TOKEN=[redacted] make"},
    };
    // A diff from a commit's parent to that commit reads as one commit with its hash cut to eight
    // characters, and a value assigned to TOKEN in a command is masked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CardTexts::summary(c.body), c.expected);
    }

    // search_notes reads a note's and a query's own text, else the summary.
    EXPECT_EQ(CardTexts::searched(CardBody{CardBody::Note{"  \nhello"}}), "  \nhello");
    // Without the fallback to the summary, a query card would be found by its text but a table
    // card by nothing.
    EXPECT_EQ(CardTexts::searched(CardBody{CardBody::Sql{"db", "select 1", std::nullopt}}), "select 1");
    EXPECT_EQ(CardTexts::searched(CardBody{CardBody::Table{"db", "public", "orders", {}, std::nullopt}}),
              "public.orders");
}

}  // namespace
}  // namespace tolvan
