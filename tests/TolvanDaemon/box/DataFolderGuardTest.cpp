#include "TolvanDaemon/box/DataFolderGuard.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanSymbols/packs/SymbolResources.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// The data folder and the program's own resource folder never share a
// place, however either is spelt: neither may be, hold or lie in the other.
TEST(DataFolderGuard, RefusesADataFolderThatSharesItsPlaceWithTheProgramsFiles) {
    const testing::TempDir dir;
    const fs::path resources = dir / "prefix" / "lib" / "tolvanbox";
    fs::create_directories(resources);
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "prefix", dir / "linked");
    const struct {
        const char* name;
        fs::path data;
        bool refused;
    } cases[] = {
        {"the resource folder itself", resources, true},
        {"spelt with a trailing slash", resources.string() + "/", true},
        {"spelt with dots", dir / "prefix" / "lib" / "." / ".." / "lib" / "tolvanbox", true},
        {"reached through a link", dir / "linked" / "lib" / "tolvanbox", true},
        {"a folder in it", resources / "data", true},
        {"a folder that holds it", dir / "prefix" / "lib", true},
        {"the prefix", dir / "prefix", true},
        {"a sibling with a longer name", dir / "prefix" / "lib" / "tolvanbox2", false},
        {"the old layout's share folder", dir / "prefix" / "share" / "tolvanbox", false},
        {"another folder", dir / "elsewhere" / "tolvanbox", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = DataFolderGuard::refusal(c.data, resources);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, "the data folder " + c.data.string() +
                                    " shares its place with the program's own files in " + resources.string() +
                                    ", which an uninstall removes: choose another folder (XDG_DATA_HOME or --data)");
        }
    }
}

// A data folder an older install wrote its packs and queries into (under
// ~/.local it was its share/tolvanbox, at 0755): the box names the leftovers,
// keeps them and every file of the user's, and makes the folder 0700 again.
TEST(DataFolderGuard, AnOlderInstallsLeftoversAreNamedAndKeptWithTheUsersFiles) {
    const testing::TempDir dir;
    const fs::path data = dir / "share" / "tolvanbox";
    const fs::path bundle = data / SymbolResources::kBundleName / "queries" / "python";
    const fs::path site = data / "packs" / "tree-sitter" / "tree-sitter-python" / "releases" / "download" / "v0.23.6";
    const fs::path userPack = data / "packs" / "rust@0.24.0";
    for (const fs::path& folder : {bundle, site, userPack}) fs::create_directories(folder);
    const std::vector<fs::path> files{bundle / "tags.scm", site / "tree-sitter-python.so", userPack / "grammar.so",
                                      userPack / "pack.json", data / "projects.json"};
    for (const fs::path& file : files) std::ofstream(file) << file.filename().string();
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);

    std::vector<std::string> lines;
    EXPECT_EQ(DataFolderGuard::checked(data, [&](const std::string& line) { lines.push_back(line); }), data);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tolvand: " + data.string() +
                         " holds the packs and queries an older install put there (TolvanKit_TolvanSymbols.bundle and "
                         "the site folders in packs/); they are no longer read and can be removed, the box's own "
                         "files stay; the folder is made 0700 again"}));
    for (const fs::path& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A box that opens it starts, with the user's files as they were.
    {
        const DaemonServices services(data, std::make_shared<testing::MemorySecretStore>());
        EXPECT_EQ(services.dataDir, data);
    }
    for (const fs::path& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;

    // A data folder of the box's own files alone says nothing and keeps its mode.
    const fs::path clean = dir / "clean";
    fs::create_directories(clean / "packs");
    ASSERT_EQ(::chmod(clean.c_str(), 0750), 0);
    lines.clear();
    DataFolderGuard::checked(clean, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(::stat(clean.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

}  // namespace
}  // namespace tolvan
