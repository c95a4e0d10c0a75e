// The program's own smoke walk, run as a person would start it: the real
// desktop program, offscreen, walking a folder made here (a repository with
// a change, a subfolder with a text file, an SQLite file with a table). It
// keeps its data in the folder it is given and never in the person's own.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/io/AtomicFile.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/OwnFolders.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;

void smokeTable(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(
                  db, "create table items(id integer primary key, name text); insert into items(name) values ('tea');",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// The folder a walk leaves the person's own data in: nothing, ever.
bool smokeIsEmpty(const fs::path& folder) {
    std::error_code error;
    return !fs::exists(folder, error) || fs::is_empty(folder, error);
}

// Windows that later tests of this process open must not walk.
struct SmokeVariablesGo {
    ~SmokeVariablesGo() {
        for (const char* variable : {"TOLVAN_SMOKE", "TOLVAN_SMOKE_DATA", "TOLVAN_SMOKE_TIMEOUT"}) ::unsetenv(variable);
    }
};

TEST(SmokeWalkProgram, WalksARepositoryToTheEndAndStopsAtTheFirstStepAFolderFails) {
    const SmokeVariablesGo reset;
    tolvan::testing::GitSandbox sandbox;
    const fs::path repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "README.md", "# Shop\n");
    tolvan::testing::GitSandbox::write(repo, "src/cart.py", "def total(items):\n    return sum(items)\n");
    sandbox.git(repo, {"add", "-A"});
    sandbox.git(repo, {"commit", "-q", "-m", "First"});
    tolvan::testing::GitSandbox::write(repo, "README.md", "# Shop\n\nA change.\n");
    smokeTable(repo / "shop.db");
    const fs::path plain = sandbox.root() / "plain";
    tolvan::testing::GitSandbox::write(plain, "notes/todo.txt", "tea\n");

    const fs::path dir = sandbox.root() / "run";
    const tolvan::testing::OwnFolders own(dir);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TOLVAN_SMOKE_TIMEOUT", "100", 1);

    const struct Case {
        const char* what;
        fs::path folder;
        int status;
        std::vector<std::string> ending;
    } cases[] = {
        {"a repository with a change and an SQLite file",
         repo,
         0,
         {"smoke: git-changes ok", "smoke: git-log ok", "smoke: sqlite-query ok", "smoke: palette ok",
          "smoke: settings ok", "smoke: all ok"}},
        {"a folder that is not a repository",
         plain,
         1,
         {"smoke: file-card ok", "smoke: git-changes FAILED the folder is not a repo", "smoke: FAILED"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir / ("smoke-data-" + std::to_string(++run));
        ::setenv("TOLVAN_SMOKE", c.folder.c_str(), 1);
        ::setenv("TOLVAN_SMOKE_DATA", data.c_str(), 1);
        const fs::path log = dir / ("smoke-" + std::to_string(run) + ".log");
        tolvan::testing::ChildProgram program(TOLVANBOX_PROGRAM, {}, log);
        const int status = program.wait();
        const std::string text = readFileIfExists(log, 1 << 20).value_or("");
        EXPECT_EQ(status, c.status) << text;
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = text.substr(at, end - at);
            if (line.starts_with("smoke: ")) lines.push_back(line);
        }
        ASSERT_GE(lines.size(), c.ending.size()) << text;
        EXPECT_TRUE(lines.front().starts_with("smoke: start " + c.folder.string() + " on ")) << text;
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.ending.size()), lines.end()),
                  c.ending)
            << text;
        // The walk's box kept its data where it was told to.
        EXPECT_TRUE(fs::exists(data / "data" / "tolvanbox")) << text;
    }
    for (const char* own : {"own-data", "own-config", "own-cache"}) EXPECT_TRUE(smokeIsEmpty(dir / own)) << own;
}

}  // namespace
}  // namespace tolvan::ui
