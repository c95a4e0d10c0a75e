/*
 * Turns display names into lowercase, hyphenated ids and checks that none repeats an id in the
 * taken list. Projects and folders follow the same rules and differ in the word used when nothing
 * of the name survives.
 */
#include "TolvanUI/models/projects/MemberIds.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(MemberIds, SlugsAreMadeUniqueWithNumbersFromTwo) {
    const struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* project;
        const char* folder;
    } cases[] = {
        {"My App", {}, "my-app", "my-app"},
        {"my-app", {"my-app"}, "my-app-2", "my-app-2"},
        {"My  App!", {"my-app", "my-app-2"}, "my-app-3", "my-app-3"},
        {"app", {"app", "app-3"}, "app-2", "app-2"},
        {"!!!", {}, "project", "folder"},
        {"  ", {"project", "folder"}, "project-2", "folder-2"},
        {"...", {"folder", "folder-2"}, "project", "folder-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemberIds::forProject(c.name, c.taken), c.project);
        EXPECT_EQ(MemberIds::forFolder(c.name, c.taken), c.folder);
    }
}

TEST(MemberIds, SuffixesNeverPileUp) {
    EXPECT_EQ(MemberIds::unique("app-2", "x", {"app-2"}), "app-2-2");
    // The number goes on the whole base and climbs to the first free one: app-2 is taken, so app-3
    // follows.
    EXPECT_EQ(MemberIds::unique("app", "x", {"app", "app-2", "app-2-2"}), "app-3");
}

}  // namespace
}  // namespace tolvan::ui
