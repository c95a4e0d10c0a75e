#include "TolvanDaemon/git/RepoStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TolvanDaemon/box/DaemonError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

GitRepo repo(const std::string& id, const std::string& name) { return GitRepo{id, name, "/src/" + name, {}, {}}; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> names(const std::vector<GitRepo>& repos) {
    std::vector<std::string> out;
    for (const GitRepo& r : repos) out.push_back(r.name);
    return out;
}

TEST(RepoStore, StartsEmptyAndTheFirstSaveWritesAOneElementArray) {
    testing::TempDir dir;
    const auto data = dir / "data" / "nested";
    RepoStore store(data);
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(std::filesystem::exists(data / "repos.json"));
    GitRepo trusted = repo("falcon", "Falcon");
    trusted.trustLocalDrivers = true;
    trusted.trustedDrivers = "ab12";
    store.save(trusted);
    EXPECT_EQ(readFile(data / "repos.json"),
              "[\n"
              "  {\n"
              "    \"id\": \"falcon\",\n"
              "    \"name\": \"Falcon\",\n"
              "    \"path\": \"/src/Falcon\",\n"
              "    \"trustLocalDrivers\": true,\n"
              "    \"trustedDrivers\": \"ab12\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(RepoStore(data).all(), std::vector<GitRepo>{trusted});
}

TEST(RepoStore, KeepsNamesInNaturalOrderAndReplacesWholeRecords) {
    testing::TempDir dir;
    RepoStore store(dir.path());
    for (const auto& [id, name] : {std::pair{"b", "b"}, {"upper-a", "A"}, {"a10", "a10"}, {"a9", "a9"}}) {
        store.save(repo(id, name));
    }
    EXPECT_EQ(names(store.all()), (std::vector<std::string>{"A", "a9", "a10", "b"}));
    EXPECT_EQ(names(RepoStore(dir.path()).all()), (std::vector<std::string>{"A", "a9", "a10", "b"}));

    GitRepo renamed = repo("b", "0 first");
    store.save(renamed);
    EXPECT_EQ(names(store.all()), (std::vector<std::string>{"0 first", "A", "a9", "a10"}));
    EXPECT_EQ(store.repo("b"), renamed);
}

TEST(RepoStore, UnknownIdsAreNotFoundAndLeaveTheFileAlone) {
    testing::TempDir dir;
    RepoStore store(dir.path());
    store.save(repo("falcon", "Falcon"));
    const std::string before = readFile(dir / "repos.json");
    for (const auto& call : {std::function<void()>([&] { store.repo("ghost"); }),
                             std::function<void()>([&] { store.remove("ghost"); })}) {
        try {
            call();
            FAIL() << "no error";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::NotFound);
            EXPECT_EQ(e.message(), "no repo ghost");
        }
    }
    EXPECT_EQ(readFile(dir / "repos.json"), before);
    store.remove("falcon");
    EXPECT_EQ(readFile(dir / "repos.json"), "[]");
}

TEST(RepoStore, AHandEditedDuplicateKeepsTheFirstRecord) {
    testing::TempDir dir;
    std::ofstream(dir / "repos.json") << R"([{"id":"x","name":"First","path":"/1"},{"id":"x","name":"Second","path":"/2"}])";
    RepoStore store(dir.path());
    ASSERT_EQ(store.all().size(), 1u);
    EXPECT_EQ(store.repo("x").name, "First");
    store.save(repo("y", "Y"));
    const std::string written = readFile(dir / "repos.json");
    EXPECT_NE(written.find("First"), std::string::npos);
    EXPECT_EQ(written.find("Second"), std::string::npos);
}

TEST(RepoStore, AnUnreadableFileStopsTheStoreAndStaysAsItWas) {
    const struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"an object", R"({"id":"x","name":"X","path":"/x"})"},
        {"a record without id", R"([{"name":"X","path":"/x"}])"},
        {"a record without path", R"([{"id":"x","name":"X"}])"},
        {"not JSON", "[{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        std::ofstream(dir / "repos.json") << c.content;
        EXPECT_ANY_THROW(RepoStore store(dir.path()));
        EXPECT_EQ(readFile(dir / "repos.json"), c.content);
    }
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "repos.json");
    EXPECT_ANY_THROW(RepoStore store(dir.path()));
}

TEST(RepoStore, AFailedWriteKeepsTheChangeForTheNextWrite) {
    testing::TempDir dir;
    RepoStore store(dir.path());
    store.save(repo("a", "A"));
    // A folder where the file goes: the rename over it fails.
    std::filesystem::remove(dir / "repos.json");
    std::filesystem::create_directory(dir / "repos.json");
    EXPECT_ANY_THROW(store.save(repo("b", "B")));
    EXPECT_EQ(names(store.all()), (std::vector<std::string>{"A", "B"}));
    std::filesystem::remove(dir / "repos.json");
    store.save(repo("c", "C"));
    EXPECT_EQ(names(RepoStore(dir.path()).all()), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace tolvan
