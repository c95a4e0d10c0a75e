/*
 * Checks which remotes a quiet fetch may use and with which refspecs. Each row gives the remote
 * names and the text of a NUL-ended config list, and expects targets in the order of the names,
 * not of the config. A remote with no usable refspec gives no target.
 */
#include "TolvanCore/gitparsers/QuietFetchTargets.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Writes entries as git config does with -z: key, line feed, value, NUL. The NUL is added as a
// one-character string because appending the literal "\0" would add nothing.
std::string configOf(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string out;
    for (const auto& [key, value] : entries) out += key + "\n" + value + std::string(1, '\0');
    return out;
}

// A refspec stays if it writes under refs/remotes/ or has no destination, so a fetch leaves local
// branches and tags alone; refs/heads/x:refs/heads/x is dropped for that reason. Negative refspecs
// are kept beside a usable one but do not make a target by themselves.
TEST(QuietFetchTargets, OnlyRefspecsThatLandUnderRemoteBranches) {
    const struct {
        const char* name;
        std::vector<std::string> remotes;
        std::string config;
        std::vector<QuietFetchTarget> targets;
    } cases[] = {
        {"no remotes", {}, "", {}},
        {"standard",
         {"origin"},
         configOf({{"remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"}}),
         {{"origin", {"+refs/heads/*:refs/remotes/origin/*"}}}},
        {"no fetch key", {"origin"}, "", {}},
        {"mirror",
         {"m"},
         configOf({{"remote.m.fetch", "+refs/*:refs/*"}, {"remote.m.fetch", "refs/tags/*:refs/tags/*"}}),
         {}},
        {"negative travels along",
         {"origin"},
         configOf({{"remote.origin.fetch", "^refs/heads/skip"},
                   {"remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"},
                   {"remote.origin.fetch", "refs/heads/x:refs/heads/x"}}),
         {{"origin", {"^refs/heads/skip", "+refs/heads/*:refs/remotes/origin/*"}}}},
        {"only negative", {"origin"}, configOf({{"remote.origin.fetch", "^refs/heads/skip"}}), {}},
        {"no destination",
         {"o"},
         configOf({{"remote.o.fetch", "refs/heads/main"}, {"remote.o.fetch", "refs/heads/a:"}}),
         {{"o", {"refs/heads/main", "refs/heads/a:"}}}},
        {"blank refspec dropped", {"o"}, configOf({{"remote.o.fetch", " \t"}}), {}},
        {"skip switches",
         {"a", "b", "c", "d"},
         configOf({{"remote.a.fetch", "refs/heads/*:refs/remotes/a/*"},
                   {"remote.b.fetch", "refs/heads/*:refs/remotes/b/*"},
                   {"remote.c.fetch", "refs/heads/*:refs/remotes/c/*"},
                   {"remote.d.fetch", "refs/heads/*:refs/remotes/d/*"},
                   {"remote.a.skipfetchall", "YES"},
                   {"remote.b.skipfetchall", "false"},
                   {"remote.d.skipfetchall", "On"}}) +
             std::string("remote.c.skipfetchall") + std::string(1, '\0'),  // no value: ignored
         {{"b", {"refs/heads/*:refs/remotes/b/*"}}, {"c", {"refs/heads/*:refs/remotes/c/*"}}}},
        {"letter case of names",
         {"Origin"},
         configOf({{"remote.Origin.fetch", "refs/heads/*:refs/remotes/Origin/*"}, {"remote.Origin.skipFetchAll", "0"}}),
         {{"Origin", {"refs/heads/*:refs/remotes/Origin/*"}}}},
        {"mixed-case skip key",
         {"Origin"},
         configOf({{"remote.Origin.fetch", "refs/heads/*:refs/remotes/Origin/*"}, {"remote.Origin.skipFetchAll", "1"}}),
         {}},
        {"order of the remote list",
         {"z", "a"},
         configOf({{"remote.a.fetch", "refs/heads/*:refs/remotes/a/*"},
                   {"remote.z.fetch", "refs/heads/*:refs/remotes/z/*"}}),
         {{"z", {"refs/heads/*:refs/remotes/z/*"}}, {"a", {"refs/heads/*:refs/remotes/a/*"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The skip key is matched in either letter case, and YES, On and 1 all switch a remote
        // off, while false and 0 leave it in. The remote name keeps its own case in the result.
        EXPECT_EQ(quietFetchTargets(c.remotes, c.config), c.targets);
    }
}

}  // namespace
}  // namespace tolvan
