/*
 * Builds records in the form git is asked to print and checks which refs parseGitRefList makes of
 * them, first by id and order, then field by field for one branch.
 */
#include "TolvanDaemon/git/reads/GitRefList.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Joins eight fields with the unit separator and ends with the record separator. Git's own line
// feed after a record is left to the callers, since the parser must cope with it at the start of
// the next record.
std::string refRecord(const std::string& refname, const std::string& hash, const std::string& date,
                      const std::string& head = " ", const std::string& track = "", const std::string& remoteRef = "",
                      const std::string& upstream = "") {
    return refname + "\x1f" + hash + "\x1f" + date + "\x1fsubject\x1f" + head + "\x1f" + track + "\x1f" + remoteRef +
           "\x1f" + upstream + "\x1e";
}

// A remote's HEAD alias and a record with too few fields are skipped without disturbing their
// neighbours, while a tag with an empty date is kept.
TEST(GitRefList, ReadsGitsRecordsInOrderAndLeavesOutWhatIsNoRef) {
    const std::string date = "2024-05-01T10:00:00+02:00";
    // In the short record the text is split after \x1f because a hex escape takes in all hex
    // digits that follow, and a1 would become part of it.
    const struct {
        std::string name;
        std::string text;
        std::vector<std::string> ids;
    } cases[] = {
        {"nothing", "", {}},
        {"records after the first start with a line end, the last is followed by one",
         refRecord("refs/heads/main", "a1", date, "*", "ahead 1, behind 2", "refs/heads/main", "origin/main") + "\n" +
             refRecord("refs/remotes/origin/main", "b2", date) + "\n" + refRecord("refs/tags/v1", "c3", date) + "\n",
         {"branch:main", "remote:origin/main", "tag:v1"}},
        {"remote HEAD alias between two refs",
         refRecord("refs/heads/a", "a1", date) + "\n" + refRecord("refs/remotes/origin/HEAD", "a1", date) + "\n" +
             refRecord("refs/heads/b", "a1", date),
         {"branch:a", "branch:b"}},
        {"annotated tag: no committer date", refRecord("refs/tags/v2", "d4", ""), {"tag:v2"}},
        {"record with a field too few keeps its neighbours",
         refRecord("refs/heads/a", "a1", date) +
             "refs/heads/short\x1f"
             "a1\x1e" +
             refRecord("refs/heads/b", "a1", date),
         {"branch:a", "branch:b"}},
        {"branch name with a slash and non-ASCII",
         refRecord("refs/heads/feature/\xC3\xBC", "a1", date),
         {"branch:feature/\xC3\xBC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (const GitRef& ref : parseGitRefList(c.text)) ids.push_back(ref.id());
        EXPECT_EQ(ids, c.ids);
    }
}

// The branch fix follows origin/main, a branch of another name. Its upstream therefore lands in
// otherUpstream and hasTracking() is false, yet the ahead and behind counts are still read from
// the record.
TEST(GitRefList, BranchKeepsItsFieldsAndTrackingFromTheRecord) {
    const std::vector<GitRef> refs =
        parseGitRefList(refRecord("refs/heads/fix", "8a43b96", "2024-05-01T10:00:00+02:00", "*", "ahead 1, behind 1",
                                  "refs/heads/main", "origin/main") +
                        "\n");
    ASSERT_EQ(refs.size(), 1u);
    const GitRef& fix = refs.front();
    EXPECT_EQ(fix.hash, "8a43b96");
    EXPECT_EQ(fix.subject, "subject");
    EXPECT_EQ(fix.date, "2024-05-01T10:00:00+02:00");
    EXPECT_TRUE(fix.isHead);
    EXPECT_EQ(fix.ahead, 1);
    EXPECT_EQ(fix.behind, 1);
    EXPECT_EQ(fix.otherUpstream, "origin/main");
    EXPECT_FALSE(fix.hasTracking());
}

}  // namespace
}  // namespace tolvan
