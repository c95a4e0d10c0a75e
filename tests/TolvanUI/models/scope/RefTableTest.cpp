/*
 * Checks that a worktree finds the refs of its repository, which is the part of the checkout name
 * before the first "--".
 */
#include "TolvanUI/models/scope/RefTable.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(RefTable, WorktreesShareTheirRepositorysRefs) {
    RefTable table;
    table.byRepo["shop"] = {GitRef{}};
    const struct Case {
        const char* checkout;
        bool found;
    } cases[] = {{"shop", true}, {"shop--fix-login", true}, {"shop--a--b", true}, {"shopping", false}, {"api", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkout);
        const auto* refs = table.refs(c.checkout);
        EXPECT_EQ(refs != nullptr, c.found);
        if (refs) {
            // Compares addresses: a worktree gets the stored list itself, not a copy. shop--a--b
            // is cut to shop, while shopping only begins the same way and finds nothing.
            EXPECT_EQ(refs, &table.byRepo.at("shop"));
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
