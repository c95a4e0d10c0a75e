#include "TolvanSymbols/packs/SymbolResources.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A program looks for its packs and queries above itself and beside itself,
// and nowhere else: a program of the build finds the build's share folder
// that way, an installed one its prefix's, and neither ever the other's.
TEST(SymbolResources, AProgramLooksOnlyAboveAndBesideItself) {
    const struct Case {
        const char* what;
        fs::path executable;
        std::vector<fs::path> folders;
    } cases[] = {
        {"the window in its build folder",
         "/work/build/Tolvanbox/Tolvanbox",
         {"/work/build/lib/tolvanbox", "/work/build/Tolvanbox"}},
        {"a test program of the build", "/work/build/tests/T", {"/work/build/lib/tolvanbox", "/work/build/tests"}},
        {"an install", "/opt/tolvanbox/bin/tolvand", {"/opt/tolvanbox/lib/tolvanbox", "/opt/tolvanbox/bin"}},
        {"an install inside the build folder",
         "/work/build/install/bin/tolvand",
         {"/work/build/install/lib/tolvanbox", "/work/build/install/bin"}},
        {"a program that cannot name its own file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SymbolResources::candidates(c.executable), c.folders);
    }
}

// The query folder is the first candidate's that holds one, with or without
// its bundle layout; none when no candidate holds it.
TEST(SymbolResources, TheQueryFolderIsTheFirstCandidatesBundle) {
    const testing::TempDir dir;
    const fs::path installed = dir / "prefix" / "lib" / "tolvanbox";
    const fs::path beside = dir / "prefix" / "bin";
    ensureDirectory(installed, 0700);
    ensureDirectory(beside / SymbolResources::kBundleName / "queries", 0700);
    EXPECT_EQ(SymbolResources::findBundle({installed, beside}), beside / SymbolResources::kBundleName);
    ensureDirectory(installed / SymbolResources::kBundleName / "Contents" / "Resources", 0700);
    EXPECT_EQ(SymbolResources::findBundle({installed, beside}),
              installed / SymbolResources::kBundleName / "Contents" / "Resources");
    EXPECT_EQ(SymbolResources::findBundle({dir / "none"}), std::nullopt);
}

// The program's own packs are looked for in one place, which names them even
// when they are missing there: the first candidate's pack folder, above the
// program, as the pack source's URL says.
TEST(SymbolResources, TheExpectedPackFolderIsTheFirstCandidatesAndThePackSourcesOwn) {
    const fs::path executable = SymbolResources::runningExecutable();
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(SymbolResources::expectedPacks(), SymbolResources::candidates(executable).front() / "packs");
    EXPECT_EQ(SymbolResources::expectedPacks(), executable.parent_path().parent_path() / "lib" / "tolvanbox" / "packs");
    const char* configured = std::getenv("TOLVAN_PACK_SOURCE");
    if (configured == nullptr || *configured == '\0')
        EXPECT_EQ(PackManifest::packSource(), "file://" + SymbolResources::expectedPacks().string() + "/");
}

}  // namespace
}  // namespace tolvan
