/*
 * Tests RepoStore, which keeps repository records in memory and in repos.json inside its data
 * folder. What memory holds is read through all(), find() and repo(); what reached the disk is
 * read as raw text or through a second store opened on the same folder. Between them the tests fix
 * the order of records, the handling of unknown and repeated ids, and what is left after a failed
 * write or a damaged file.
 */
#include "TolvanDaemon/git/RepoStore.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// The path is derived from the name, so a repo made with a new name differs in its path as well.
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
    // Neither folder exists yet. Opening the store writes no repos.json; the first save creates
    // the folders and the file.
    const auto data = dir / "data" / "nested";
    RepoStore store(data);
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(std::filesystem::exists(data / "repos.json"));
    GitRepo trusted = repo("falcon", "Falcon");
    trusted.trustLocalDrivers = true;
    trusted.trustedDrivers = "ab12";
    store.save(trusted);
    // Compares the exact text: two-space indentation, this order of keys and no newline at the
    // end.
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
    // Saved out of order on purpose. Digits compare as numbers, so a9 comes before a10, and the
    // capital A sorts among the small letters.
    for (const auto& [id, name] : {std::pair{"b", "b"}, {"upper-a", "A"}, {"a10", "a10"}, {"a9", "a9"}}) {
        store.save(repo(id, name));
    }
    EXPECT_EQ(names(store.all()), (std::vector<std::string>{"A", "a9", "a10", "b"}));
    EXPECT_EQ(names(RepoStore(dir.path()).all()), (std::vector<std::string>{"A", "a9", "a10", "b"}));

    // The same id with another name: the old record is replaced, not joined by a second one, and
    // moves to the front because of its new name.
    GitRepo renamed = repo("b", "0 first");
    store.save(renamed);
    EXPECT_EQ(names(store.all()), (std::vector<std::string>{"0 first", "A", "a9", "a10"}));
    EXPECT_EQ(store.repo("b"), renamed);
    EXPECT_EQ(store.find("b"), renamed);
    EXPECT_EQ(store.find("upper-a"), repo("upper-a", "A"));
    EXPECT_EQ(store.find("A"), std::nullopt);  // ids, not names
}

TEST(RepoStore, UnknownIdsAreNotFoundAndLeaveTheFileAlone) {
    testing::TempDir dir;
    RepoStore store(dir.path());
    store.save(repo("falcon", "Falcon"));
    // The file's text is kept so that the failed calls can be shown to have changed no byte of it.
    const std::string before = readFile(dir / "repos.json");
    for (const auto& call :
         {std::function<void()>([&] { store.repo("ghost"); }), std::function<void()>([&] { store.remove("ghost"); })}) {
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
    // Removing the last repository leaves an empty array, not a missing file.
    EXPECT_EQ(readFile(dir / "repos.json"), "[]");
}

// A folder where repos.json belongs makes every write fail: the table must
// then still say what the file says.
TEST(RepoStore, AFailedWriteChangesNothingInMemory) {
    testing::TempDir dir;
    RepoStore store(dir.path());
    store.save(repo("falcon", "Falcon"));
    std::filesystem::remove(dir / "repos.json");
    // The folder has something in it, so a plain remove would not clear the way for a write.
    std::filesystem::create_directories(dir / "repos.json" / "blocker");
    const std::vector<GitRepo> before = store.all();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a new repo", [&] { store.save(repo("heron", "Heron")); }},
        {"a replaced repo", [&] { store.save(repo("falcon", "Renamed")); }},
        {"a removal", [&] { store.remove("falcon"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any exception will do, as the kind depends on how the write fails; what counts is the
        // unchanged table checked next.
        EXPECT_ANY_THROW(c.change());
        EXPECT_EQ(store.all(), before);
    }
    std::filesystem::remove_all(dir / "repos.json");
    store.save(repo("heron", "Heron"));
    // The save writes the whole table, so Falcon is back on disk although its file was deleted
    // above. It has its old name: nothing of the failed changes lingered.
    EXPECT_EQ(names(RepoStore(dir.path()).all()), (std::vector<std::string>{"Falcon", "Heron"}));
}

TEST(RepoStore, AHandEditedDuplicateKeepsTheFirstRecord) {
    testing::TempDir dir;
    std::ofstream(dir / "repos.json")
        << R"([{"id":"x","name":"First","path":"/1"},{"id":"x","name":"Second","path":"/2"}])";
    RepoStore store(dir.path());
    ASSERT_EQ(store.all().size(), 1u);
    EXPECT_EQ(store.repo("x").name, "First");
    // Saving another repository writes the table as memory holds it, so the second record with id
    // x leaves the file too.
    store.save(repo("y", "Y"));
    const std::string written = readFile(dir / "repos.json");
    EXPECT_NE(written.find("First"), std::string::npos);
    EXPECT_EQ(written.find("Second"), std::string::npos);
}

TEST(RepoStore, ACorruptFileIsSetAsideAndTheRepositoriesThatReadAreKept) {
    const std::string good = R"({"id":"web","name":"Web","path":"/web"})";
    auto cases = testing::corruptCases("[" + good + "]");
    // Valid JSON, but an object where an array belongs: the whole file counts as corrupt and no
    // repository is taken from it.
    cases.push_back({"an object", good});
    // Here only one record is bad. The file is still set aside, but Web, which reads well, is
    // kept.
    cases.push_back({"a record without id", "[" + good + R"(,{"name":"X","path":"/x"}])"});
    cases.push_back({"a record without path", "[" + good + R"(,{"id":"x","name":"X"}])"});
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        testing::TempDir dir;
        testing::plantCorrupt(damage, dir / "repos.json");
        testing::LogLines log;
        RepoStore store(dir.path(), log.sink());

        // The expectation hangs on the case's name: only names beginning with "a record" expect
        // Web to survive, so a new or renamed case has to follow this.
        const bool partial = std::string(damage.name).starts_with("a record");
        EXPECT_EQ(names(store.all()), partial ? std::vector<std::string>{"Web"} : std::vector<std::string>{});
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "repos.json.corrupt"));
        // One line for each damaged file, naming where it was put.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.naming(dir / "repos.json.corrupt"), 1u);

        store.save(repo("api", "Api"));
        // The save wrote a sound file again: Web and Api after a partly bad one, otherwise Api
        // alone.
        EXPECT_EQ(RepoStore(dir.path(), log.sink()).all().size(), partial ? 2u : 1u);

        // Damages the file a second time. The first copy must not be overwritten, so the new one
        // goes to repos.json.corrupt-2.
        std::ofstream(dir / "repos.json") << "[{";
        EXPECT_TRUE(RepoStore(dir.path(), log.sink()).all().empty());
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "repos.json.corrupt"));
        EXPECT_EQ(readFile(dir / "repos.json.corrupt-2"), "[{");
        // One line for each of the two damaged files; reopening the sound file in between logged
        // nothing.
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

}  // namespace
}  // namespace tolvan
