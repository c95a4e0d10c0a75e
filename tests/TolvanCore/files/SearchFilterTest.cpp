/*
 * Checks what a search does with a folder: walk it, skip it for a stated reason, or pass through
 * it to reach an included path below. Each filter is built from a scope, a list of ignored folders
 * and a marker check that answers from a fixed list of files, so no test needs a folder on disk.
 * Whole decisions are compared, reason included, which shows not just that a folder is skipped but
 * which rule did it. An excluded pattern outranks an included one, and an included one outranks
 * both the ignored list and the standard folders.
 */
#include "TolvanCore/files/SearchFilter.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Decision = SearchFilter::Decision;

// A marker check over a fixed list of root-relative file paths, the way the
// file index answers it.
SearchFilter::MarkerCheck markersIn(std::vector<std::string> files) {
    // The closure owns the list. It is called long after markersIn has returned, when a reference
    // to the parameter would dangle.
    return [files = std::move(files)](std::string_view base, std::string_view marker) {
        // The slash keeps base "sub" from taking in "subway/x". The root has an empty base and
        // gets no slash, or no path would begin with the prefix.
        const std::string prefix = base.empty() ? std::string() : std::string(base) + "/";
        for (const auto& file : files) {
            if (!file.starts_with(prefix)) continue;
            // The view is made before the cut, so rest points into the stored path and not into a
            // temporary string.
            const std::string_view rest = std::string_view(file).substr(prefix.size());
            if (marker.starts_with('*')) {
                // A marker with a star asks for a file name ending directly in base: "*.csproj" is
                // met by "App.csproj", but not by "App.csproj.user" or "sub/App.csproj".
                if (rest.find('/') == std::string_view::npos && rest.ends_with(marker.substr(1))) return true;
            } else if (rest == marker || rest.starts_with(std::string(marker) + "/")) {
                // Only files are listed, so a folder named as marker counts as present once some
                // file lies under it. The added slash keeps "bin" from being met by "binary.txt".
                return true;
            }
        }
        return false;
    };
}

// The label tells apart rows that share a pattern: "build" stands in the defaults for npm and for
// CMake.
SearchSkip standard(const char* pattern, const char* label) {
    return SearchSkip{{std::string(SearchSkipKind::kStandard)}, pattern, label};
}
// Carries no pattern or label: a path below a skipped folder does not repeat which rule skipped
// that folder.
const SearchSkip kInside{{std::string(SearchSkipKind::kInside)}, {}, {}};
const SearchSkip kGitignored{{std::string(SearchSkipKind::kGitignored)}, {}, {}};
SearchSkip excludedBy(const char* pattern) { return SearchSkip{{std::string(SearchSkipKind::kExcluded)}, pattern, {}}; }

struct PathCase {
    const char* path;
    Decision decision;
};

// Asks by path alone, without a parent's decision, so the filter has to look at the folders above
// the path by itself.
void expectDecisions(const SearchFilter& filter, const std::vector<PathCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(filter.decision(std::string_view(c.path)), c.decision);
    }
}

TEST(SearchDefaults, FixedOrderedList) {
    const auto& rows = SearchDefaults::all();
    // Stops the test on a wrong count, since the indexes below rely on it.
    ASSERT_EQ(rows.size(), 59u);
    EXPECT_EQ(rows.front(), (SearchDefault{".hg", {}, "Mercurial"}));
    // The position matters. This row comes before the CMake one at 50, and a "build" folder with
    // both markers beside it is reported as npm's.
    EXPECT_EQ(rows[15], (SearchDefault{"build", {"package.json"}, "npm"}));
    EXPECT_EQ(rows[50], (SearchDefault{"build", {"CMakeLists.txt"}, "CMake"}));
    EXPECT_EQ(rows.back(), (SearchDefault{".terraform", {}, "Terraform"}));
}

TEST(SearchFilter, PatternsNameFolders) {
    // A slash at the front or in the middle ties a pattern to the root, while a bare name fits the
    // last part of a path at any depth. The name must fit whole and in the same case, and a
    // pattern does not match what lies below its folder: "build" fits "a/b/build" but not
    // "build/x".
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"/build", "build", true},       {"/build", "src/build", false}, {"src/gen", "src/gen", true},
        {"src/gen", "a/src/gen", false}, {"build", "build", true},       {"build", "a/b/build", true},
        {"build", "a/rebuild", false},   {"build", "Build", false},      {"build", "build/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
        EXPECT_EQ(SearchFilter::matches(c.pattern, c.path), c.matches);
    }
}

// Markers are looked for relative to the folder in which the pattern begins, not the root: for
// "sub/build" that is "sub", for "app/var/cache" it is "app". Unlike a scope's pattern, a standard
// one with a slash in it, such as "var/cache", holds at any depth.
TEST(SearchFilter, DefaultsNeedTheirMarkers) {
    const struct {
        const char* name;
        std::vector<std::string> files;
        const char* folder;
        Decision decision;
    } cases[] = {
        {"node_modules at any depth", {}, "web/app/node_modules", Decision::skipped(standard("node_modules", "npm"))},
        {"inside a skipped folder", {}, "node_modules/x/y", Decision::skipped(kInside)},
        {"npm comes before CMake",
         {"package.json", "CMakeLists.txt"},
         "build",
         Decision::skipped(standard("build", "npm"))},
        {"CMake alone", {"CMakeLists.txt"}, "build", Decision::skipped(standard("build", "CMake"))},
        {"no marker", {"README.md"}, "build", Decision::walk()},
        {"marker beside the folder, not at the root",
         {"sub/CMakeLists.txt"},
         "sub/build",
         Decision::skipped(standard("build", "CMake"))},
        {"marker elsewhere", {"sub/CMakeLists.txt"}, "build", Decision::walk()},
        {"file-name ending", {"App.csproj"}, "bin", Decision::skipped(standard("bin", ".NET"))},
        {"the name must end with it", {"App.csproj.user"}, "bin", Decision::walk()},
        {"a short path at the root", {"bin/console"}, "var/cache", Decision::skipped(standard("var/cache", "Symfony"))},
        {"a short path deeper",
         {"app/bin/console"},
         "app/var/cache",
         Decision::skipped(standard("var/cache", "Symfony"))},
        {"a short path without its marker", {"bin/console"}, "app/var/cache", Decision::walk()},
        {"a marker path under the matched folder",
         {"venv/pyvenv.cfg"},
         "venv",
         Decision::skipped(standard("venv", "Python"))},
        {"patterns are case-sensitive", {"CMakeLists.txt"}, "Build", Decision::walk()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty scope and nothing ignored, only the standard folders can cause a skip.
        const SearchFilter filter(SearchScope{}, {}, markersIn(c.files));
        EXPECT_EQ(filter.decision(std::string_view(c.folder)), c.decision);
    }
}

TEST(SearchFilter, ExcludedBeatsIncludedBeatsDefaults) {
    SearchScope scope;
    scope.exclude("/build");
    // Both "build" folders have a package.json beside them and would be npm's. The anchored
    // pattern names just the one at the root, so the two reasons differ.
    const SearchFilter anchored(scope, {}, markersIn({"package.json", "src/package.json"}));
    expectDecisions(anchored, {
                                  {"build", Decision::skipped(excludedBy("/build"))},
                                  {"src/build", Decision::skipped(standard("build", "npm"))},
                                  {"build/deep", Decision::skipped(kInside)},
                              });

    // The same pattern stands on both lists, excluded and included; the exclusion wins at the root
    // and deeper down.
    const SearchFilter both(SearchScope::make(false, {"build"}, {"build"}), {}, markersIn({}));
    expectDecisions(
        both, {{"build", Decision::skipped(excludedBy("build"))}, {"a/build", Decision::skipped(excludedBy("build"))}});

    // Normalised on the way in; an empty result is no pattern.
    const SearchFilter messy(SearchScope::make(false, {" ./gen/ ", "/"}, {}), {}, markersIn({}));
    // The blanks, the "./" and the closing slash of " ./gen/ " are gone, and "/" has left no
    // entry.
    EXPECT_EQ(messy.excluded(), (std::vector<std::string>{"gen"}));
}

TEST(SearchFilter, IncludedPathsOpenTheWayThroughSkippedFolders) {
    const SearchFilter modules(SearchScope::make(false, {}, {"node_modules/acme"}), {}, markersIn({}));
    EXPECT_EQ(modules.includedPaths(), (std::vector<std::string>{"node_modules/acme"}));
    // Passing through is not skipping: "node_modules/other" still gets the standard reason,
    // because its parent was entered. Only one level further down, under a folder really skipped,
    // does the reason become that of an inside path.
    expectDecisions(modules, {
                                 {"node_modules", Decision::through(standard("node_modules", "npm"))},
                                 {"node_modules/acme", Decision::walk()},
                                 {"node_modules/acme/lib", Decision::walk()},
                                 {"node_modules/other", Decision::skipped(standard("node_modules", "npm"))},
                                 {"node_modules/other/x", Decision::skipped(kInside)},
                             });

    const SearchFilter vendor(SearchScope::make(false, {}, {"/vendor/acme/lib"}), {}, markersIn({"composer.json"}));
    // The leading slash is dropped from the path, and every folder on the way to it is passed
    // through, not just the first.
    EXPECT_EQ(vendor.includedPaths(), (std::vector<std::string>{"vendor/acme/lib"}));
    expectDecisions(vendor, {
                                {"vendor", Decision::through(standard("vendor", "Composer"))},
                                {"vendor/acme", Decision::through(standard("vendor", "Composer"))},
                                {"vendor/acme/lib", Decision::walk()},
                                {"vendor/acme/test", Decision::skipped(standard("vendor", "Composer"))},
                            });

    // Asked with the parent's decision, as a walk does.
    const Decision vendorDecision = vendor.decision("vendor", Decision::walk());
    // The parent's decision to pass through carries the reason its other children are skipped for,
    // so the answer equals the one found by path alone.
    EXPECT_EQ(vendor.decision("vendor/other", vendorDecision), Decision::skipped(standard("vendor", "Composer")));
    // A skipped parent settles the matter for whatever lies below it.
    EXPECT_EQ(vendor.decision("vendor/other/x", Decision::skipped(standard("vendor", "Composer"))),
              Decision::skipped(kInside));
}

TEST(SearchFilter, GitignoredFoldersUnlessTheScopeSearchesThem) {
    const SearchFilter plain(SearchScope{}, {"out", "web/tmp"}, markersIn({}));
    expectDecisions(plain, {{"out", Decision::skipped(kGitignored)},
                            {"web/tmp", Decision::skipped(kGitignored)},
                            {"web", Decision::walk()}});

    // Searching gitignored folders empties the ignored list but leaves the standard folders in
    // force, even for a name that stood on both.
    const SearchFilter searching(SearchScope::make(true, {}, {}), {"out", "node_modules"}, markersIn({}));
    EXPECT_TRUE(searching.ignored().empty());
    expectDecisions(searching,
                    {{"out", Decision::walk()}, {"node_modules", Decision::skipped(standard("node_modules", "npm"))}});

    // Naming an ignored folder as included opens it without turning on the search of gitignored
    // folders.
    const SearchFilter includedIgnored(SearchScope::make(false, {}, {"out"}), {"out"}, markersIn({}));
    expectDecisions(includedIgnored, {{"out", Decision::walk()}});
}

TEST(SearchFilter, DecisionByPath) {
    const SearchFilter filter(SearchScope{}, {}, markersIn({}));
    // The empty path is the root, which is walked. Paths of files are answered like those of
    // folders, so "node_modules/a.js" counts as inside.
    expectDecisions(filter, {
                                {"", Decision::walk()},
                                {"src/main.txt", Decision::walk()},
                                {"node_modules", Decision::skipped(standard("node_modules", "npm"))},
                                {"node_modules/a.js", Decision::skipped(kInside)},
                                {"src//node_modules", Decision::skipped(kInside)},  // not the path as written
                            });
}

}  // namespace
}  // namespace tolvan
