/*
 * Runs WorktreeEnv against real .env and compose files in temporary folders, with a small parser
 * in place of each real reader. A test writes files, asks for the folder's database, and compares
 * host, port and name. The Readers object also records what it was handed and how often, so a test
 * can tell a cached answer from a fresh read. Because a changed file triggers a new read, the
 * order of writes and queries within a test matters.
 */
#include "TolvanDaemon/git/insight/WorktreeEnv.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Stand-ins for the database model's and the compose model's readers, as
// small as these tests need: KEY=VALUE lines merged in order, and compose
// lines "service <name> [container <name>] <published>:<target>/<proto>".
struct Readers {
    // Goes up once per run of the environment reader, so an unchanged count after a query means
    // the answer came from the cache.
    int environmentCalls = 0;
    std::vector<std::string> lastTexts;
    std::map<std::string, std::string> composeVariables;
    std::vector<std::string> composeFiles;

    // The returned function holds a pointer to this object, so Readers must stay in place and
    // outlive any WorktreeEnv built from it. A later text overwrites a key of an earlier one:
    // DB_PORT=5432 followed by DB_PORT=6543 leaves 6543.
    WorktreeEnv::EnvironmentReader environment() {
        return [this](const std::vector<std::string>& texts, const std::string& id,
                      const std::string& folder) -> std::optional<ImportedConnection> {
            ++environmentCalls;
            lastTexts = texts;
            std::map<std::string, std::string> vars;
            for (const std::string& text : texts) {
                std::istringstream in(text);
                for (std::string line; std::getline(in, line);) {
                    const auto eq = line.find('=');
                    // Splits at the first equals sign, so a value may contain more of them; a line
                    // without one, such as the run of # characters in the size test, is ignored.
                    if (eq != std::string::npos) vars[line.substr(0, eq)] = line.substr(eq + 1);
                }
            }
            if (!vars.contains("DB_DATABASE")) return std::nullopt;
            ImportedConnection found;
            found.connection.id = id;
            found.connection.name = vars["DB_DATABASE"];
            found.connection.database = vars["DB_DATABASE"];
            // Looking up a missing DB_CONNECTION adds it with an empty value, which simply fails
            // this comparison. For sqlite the database becomes a path inside the folder and the
            // host is emptied.
            if (vars["DB_CONNECTION"] == "sqlite") {
                found.connection.kind = DBKind::sqlite();
                found.connection.host = "";
                found.connection.database = folder + "/" + vars["DB_DATABASE"];
            }
            if (vars.contains("DB_HOST")) found.connection.host = vars["DB_HOST"];
            if (vars.contains("DB_PORT")) found.connection.port = std::stoll(vars["DB_PORT"]);
            if (vars.contains("DB_PASSWORD")) found.password = vars["DB_PASSWORD"];
            return found;
        };
    }

    // Holds a pointer to this object as well. It keeps the variables and file names of its latest
    // call alone, and returns a project even when the files declare no service.
    WorktreeEnv::ComposeReader compose() {
        return [this](const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                      const std::map<std::string, std::string>& variables) -> std::optional<ComposeProject> {
            composeVariables = variables;
            composeFiles.clear();
            ComposeProject project;
            project.dir = dir;
            for (const auto& [name, text] : files) {
                composeFiles.push_back(name);
                std::istringstream in(text);
                std::string word;
                while (in >> word) {
                    if (word != "service") continue;
                    ComposeServiceSpec service;
                    in >> service.name;
                    std::string next;
                    in >> next;
                    // The word after the service name is either the port mapping or the keyword
                    // container; in the second case the container's name comes first and the
                    // mapping is read after it.
                    if (next == "container") {
                        service.containerName.emplace();
                        in >> *service.containerName >> next;
                    }
                    ComposePort port;
                    // For 15432:5432/tcp the colon is at 5 and the slash at 10, so published is
                    // 15432, target is the 4 characters from 6, 5432, and proto is tcp.
                    const auto colon = next.find(':');
                    const auto slash = next.find('/');
                    port.published = std::stoll(next.substr(0, colon));
                    port.target = std::stoll(next.substr(colon + 1, slash - colon - 1));
                    port.proto = next.substr(slash + 1);
                    service.ports.push_back(port);
                    project.services.push_back(service);
                }
            }
            return project;
        };
    }
};

// Member order matters: env_ is built from functions that point into readers_, so readers_ has to
// be constructed before it and destroyed after it.
class WorktreeEnvTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { testing::writeText(dir_ / name, text); }
    std::optional<WorktreeDB> database() { return env_.database(dir_.path().string()); }

    testing::TempDir dir_;
    Readers readers_;
    WorktreeEnv env_{readers_.environment(), readers_.compose()};
};

// Builds the expected value for whole-object comparisons; the fields not set here keep their
// defaults.
WorktreeDB db(std::string host, std::int64_t port, std::string database, DBKind kind = DBKind::postgres()) {
    WorktreeDB d;
    d.host = std::move(host);
    d.port = port;
    d.database = std::move(database);
    d.kind = kind;
    return d;
}

// The file gives neither host nor port, so this also pins what an answer falls back to: localhost
// and 5432.
TEST_F(WorktreeEnvTest, ReadsTheDatabaseOfASingleEnvFile) {
    write(".env", "DB_DATABASE=app\n");
    EXPECT_EQ(database(), db("localhost", 5432, "app"));
}

TEST_F(WorktreeEnvTest, LaterEnvironmentFilesWin) {
    const struct Case {
        const char* env;
        const char* local;
        std::int64_t port;
    } cases[] = {
        {"DB_DATABASE=app\nDB_PORT=5432\n", "DB_PORT=6543\n", 6543},
        {"DB_DATABASE=app\nDB_PORT=6543\n", "DB_PORT=5432\n", 5432},
    };
    // Each case gets its own folder and WorktreeEnv, so no cached answer carries over. The two
    // cases swap the port values, which rules out a rule such as the higher port winning.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        testing::TempDir dir;
        testing::writeText(dir / ".env", c.env);
        testing::writeText(dir / ".env.local", c.local);
        WorktreeEnv env(readers_.environment(), readers_.compose());
        EXPECT_EQ(env.database(dir.path().string()), db("localhost", c.port, "app"));
    }
    // All five in their order: .env, .env.local, .env.development, .env.development.local, .env.dev.
    for (const char* name : {".env.dev", ".env.development.local", ".env.development", ".env.local", ".env"}) {
        // The files are created in the reverse of their reading order, so an implementation that
        // went by age or by creation order would fail.
        write(name, std::string("DB_DATABASE=") + name + "\n");
    }
    EXPECT_EQ(database()->database, ".env.dev");
    EXPECT_EQ(readers_.lastTexts.size(), 5u);
    EXPECT_EQ(readers_.lastTexts.front(), "DB_DATABASE=.env\n");
}

// The first .env is 16 bytes of setting plus 65521 of filler, 65537 in all, one more than 65536.
// The second is a link to a perfectly readable file. Both count as absent, and with no text left
// the environment reader is not called at all.
TEST_F(WorktreeEnvTest, SkipsOversizedFilesAndLinks) {
    write(".env", "DB_DATABASE=app\n" + std::string(65537 - 16, '#'));
    EXPECT_EQ(database(), std::nullopt);
    testing::TempDir elsewhere;
    testing::writeText(elsewhere / "secret.env", "DB_DATABASE=stolen\n");
    testing::TempDir linked;
    std::filesystem::create_symlink(elsewhere / "secret.env", linked / ".env");
    EXPECT_EQ(env_.database(linked.path().string()), std::nullopt);
    EXPECT_EQ(readers_.environmentCalls, 0);
}

// The call count tells the cases apart: a repeated query and an unrelated file leave it alone,
// while a new .env.local, a changed modification time and a new compose override each add one.
TEST_F(WorktreeEnvTest, ReadsAgainOnlyWhenAWatchedFileChanges) {
    write(".env", "DB_DATABASE=app\n");
    database();
    database();
    EXPECT_EQ(readers_.environmentCalls, 1);
    write("unwatched.txt", "x");
    database();
    EXPECT_EQ(readers_.environmentCalls, 1);

    // A new modification time alone makes it read again.
    write(".env.local", "");
    database();
    EXPECT_EQ(readers_.environmentCalls, 2);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / ".env.local").c_str(), &st), 0);
    // Index 0 is the access time, kept as it was, and index 1 the modification time. Ten seconds
    // are added, so the change shows even on a file system with coarse timestamps, while size and
    // content stay the same.
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 10;
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / ".env.local").c_str(), times, 0), 0);
    database();
    EXPECT_EQ(readers_.environmentCalls, 3);

    // An empty override without a base file adds no service, yet its appearance still makes the
    // cached answer stale.
    write("compose.override.yaml", "");
    database();
    EXPECT_EQ(readers_.environmentCalls, 4);
}

// A folder whose .env names no database is remembered, so the reader runs once for two queries. A
// folder that doesn't exist leaves no entry, hence a count of 1 rather than 2. Pruning with an
// empty list of folders to keep empties the cache.
TEST_F(WorktreeEnvTest, AnAnswerOfNothingIsCachedToo) {
    write(".env", "APP=1\n");
    EXPECT_EQ(database(), std::nullopt);
    EXPECT_EQ(database(), std::nullopt);
    EXPECT_EQ(readers_.environmentCalls, 1);
    EXPECT_EQ(env_.database((dir_ / "missing").string()), std::nullopt);
    EXPECT_EQ(env_.cachedCount(), 1u);
    env_.prune({});
    EXPECT_EQ(env_.cachedCount(), 0u);
}

// The host is replaced by localhost and the port by the published one when a service or container
// name equals DB_HOST, the target equals DB_PORT and the protocol is tcp. If one of these differs,
// the .env values stand: 15432:5433 leaves db and 5432.
TEST_F(WorktreeEnvTest, MapsAComposeServiceToItsPublishedTcpPort) {
    const struct Case {
        const char* compose;
        std::string host;
        std::int64_t port;
    } cases[] = {
        {"service db 15432:5432/tcp", "localhost", 15432},
        {"service db 15432:5432/udp", "db", 5432},
        {"service db 15432:5433/tcp", "db", 5432},
        {"service postgres container db 25432:5432/tcp", "localhost", 25432},
        {"service other 1:5432/tcp", "db", 5432},
    };
    write(".env", "DB_DATABASE=app\nDB_HOST=db\nDB_PORT=5432\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compose);
        env_.prune({});  // two quick writes of one size may share a modification time
        write("compose.yaml", c.compose);
        const std::optional<WorktreeDB> found = database();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->host, c.host);
        EXPECT_EQ(found->port, c.port);
    }
    // PWD is expected as the resolved path, which differs from dir_ when the temporary folder lies
    // behind a link. The buffer is filled with NULs, so going through c_str() cuts it at the
    // path's end.
    std::string real(PATH_MAX, '\0');
    ASSERT_TRUE(::realpath(dir_.path().c_str(), real.data()));
    EXPECT_EQ(readers_.composeVariables.at("PWD"), std::string(real.c_str()));
    EXPECT_EQ(readers_.composeVariables.at("DB_HOST"), "db");
}

// One base and one override are used, not all that exist: compose.yml goes before
// docker-compose.yml, and the override names follow the same preference. The reader gets the base
// first.
TEST_F(WorktreeEnvTest, PicksTheFirstBaseAndTheFirstOverrideComposeFile) {
    write(".env", "DB_DATABASE=app\nDB_HOST=db\n");
    write("docker-compose.yml", "service db 1:5432/tcp");
    write("compose.yml", "service db 2:5432/tcp");
    write("docker-compose.override.yml", "");
    write("compose.override.yml", "");
    database();
    EXPECT_EQ(readers_.composeFiles, (std::vector<std::string>{"compose.yml", "compose.override.yml"}));
    // Only an override: no compose project at all.
    testing::TempDir only;
    testing::writeText(only / ".env", "DB_DATABASE=app\nDB_HOST=db\n");
    testing::writeText(only / "compose.override.yaml", "service db 3:5432/tcp");
    // The list still holds the two names from the first folder, so it is emptied to make the check
    // below speak for the second folder alone.
    readers_.composeFiles.clear();
    EXPECT_EQ(env_.database(only.path().string())->host, "db");
    EXPECT_TRUE(readers_.composeFiles.empty());
}

// The given name replaces the one the reader took from the database, app, and the id is derived
// from it: Feature X becomes feature-x. Host and port still go through the compose mapping, and
// the password is passed along.
TEST_F(WorktreeEnvTest, AnImportedConnectionIsNamedAfterTheWorktree) {
    write(".env", "DB_DATABASE=app\nDB_HOST=db\nDB_PORT=5432\nDB_PASSWORD=s3cret\n");
    write("compose.yaml", "service db 15432:5432/tcp");
    const std::optional<ImportedConnection> found = env_.importedConnection(dir_.path().string(), "Feature X");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->connection.id, "feature-x");
    EXPECT_EQ(found->connection.name, "Feature X");
    EXPECT_EQ(found->connection.host, "localhost");
    EXPECT_EQ(found->connection.port, 15432);
    EXPECT_EQ(found->password, "s3cret");
    EXPECT_EQ(env_.cachedCount(), 0u);  // uncached
}

}  // namespace
}  // namespace tolvan
