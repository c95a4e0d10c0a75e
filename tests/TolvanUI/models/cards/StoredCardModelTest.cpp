#include "TolvanUI/models/cards/StoredCardModel.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// A stored card belongs to the member its payload names, so the sidebar and
// the chips find it before its own model is built; a case for each kind.
TEST(StoredCardModel, EachKindBelongsToTheMemberItsBodyNames) {
    using K = CardDetail::Kind;
    const struct {
        CardBody body;
        CardDetail expected;
    } cases[] = {
        {CardBody{CardBody::Note{"plan"}}, {K::None, ""}},
        {CardBody{CardBody::Sql{"shopdb", "select 1", std::nullopt}}, {K::Connection, "shopdb"}},
        {CardBody{CardBody::Diff{"app", "main", "feature", {}, std::nullopt}}, {K::Repo, "app"}},
        {CardBody{CardBody::File{"web", "src/a.ts", std::nullopt}}, {K::Root, "web"}},
        {CardBody{CardBody::Table{"shopdb", "public", "orders", {}, std::nullopt}}, {K::Connection, "shopdb"}},
        {CardBody{CardBody::Log{"app", "main", std::nullopt, std::nullopt}}, {K::Repo, "app"}},
        {CardBody{CardBody::Shell{"api", "make", std::nullopt, {}, std::nullopt, std::string("sub"), std::nullopt}},
         {K::Root, "api"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.body.kind())));
        EXPECT_EQ(StoredCardModel(c.body).detail(), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
