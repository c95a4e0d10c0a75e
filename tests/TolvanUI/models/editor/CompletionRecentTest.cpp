/*
 * Checks that remembering a text again moves it to the front and that a full list drops its oldest
 * texts.
 */
#include "TolvanUI/models/editor/CompletionRecent.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(CompletionRecent, KeepsOneCopyMostRecentFirstAndAtMostAHundred) {
    CompletionRecent recent;
    recent.remember("a");
    recent.remember("b");
    recent.remember("a");
    EXPECT_EQ(recent.texts(), (std::vector<std::string>{"a", "b"}));
    // Adds t0 to t100; the limit pushes out a, b and t0.
    for (int i = 0; i < 101; ++i) recent.remember("t" + std::to_string(i));
    ASSERT_EQ(recent.texts().size(), CompletionRecent::kLimit);
    EXPECT_EQ(recent.texts().front(), "t100");
    EXPECT_EQ(recent.texts().back(), "t1");  // the oldest ones are gone
}

}  // namespace
}  // namespace tolvan::ui
