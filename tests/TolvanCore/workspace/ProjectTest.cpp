/*
 * Pins down how a project record survives its trip through JSON, how it answers questions about
 * its switches and stored settings, and how projects that share a root are found. Encoded output
 * is compared as exact text, so a change in key order or in which keys are left out fails here.
 * Settings are written through setters and read back through getters that treat empty values as
 * unset. The sharing tests hand over a whole list of projects and expect answers in the order of
 * that list.
 */
#include "TolvanCore/workspace/Project.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(Project, MinimalRecordGainsEmptyListsOnly) {
    // Missing lists decode as empty and are written back as [], while unset optional settings
    // leave no key at all, so the encoded record gains three keys and nothing else.
    const auto p = decodeJson<Project>(R"({"id":"falcon","name":"Falcon"})");
    EXPECT_EQ(p, Project::make("falcon", "Falcon", {}, {}, {}));
    EXPECT_EQ(encodeJson(p), R"({"connections":[],"folders":[],"id":"falcon","name":"Falcon","repos":[]})");
}

TEST(Project, RoundTripsAgainstGoldenText) {
    // The three flags are git writes, file writes and shell, in that order. Shell is false here,
    // so the golden text has no remoteShell key.
    Project p = Project::make("falcon", "Falcon", {"web", "api"}, {"notes"}, {"shop"}, true, true, false);
    p.composeDefaults = std::map<std::string, std::string>{{"web", "compose.yaml#db"}};
    p.agentWorktrees = std::vector<std::string>{"~/.worktrees/*"};
    p.starredBranches = std::map<std::string, std::vector<std::string>>{{"web", {"main", "dev"}}};
    // Keys come out in alphabetical order, but list entries keep the order they were given: "web"
    // stays before "api" and "main" before "dev".
    EXPECT_EQ(encodeJson(p), R"({"agentWorktrees":["~/.worktrees/*"],"composeDefaults":{"web":"compose.yaml#db"},)"
                             R"("connections":["shop"],"folders":["notes"],"id":"falcon","name":"Falcon",)"
                             R"("remoteFileWrites":true,"remoteGitWrites":true,"repos":["web","api"],)"
                             R"("starredBranches":{"web":["main","dev"]}})");
    // The second project turns on only the shell switch, which p leaves off, so between them all
    // three switches make the round trip.
    for (const Project& v : {p, Project::make("a", "A", {"r"}, {}, {}, false, false, true)}) {
        SCOPED_TRACE(encodeJson(v));
        EXPECT_EQ(decodeJson<Project>(encodeJson(v)), v);
    }
}

TEST(Project, DecodingKeepsOnlyTrueSwitchesAndNonEmptySettings) {
    // A false switch, a null switch and an empty container all decode to an unset optional. Only
    // the true switch survives.
    const auto p = decodeJson<Project>(
        R"({"id":"a","name":"A","remoteShell":false,"remoteGitWrites":null,"remoteFileWrites":true,)"
        R"("composeDefaults":{},"agentWorktrees":[],"starredBranches":{}})");
    EXPECT_FALSE(p.remoteShell.has_value());
    EXPECT_FALSE(p.remoteGitWrites.has_value());
    EXPECT_EQ(p.remoteFileWrites, true);
    // These are presence tests: an optional holding an empty map or list would count as true and
    // fail here.
    EXPECT_FALSE(p.composeDefaults || p.agentWorktrees || p.starredBranches);
    EXPECT_EQ(encodeJsonValue(p).count("remoteShell"), 0u);
    // Leniency ends at missing required keys and wrong types: no name, or text in place of a
    // boolean, throws.
    EXPECT_THROW(decodeJson<Project>(R"({"id":"a"})"), DecodeError);
    EXPECT_THROW(decodeJson<Project>(R"({"id":"a","name":"A","remoteShell":"yes"})"), DecodeError);
}

TEST(Project, SwitchesAndMembership) {
    const Project p = Project::make("a", "A", {"web"}, {"notes"}, {"shop"}, true, false, false);
    EXPECT_TRUE(p.gitWritesOn());
    EXPECT_FALSE(p.gitWritesAllowed());  // git writes count only with file edits
    EXPECT_TRUE(Project::make("a", "A", {}, {}, {}, true, true, false).gitWritesAllowed());
    // Roots are repos and folders. A connection such as "shop" is held by the project but is not a
    // root.
    EXPECT_TRUE(p.containsRoot("web"));
    EXPECT_TRUE(p.containsRoot("notes"));
    EXPECT_FALSE(p.containsRoot("shop"));
    EXPECT_TRUE(p.holds("shop", ProjectSharing::Kind::Connection));
    // The lookup stays within the list of the given kind, so "web" is not found as a folder
    // although it is a repo.
    EXPECT_FALSE(p.holds("web", ProjectSharing::Kind::Folder));
}

TEST(Project, ComposeDefaults) {
    Project p = Project::make("a", "A", {}, {}, {});
    // The value comes first and the key second.
    p.setComposeDefault("compose.yaml#db", "web");
    p.setComposeDefault("compose.yaml#api", "api");
    EXPECT_EQ(p.composeDefault("web"), "compose.yaml#db");
    // Empty text removes the entry just as nullopt does. Once "web" and then "api" are gone, the
    // optional map itself is reset, so nothing would be encoded for it.
    p.setComposeDefault("", "web");
    EXPECT_EQ(p.composeDefault("web"), std::nullopt);
    p.setComposeDefault(std::nullopt, "api");
    EXPECT_FALSE(p.composeDefaults.has_value());
    // Writing the field directly bypasses the setter's cleanup, so the getter has to treat a
    // stored empty text as no default too.
    p.composeDefaults = std::map<std::string, std::string>{{"x", ""}};
    EXPECT_EQ(p.composeDefault("x"), std::nullopt);
}

TEST(Project, StarredBranches) {
    Project p = Project::make("a", "A", {"web"}, {}, {});
    // Without a stored entry the second argument is the answer, as a list of one.
    EXPECT_EQ(p.starred("web", "main"), std::vector<std::string>{"main"});
    // Repeats are dropped at their later position: dev, main, dev, fix becomes dev, main, fix.
    p.setStarred({"dev", "main", "dev", "fix"}, "web");
    EXPECT_EQ(p.starred("web", "main"), (std::vector<std::string>{"dev", "main", "fix"}));
    // A stored empty list differs from no entry: it means nothing is starred, so the fallback
    // "main" is not returned.
    p.setStarred({}, "web");
    EXPECT_EQ(p.starred("web", "main"), std::vector<std::string>{});
    EXPECT_EQ(p.starred("api", "trunk"), std::vector<std::string>{"trunk"});
}

TEST(ProjectSharing, FindsHoldersInListOrder) {
    // "web" is a repo in a and c but a folder in b, so a search by kind Repo must skip b.
    const std::vector<Project> all = {
        Project::make("a", "A", {"web"}, {}, {"shop"}),
        Project::make("b", "B", {}, {"web"}, {}),
        Project::make("c", "C", {"web"}, {}, {}),
    };
    const auto ids = [](const std::vector<Project>& ps) {
        std::vector<std::string> out;
        for (const Project& p : ps) out.push_back(p.id);
        return out;
    };
    EXPECT_EQ(ids(ProjectSharing::projects("web", ProjectSharing::Kind::Repo, all)),
              (std::vector<std::string>{"a", "c"}));
    // The optional last argument is a project id to leave out, here the first holder.
    EXPECT_EQ(ids(ProjectSharing::projects("web", ProjectSharing::Kind::Repo, all, "a")),
              std::vector<std::string>{"c"});
    EXPECT_EQ(ids(ProjectSharing::projects("shop", ProjectSharing::Kind::Connection, all)),
              std::vector<std::string>{"a"});
}

TEST(ProjectSharing, ListsWhatRootsInheritFromOtherProjects) {
    using S = ProjectSharing::Switch;
    const Project self = Project::make("self", "Self", {"web"}, {"notes"}, {});
    // "Self Again" has every switch on but carries the id of self. Projects are told apart by id,
    // so it must add nothing to the result.
    const std::vector<Project> all = {
        self,
        Project::make("git", "Git Only", {"web"}, {}, {}, true, false, false),
        Project::make("files", "Files", {"web"}, {"notes"}, {}, false, true, false),
        Project::make("shell", "Shell", {}, {"notes"}, {}, false, false, true),
        Project::make("gitfolder", "Git Folder", {}, {"notes"}, {}, true, true, false),
        Project::make("both", "Both", {"web"}, {}, {}, false, true, false),
        Project::make("self", "Self Again", {"web"}, {"notes"}, {}, true, true, true),
    };
    // Roots follow the order in self, repos before folders, then switches run file edits, git
    // writes, shell. "Git Only" is listed although its file edits are off, so the raw switch
    // counts here. "Git Folder" has git writes on, yet "notes" gets no such entry because it is a
    // folder there.
    const std::vector<ProjectSharing::Inherited> expected = {
        {"web", S::FileEdits, {"Files", "Both"}},
        {"web", S::GitWrites, {"Git Only"}},
        {"notes", S::FileEdits, {"Files", "Git Folder"}},
        {"notes", S::Shell, {"Shell"}},
    };
    EXPECT_EQ(ProjectSharing::inherited(self, all), expected);
    EXPECT_EQ(expected[0].text(), "web: file edits on, via Files, Both");
    EXPECT_EQ(expected[1].text(), "web: git writes on, via Git Only");

    // A project whose own switch is on lists nothing for that switch.
    const Project open = Project::make("self", "Self", {"web"}, {"notes"}, {}, false, true, false);
    for (const auto& entry : ProjectSharing::inherited(open, all)) EXPECT_NE(entry.switch_, S::FileEdits);
    // With only itself in the list, a project has nobody to inherit from.
    EXPECT_TRUE(ProjectSharing::inherited(self, {self}).empty());
    EXPECT_EQ(ProjectSharing::label(S::Shell), "shell commands");
}

}  // namespace
}  // namespace tolvan
