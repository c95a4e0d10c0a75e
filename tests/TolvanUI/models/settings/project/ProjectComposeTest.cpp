/*
 * Pins which services and script groups ProjectCompose offers for a project, from compose stacks
 * and stored defaults built by hand, along with the fixed texts that differ between this computer
 * and a box.
 */
#include "TolvanUI/models/settings/project/ProjectCompose.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

ComposeStatus composeTestStatus(std::vector<std::string> names) {
    ComposeStatus status;
    for (auto& name : names) status.services.push_back(ComposeServiceStatus{std::move(name)});
    return status;
}

TEST(ProjectCompose, ServicesOfTheRootsOnlySortedOnceAndGroupsSplitByChoice) {
    Project p = Project::make("p", "P", {"api"}, {"web"}, {});
    const std::map<std::string, ComposeStatus> stacks = {
        {"api", composeTestStatus({"web", "db"})},
        {"web", composeTestStatus({"db", "cache"})},
        {"other", composeTestStatus({"zzz"})},
    };
    // The repository api and the folder web are both roots of the project, so their stacks are
    // merged, with db listed once. The stack "other" belongs to no root and its zzz stays out.
    EXPECT_EQ(ProjectCompose::services(p, stacks), (std::vector<std::string>{"cache", "db", "web"}));
    EXPECT_EQ(ProjectCompose::openGroups(p).size(), 14u);
    p.setComposeDefault(std::string("db"), "make");
    p.setComposeDefault(std::string("x"), "custom");
    EXPECT_EQ(ProjectCompose::chosenGroups(p), (std::vector<std::string>{"custom", "make"}));
    const auto open = ProjectCompose::openGroups(p);
    // Two defaults were set but the count falls by one, from 14 to 13: "make" is a group on offer,
    // "custom" is not, and appears among the chosen ones alone.
    EXPECT_EQ(open.size(), 13u);
    EXPECT_EQ(std::find(open.begin(), open.end(), "make"), open.end());
    EXPECT_EQ(open.front(), "npm");
}

TEST(ProjectCompose, AStoredServiceNoStackReportsStaysOffered) {
    // The empty entry, for no service, comes first. A stored service that no stack reports is
    // sorted in among the others, so the current choice stays selectable; one that is reported is
    // not listed twice.
    EXPECT_EQ(ProjectCompose::options({"db", "web"}, "gone"), (std::vector<std::string>{"", "db", "gone", "web"}));
    EXPECT_EQ(ProjectCompose::options({"db"}, "db"), (std::vector<std::string>{"", "db"}));
    EXPECT_EQ(ProjectCompose::emptyText(true), QStringLiteral("Every script runs on this computer."));
    EXPECT_EQ(ProjectCompose::emptyText(false), QStringLiteral("Every script runs on this box."));
    EXPECT_EQ(ProjectCompose::placeLabel(false), QStringLiteral("This Box"));
}

}  // namespace
}  // namespace tolvan::ui
