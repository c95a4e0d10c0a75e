/*
 * Checks a JSON list file from both sides: what save() leaves on disk and what load() makes of
 * text planted there. Each test works in its own temporary folder, so the list object under test
 * is the sole link between the steps. Damaged text has to surface as DecodeError, while a path
 * that cannot be read as a file surfaces as std::system_error.
 */
#include "TolvanDaemon/util/JSONListFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/json/DecodeError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Reads the raw text past the class under test, so that layout and key order can be compared. A
// file that cannot be opened gives an empty string.
std::string readListFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A missing file loads as an empty list, whereas an existing file of zero bytes is refused as
// corrupt further down.
TEST(JSONListFile, CreatesItsFolderAndReadsNothingAsEmpty) {
    testing::TempDir dir;
    const JSONListFile<GitRepo> list(dir / "a/b", "repos.json");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    EXPECT_EQ(list.file(), dir / "a/b/repos.json");
    EXPECT_TRUE(list.load().empty());
}

TEST(JSONListFile, WritesSortedByNameInBrowserOrder) {
    testing::TempDir dir;
    const JSONListFile<FileRoot> list(dir.path(), "files.json");
    JSONListFile<FileRoot>::Map roots;
    for (const FileRoot& r : {FileRoot{"z", "notes 10", "/n10", false}, FileRoot{"y", "Notes 9", "/n9", false},
                              FileRoot{"x", "beta", "/b", true}, FileRoot{"w", "Alpha", "/a", false}})
        roots.emplace(r.id, r);
    list.save(roots);
    EXPECT_EQ(readListFile(list.file()), R"([
  {
    "id": "w",
    "isRepo": false,
    "name": "Alpha",
    "path": "/a"
  },
  {
    "id": "x",
    "isRepo": true,
    "name": "beta",
    "path": "/b"
  },
  {
    "id": "y",
    "isRepo": false,
    "name": "Notes 9",
    "path": "/n9"
  },
  {
    "id": "z",
    "isRepo": false,
    "name": "notes 10",
    "path": "/n10"
  }
])");
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: read
    // and write for the owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(list.file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(list.load(), roots);
}

TEST(JSONListFile, FirstRecordOfAnIdWins) {
    testing::TempDir dir;
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before load() opens it.
    std::ofstream(dir / "repos.json") << R"([{"id":"web","name":"First","path":"/1"},
                                           {"id":"api","name":"Api","path":"/2"},
                                           {"id":"web","name":"Second","path":"/3"}])";
    const auto repos = JSONListFile<GitRepo>(dir.path(), "repos.json").load();
    ASSERT_EQ(repos.size(), 2u);
    EXPECT_EQ(repos.at("web").name, "First");
}

TEST(JSONListFile, RefusesCorruptFiles) {
    const char* texts[] = {
        "",
        "not json",
        R"({"id":"web","name":"Web","path":"/w"})",    // not an array
        R"([{"id":"web","name":"Web"}])",              // a record without a required key
        R"([{"id":"web","name":"Web","path":"/w"},)",  // cut short
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        testing::TempDir dir;
        std::ofstream(dir / "repos.json") << text;
        EXPECT_THROW(JSONListFile<GitRepo>(dir.path(), "repos.json").load(), DecodeError);
    }
    // A folder in the file's place exists but cannot be read as text, which is an I/O error and
    // not a decoding one.
    testing::TempDir dir;
    fs::create_directory(dir / "repos.json");
    EXPECT_THROW(JSONListFile<GitRepo>(dir.path(), "repos.json").load(), std::system_error);
}

}  // namespace
}  // namespace tolvan
