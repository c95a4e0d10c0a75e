#include "TolvanUI/views/workspace/CardKindViews.h"

#include <set>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Each kind's view stands at its kind's place and makes a body; one out of
// place would give a card another kind's view, one without a factory the
// "no view" text.
TEST(CardKindViews, EveryKindHasItsOwnView) {
    std::set<const CardKindView*> views;
    for (std::size_t at = 0; at < kCardKindCount; ++at) {
        SCOPED_TRACE(at);
        const CardKindView* view = cardKindViews()[at];
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->kind, static_cast<CardKind>(at));
        EXPECT_NE(view->contentFactory, nullptr);
        views.insert(view);
    }
    EXPECT_EQ(views.size(), kCardKindCount);
}

}  // namespace
}  // namespace tolvan::ui
