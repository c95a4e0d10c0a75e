/*
 * Checks the sentences that tell which parts of a root a search doesn't cover, built from a note
 * and a function that turns a root's id into its name.
 */
#include "TolvanUI/models/find/RootSearchNotes.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(RootSearchNotes, SayWhatARootsSearchLeavesOutInPlainWords) {
    const auto name = [](const std::string& id) {
        return id == "projects" ? QStringLiteral("Projects") : QString::fromStdString(id);
    };
    // A note holds the root's id, whether the file cap was reached, and the repositories found
    // inside. Both facts can hold at once, and the cap's sentence then comes first. One repository
    // gets singular wording. Of several, three are named and the rest counted: a, b, c, d reads
    // "a, b, c and 1 more".
    const struct Case {
        const char* what;
        RootSearchNote note;
        QString text;
    } cases[] = {
        {"capped", {"big", true, {}}, "big stopped at 100,000 files: its search covers only those."},
        {"one repository",
         {"projects", false, {"flask"}},
         "Projects holds a Git repository of its own (flask), which is not searched as part of the folder. Add it to "
         "the project as a repository to search it."},
        {"four repositories and the cap",
         {"projects", true, {"a", "b", "c", "d"}},
         "Projects stopped at 100,000 files: its search covers only those. Projects holds Git repositories of their "
         "own (a, b, c and 1 more), which are not searched as part of the folder. Add them to the project as "
         "repositories to search them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RootSearchNotes::text(c.note, name), c.text);
    }
}

}  // namespace
}  // namespace tolvan::ui
