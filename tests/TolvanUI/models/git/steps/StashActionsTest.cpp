/*
 * Builds the menu for a stash with and without a hash, on the own box and on another, and compares
 * the titles shown and the ones that can be chosen.
 */
#include "TolvanUI/models/git/steps/StashActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitStash.h"

namespace tolvan::ui::testing {
namespace {

TEST(StashActions, WithoutAHashOnlyApplyIsOnAndDropNeedsTheOwnBox) {
    struct Case {
        const char* name;
        bool hashed;
        bool ownBox;
        QStringList titles;
        QStringList enabled;
    };
    // On another box the drop entry is left out, together with its separator. Without a hash it
    // stays but is disabled, like the others except Apply.
    const Case cases[] = {
        {"own box",
         true,
         true,
         {"Show Changes", "", "Apply", "Apply and Drop", "", "Drop\u2026"},
         {"Show Changes", "Apply", "Apply and Drop", "Drop\u2026"}},
        {"other box",
         true,
         false,
         {"Show Changes", "", "Apply", "Apply and Drop"},
         {"Show Changes", "Apply", "Apply and Drop"}},
        {"no hash", false, true, {"Show Changes", "", "Apply", "Apply and Drop", "", "Drop\u2026"}, {"Apply"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitStash stash{0, "On main: wip", "", std::nullopt};
        if (c.hashed) stash.hash = "abc";
        QStringList titles;
        QStringList enabled;
        for (const MenuItemData& item : StashActions::items(stash, c.ownBox)) {
            titles << item.title;
            // Separators have an empty title and are counted in the full list, but they are no
            // actions and so don't count as enabled.
            if (item.kind == MenuItemData::Kind::Action && item.enabled) enabled << item.title;
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(enabled, c.enabled);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
