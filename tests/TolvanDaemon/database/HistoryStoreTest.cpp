/*
 * Checks the query history, which lives in memory and in a file of one JSON entry per line. Tests
 * record runs through a store, then compare its list with the raw lines and with what a freshly
 * opened store loads. Changes are normally appended, while deleting, clearing, loading a damaged
 * file and growing to twice the cap rewrite the file. Further tests cover torn and corrupt files,
 * and a full disk, where a refused append stays in memory but a refused delete or clear changes
 * nothing. The log callback collects lines so that tests can count how often a problem is
 * reported.
 */
#include "TolvanDaemon/database/HistoryStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/NoFreeDescriptors.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using HistoryParams = std::optional<std::vector<std::optional<std::string>>>;

// Each entry made here has an id of its own, so two calls with the same arguments differ only in
// id. That lets the folding tests tell which run's id was kept.
HistoryEntry run(const std::string& connection, const std::string& sql, HistoryParams params = std::nullopt,
                 std::int64_t at = 1'700'000'000'000) {
    HistoryEntry e;
    e.connection = connection;
    e.sql = sql;
    e.params = std::move(params);
    e.startedAt = Timestamp::fromMillis(at);
    e.durationMs = 5;
    e.rowCount = 1;
    return e;
}

// A last line without a line feed counts as a line too, and a missing file gives an empty list.
std::vector<std::string> fileLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A missing file and an empty one both read as an empty string, so this cannot tell them apart.
std::string readHistoryFile(const fs::path& file) { return readFileIfExists(file).value_or(""); }

std::vector<std::string> sqlOf(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.sql);
    return out;
}

// The mask drops the file type bits and keeps the permission bits, so a plain private file gives
// 0600.
mode_t modeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
}

class HistoryStoreTest : public ::testing::Test {
protected:
    // The log callback captures the fixture, so a store must not outlive the test. The store works
    // in a subfolder, which tests can remove or prepare before opening.
    std::unique_ptr<HistoryStore> open(std::size_t cap = 5000) {
        return std::make_unique<HistoryStore>(dir_.path() / "data", cap,
                                              [this](std::string_view line) { logged_.emplace_back(line); });
    }
    fs::path file() const { return dir_.path() / "data" / "history.jsonl"; }

    testing::TempDir dir_;
    std::vector<std::string> logged_;
};

TEST_F(HistoryStoreTest, RepeatedRunFoldsIntoNewestEntryAndSurvivesRestart) {
    auto store = open();
    store->record(run("pg", "select 1", HistoryParams{{"a", std::nullopt}}, 1000));
    // Same connection, statement and parameters as the first run, a null parameter included, but
    // with another id. The fields set below differ on purpose: the folded entry must take them
    // from the latest run.
    HistoryEntry second = run("pg", "select 1", HistoryParams{{"a", std::nullopt}}, 2000);
    second.durationMs = 77;
    second.rowCount = 9;
    second.truncated = true;
    second.source = HistorySource::Tail;
    store->record(second);

    const auto listed = store->list(std::nullopt, std::nullopt, 200);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].runs, 2);
    EXPECT_EQ(listed[0].startedAt, Timestamp::fromMillis(2000));
    EXPECT_EQ(listed[0].durationMs, 77);
    EXPECT_EQ(listed[0].rowCount, 9);
    EXPECT_TRUE(listed[0].truncated);
    EXPECT_EQ(listed[0].source, HistorySource::Tail);
    EXPECT_NE(listed[0].id, second.id);  // keeps the first run's id

    // Folding appends a second line under the same id instead of changing the first one in place.
    // Loading then has to let the later line win.
    const auto lines = fileLines(file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(decodeJson<HistoryEntry>(lines[0]).id, decodeJson<HistoryEntry>(lines[1]).id);

    // The new store loads the file before the assignment destroys the old one. What it lists must
    // therefore have been written by record and not by a destructor.
    store = open();
    EXPECT_EQ(store->list(std::nullopt, std::nullopt, 200), listed);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(HistoryStoreTest, OnlyAnExactRepeatOfTheNewestEntryFolds) {
    struct Step {
        const char* connection;
        const char* sql;
        HistoryParams params;
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int64_t> runsNewestFirst;
    } cases[] = {
        {"same twice", {{"a", "select 1", {}}, {"a", "select 1", {}}}, {2}},
        {"A B A", {{"a", "A", {}}, {"a", "B", {}}, {"a", "A", {}}}, {1, 1, 1}},
        {"other connection between", {{"a", "A", {}}, {"b", "A", {}}, {"a", "A", {}}}, {1, 1, 1}},
        {"other connection", {{"a", "A", {}}, {"b", "A", {}}}, {1, 1}},
        {"no params vs empty params", {{"a", "A", {}}, {"a", "A", HistoryParams(std::in_place)}}, {1, 1}},
        {"different params", {{"a", "A", HistoryParams{{"1"}}}, {"a", "A", HistoryParams{{"2"}}}}, {1, 1}},
        {"null vs text param",
         {{"a", "A", HistoryParams{{std::nullopt}}}, {"a", "A", HistoryParams{{"NULL"}}}},
         {1, 1}},
        {"same params thrice",
         {{"a", "A", HistoryParams{{"1"}}}, {"a", "A", HistoryParams{{"1"}}}, {"a", "A", HistoryParams{{"1"}}}},
         {3}},
        {"case counts", {{"a", "select 1", {}}, {"a", "SELECT 1", {}}}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the entries of the previous case would be loaded and could fold with the
        // first step.
        fs::remove_all(dir_.path() / "data");
        auto store = open();
        for (const Step& s : c.steps) store->record(run(s.connection, s.sql, s.params));
        std::vector<std::int64_t> runs;
        for (const auto& e : store->list(std::nullopt, std::nullopt, 200)) runs.push_back(e.runs);
        EXPECT_EQ(runs, c.runsNewestFirst);
    }
}

TEST_F(HistoryStoreTest, FileLinesAreSortedKeysWithSlashesAsWritten) {
    auto store = open();
    HistoryEntry e = run("pg", "select '/path/x'", HistoryParams{{"a/b", std::nullopt}}, 1709251199999);
    e.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    e.error = "boom";
    // An absent row count leaves its key out of the line, while a null parameter is written as
    // null so that its position is kept.
    e.rowCount.reset();
    store->record(e);
    EXPECT_EQ(readHistoryFile(file()),
              R"({"connection":"pg","durationMs":5,"error":"boom","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
              R"("params":["a/b",null],"runs":1,"source":"query","sql":"select '/path/x'",)"
              R"("startedAt":"2024-02-29T23:59:59.999Z","truncated":false})"
              "\n");
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(HistoryStoreTest, CapKeepsNewestAndRewritesAtTwiceTheCap) {
    auto store = open(5);
    // The statements differ, so none fold and each run adds a line. With a cap of 5, nine lines
    // stay below the limit of 10 while the list already shows only the newest five.
    for (int i = 0; i < 9; ++i) store->record(run("a", "q" + std::to_string(i)));
    // 9 lines appended, 5 entries kept; the file is not yet at twice the cap.
    EXPECT_EQ(fileLines(file()).size(), 9u);
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 100)),
              (std::vector<std::string>{"q8", "q7", "q6", "q5", "q4"}));

    store->record(run("a", "q9"));  // line 10: rewritten to the 5 entries
    const auto lines = fileLines(file());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(decodeJson<HistoryEntry>(lines.front()).sql, "q5");
    EXPECT_EQ(decodeJson<HistoryEntry>(lines.back()).sql, "q9");
    EXPECT_EQ(modeOf(file()), 0600u);

    // After the rewrite, appending goes on from the 5 lines left, so this run makes 6 and the next
    // rewrite is again some lines away.
    store->record(run("a", "q10"));
    EXPECT_EQ(fileLines(file()).size(), 6u);
}

TEST_F(HistoryStoreTest, OverlongFileIsRewrittenAtStart) {
    {
        // The first store is gone before the second opens the same file. Its cap of 100 leaves all
        // seven lines in place.
        auto store = open(100);
        for (int i = 0; i < 7; ++i) store->record(run("a", "q" + std::to_string(i)));
    }
    auto store = open(5);
    // Seven lines are fewer than twice the cap of 5, so an append would not have rewritten them.
    // Loading does so as soon as the file holds more than the cap, keeping q2 to q6.
    const auto lines = fileLines(file());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(decodeJson<HistoryEntry>(lines.front()).sql, "q2");
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 100)),
              (std::vector<std::string>{"q6", "q5", "q4", "q3", "q2"}));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(HistoryStoreTest, LoadKeepsEachIdOnceWhereItsLatestLinePutsIt) {
    HistoryEntry a = run("c", "A"), b = run("c", "B");
    HistoryEntry a2 = a;
    a2.runs = 4;
    ensureDirectory(dir_.path() / "data");
    // The file holds A, B, a blank line and A again with 4 runs. The later line both replaces A's
    // values and moves it past B, so A is listed as the newest.
    writeFileAtomically(file(), encodeJson(a) + "\n" + encodeJson(b) + "\n\n" + encodeJson(a2) + "\n");
    auto store = open();
    const auto listed = store->list(std::nullopt, std::nullopt, 100);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].sql, "A");
    EXPECT_EQ(listed[0].runs, 4);
    EXPECT_EQ(listed[1].sql, "B");
}

TEST_F(HistoryStoreTest, LastLineWithoutLineFeedKeepsItsEntry) {
    ensureDirectory(dir_.path() / "data");
    writeFileAtomically(file(), encodeJson(run("c", "first")));
    // Each open() here is a temporary that is destroyed at the end of its statement. The append
    // has to start on a new line; run together with the first entry, the two objects would share
    // one line and neither would parse.
    open()->record(run("c", "second"));
    EXPECT_EQ(sqlOf(open()->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(HistoryStoreTest, DamagedFileIsMovedAsideAndReadableEntriesKept) {
    HistoryEntry good = run("c", "select 1");
    HistoryEntry unknownSource = run("c", "select 2");
    std::string unknownLine = encodeJson(unknownSource);
    // Replaces the 7 characters of the quoted word. The line stays valid JSON, and its entry must
    // be kept although the source is not a known one.
    unknownLine.replace(unknownLine.find("\"query\""), 7, "\"later\"");  // unknown kinds read as query
    Json noRuns = Json::parse(encodeJson(run("c", "select 3")));
    // An entry without its run count is not readable, so select 3 is missing from the list.
    noRuns.erase("runs");
    // Five lines: a good entry, text that is no JSON, an entry without runs, one with an unknown
    // source, and a cut one. Only the first and fourth can be kept.
    const std::string original = encodeJson(good) + "\n" + "{not json\n" + noRuns.dump() + "\n" + unknownLine + "\n" +
                                 R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sql")";
    ensureDirectory(dir_.path() / "data");
    writeFileAtomically(file(), original);

    auto store = open();
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 100)), (std::vector<std::string>{"select 2", "select 1"}));
    const fs::path aside = dir_.path() / "data" / "history.jsonl.corrupt";
    // The moved file keeps the original bytes whole, so lines that were skipped can still be
    // recovered by hand. The new file holds just the two readable entries.
    EXPECT_EQ(readHistoryFile(aside), original);
    EXPECT_EQ(fileLines(file()).size(), 2u);
    EXPECT_EQ(modeOf(file()), 0600u);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find(file().string()), std::string::npos);
    EXPECT_NE(logged_[0].find(aside.string()), std::string::npos);

    // A second damaged file finds the first name taken.
    store.reset();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next store loads it.
    std::ofstream(file(), std::ios::app) << "garbage\n";
    store = open();
    EXPECT_TRUE(fs::exists(dir_.path() / "data" / "history.jsonl.corrupt-2"));
    EXPECT_EQ(store->list(std::nullopt, std::nullopt, 100).size(), 2u);
}

TEST_F(HistoryStoreTest, UnreadableFileIsMovedAsideToo) {
    fs::create_directories(file());  // a folder where the file should be
    auto store = open();
    EXPECT_TRUE(store->list(std::nullopt, std::nullopt, 10).empty());
    // The folder is renamed as a whole. That frees the path, so the record below can create a real
    // file there.
    EXPECT_TRUE(fs::is_directory(dir_.path() / "data" / "history.jsonl.corrupt"));
    store->record(run("c", "select 1"));
    EXPECT_EQ(fileLines(file()).size(), 1u);
    EXPECT_EQ(logged_.size(), 1u);
}

// Half a line is what a crash during the first append leaves, so that one
// case reads as an empty history too.
TEST_F(HistoryStoreTest, EveryKindOfCorruptFileIsSetAsideButAnEmptyOrCutOneIsAnEmptyHistory) {
    // Each kind of damage gets a folder of its own, named after it, so the names of files set
    // aside do not mix between cases.
    for (const auto& damage : testing::corruptCases(encodeJson(run("c", "select 1")) + "\n")) {
        SCOPED_TRACE(damage.name);
        const fs::path data = dir_.path() / damage.name;
        fs::create_directories(data);
        const fs::path history = data / "history.jsonl";
        testing::plantCorrupt(damage, history);
        testing::LogLines log;
        auto store = std::make_unique<HistoryStore>(data, 5000, log.sink());
        EXPECT_TRUE(store->list(std::nullopt, std::nullopt, 10).empty());

        // The box writes an empty file itself when the history is cleared.
        const bool cut = std::string_view(damage.name) == "truncated JSON";
        // Three results are possible. Corrupt bytes are set aside and logged once, a cut line is
        // dropped and logged once, and an empty file gives neither a moved file nor a log line.
        const bool corrupt = damage.bytes != std::string() && !cut;
        EXPECT_EQ(fs::exists(data / "history.jsonl.corrupt"), corrupt);
        EXPECT_EQ(log.lines().size(), corrupt || cut ? 1u : 0u);
        if (corrupt) {
            EXPECT_TRUE(testing::holdsPlanted(damage, data / "history.jsonl.corrupt"));
            EXPECT_EQ(log.naming(data / "history.jsonl.corrupt"), 1u);
        }

        // A damaged line in mid-file sets the file aside again, under a free name.
        store->record(run("c", "select 2"));
        store.reset();
        // The line feed matters: a broken line that ends with one counts as damage, whereas the
        // same text without it at the very end could pass for a cut append.
        std::ofstream(history, std::ios::app) << "{\"not\":\n";
        store = std::make_unique<HistoryStore>(data, 5000, log.sink());
        EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)), std::vector<std::string>{"select 2"});
        // The plain name is free unless the first damage already took it; then the number 2 is
        // added and the earlier file stays as it was.
        const fs::path second = data / (corrupt ? "history.jsonl.corrupt-2" : "history.jsonl.corrupt");
        EXPECT_NE(readHistoryFile(second).find("select 2"), std::string::npos);
        if (corrupt) {
            EXPECT_TRUE(testing::holdsPlanted(damage, data / "history.jsonl.corrupt"));
        }
    }
}

// A kill in the middle of an append leaves a cut last line. Nothing was
// answered for it, so it is dropped without setting the file aside, and the
// file is rewritten so the next append cannot bury it in mid-file; the one
// log line says a line was dropped.
TEST_F(HistoryStoreTest, ACutLastLineIsDroppedNotSetAside) {
    // A missing line feed alone does not condemn the last line. If it still parses, as in the
    // third case, it is kept and nothing is logged; only text that cannot be read is dropped.
    const struct {
        const char* name;
        std::string tail;
        std::vector<std::string> kept;
        bool dropped;
    } cases[] = {
        {"cut object", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sql")", {"first"}, true},
        {"one brace", "{", {"first"}, true},
        {"whole line without its line feed", encodeJson(run("c", "second")), {"second", "first"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged_.clear();
        fs::remove_all(dir_.path() / "data");
        ensureDirectory(dir_.path() / "data");
        writeFileAtomically(file(), encodeJson(run("c", "first")) + "\n" + c.tail);
        // Loading repairs the tail before this append. Were the cut text still there, "third"
        // would be written behind it on the same line and be lost at the next load.
        open()->record(run("c", "third"));
        std::vector<std::string> expected = c.kept;
        expected.insert(expected.begin(), "third");
        EXPECT_EQ(sqlOf(open()->list(std::nullopt, std::nullopt, 10)), expected);
        EXPECT_FALSE(fs::exists(dir_.path() / "data" / "history.jsonl.corrupt"));
        // As many lines as entries means that no remnant is left and each entry has its own line.
        EXPECT_EQ(fileLines(file()).size(), expected.size());
        // Two stores have loaded the file by now, yet at most one line is logged, because the
        // second one finds it already repaired.
        ASSERT_EQ(logged_.size(), c.dropped ? 1u : 0u);
        if (c.dropped) {
            EXPECT_TRUE(logged_[0].starts_with("tolvand: " + file().string() + " ")) << logged_[0];
            EXPECT_NE(logged_[0].find("(entries: 1, lines skipped: 1)"), std::string::npos) << logged_[0];
        }
    }
}

// The box's own log goes to standard error: one line per load however many
// lines were skipped, and none once the file is sound again.
TEST_F(HistoryStoreTest, SkippedLinesAreCountedOnceOnStandardError) {
    const std::string good = encodeJson(run("c", "select 1")) + "\n";
    const std::string cut = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sql")";
    const struct {
        const char* name;
        std::string bytes;
        bool setAside;
        const char* outcome;
    } cases[] = {
        {"cut last line", good + cut, false, "(entries: 1, lines skipped: 1)"},
        {"garbage lines and a cut last line", good + "garbage\n{\"sql\":1}\n" + good + cut, true,
         "(entries: 1, lines skipped: 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir_.path() / c.name;
        ensureDirectory(data);
        writeFileAtomically(data / "history.jsonl", c.bytes);

        ::testing::internal::CaptureStderr();
        // No cap and no log callback are given, so the store falls back to its defaults and logs
        // to standard error, which is captured here.
        auto store = std::make_unique<HistoryStore>(data);
        store->record(run("c", "select 2"));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(said.starts_with("tolvand: " + (data / "history.jsonl").string() + " ")) << said;
        EXPECT_NE(said.find(c.outcome), std::string::npos) << said;
        EXPECT_EQ(said.find("history.jsonl.corrupt") != std::string::npos, c.setAside) << said;

        // The first store is released before the second capture starts, so only the output of the
        // second load is caught.
        store.reset();
        ::testing::internal::CaptureStderr();
        store = std::make_unique<HistoryStore>(data);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)),
                  (std::vector<std::string>{"select 2", "select 1"}));
    }
}

TEST_F(HistoryStoreTest, ListFiltersAndLimits) {
    auto store = open();
    store->record(run("a", "SELECT * from orders"));
    store->record(run("b", "select 2"));
    store->record(run("a", "update t set x = 1"));
    store->record(run("secret", "select secret"));
    store->record(run("a", "Select 3"));

    // Hides one connection, as a caller without access to it would see the history. An empty
    // filter in the table below lets every connection through.
    const auto allow = [](const std::string& c) { return c != "secret"; };
    const struct Case {
        const char* name;
        std::optional<std::string> connection;
        std::optional<std::string> search;
        std::int64_t limit;
        HistoryStore::ConnectionFilter visible;
        std::vector<std::string> sql;
    } cases[] = {
        {"all",
         {},
         {},
         200,
         {},
         {"Select 3", "select secret", "update t set x = 1", "select 2", "SELECT * from orders"}},
        {"connection", "a", {}, 200, {}, {"Select 3", "update t set x = 1", "SELECT * from orders"}},
        {"search any case, trimmed",
         {},
         " \n SeLeCt \t",
         200,
         {},
         {"Select 3", "select secret", "select 2", "SELECT * from orders"}},
        {"blank search filters nothing", {}, "   ", 2, {}, {"Select 3", "select secret"}},
        {"connection and search", "a", "select", 200, {}, {"Select 3", "SELECT * from orders"}},
        {"limit", {}, {}, 2, {}, {"Select 3", "select secret"}},
        {"limit 0 gives the newest match", {}, "update", 0, {}, {"update t set x = 1"}},
        {"negative limit too", "b", {}, -5, {}, {"select 2"}},
        {"visible connections only", {}, "select", 2, allow, {"Select 3", "select 2"}},
        {"hidden connection asked by name", "secret", {}, 200, allow, {}},
        {"no match", "c", {}, 200, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqlOf(store->list(c.connection, c.search, c.limit, c.visible)), c.sql);
    }
}

TEST_F(HistoryStoreTest, DeleteRewritesWithoutTheEntry) {
    auto store = open();
    store->record(run("a", "one"));
    store->record(run("a", "two"));
    // Parsed from lower case, while the message expected below shows the id in upper case.
    const Uuid unknown = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    try {
        store->deleteEntry(unknown);
        ADD_FAILURE() << "deleted an unknown id";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_EQ(e.message(), "no history entry E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    }
    // The search text finds the older entry, whose id was given inside run and is not known here
    // otherwise.
    const Uuid first = store->list(std::nullopt, "one", 1).at(0).id;
    store->deleteEntry(first);
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"two"}));
    // One line left means the file was written anew without the entry, not extended with a mark
    // for the deletion.
    ASSERT_EQ(fileLines(file()).size(), 1u);
    EXPECT_EQ(decodeJson<HistoryEntry>(fileLines(file())[0]).sql, "two");
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(HistoryStoreTest, ClearOneConnectionOrAll) {
    auto store = open();
    const std::pair<const char*, const char*> runs[] = {
        {"a", "a1"}, {"b", "b1"}, {"a", "a2"}, {"c", "c1"}, {"b", "b2"}};
    for (const auto& [connection, sql] : runs) store->record(run(connection, sql));
    store->clear(std::string("a"));
    // The other connections keep their order, newest first, although their entries lay between the
    // removed ones.
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"b2", "c1", "b1"}));
    EXPECT_EQ(fileLines(file()).size(), 3u);
    store->clear(std::nullopt);
    EXPECT_TRUE(store->list(std::nullopt, std::nullopt, 10).empty());
    EXPECT_EQ(readHistoryFile(file()), "");
    // A fresh store finds nothing either, so the entries are gone from the disk and not only from
    // memory.
    EXPECT_TRUE(open()->list(std::nullopt, std::nullopt, 10).empty());
}

TEST_F(HistoryStoreTest, FailedRewriteOfClearIsThrownAndMemoryKeepsTheEntries) {
    auto store = open();
    store->record(run("a", "one"));
    // A folder in place of the file makes the atomic rename fail.
    fs::remove(file());
    fs::create_directories(file() / "x");
    EXPECT_THROW(store->clear(std::nullopt), std::system_error);
    // The entries leave memory only after the rewrite has succeeded. In the other order the list
    // would look empty while the caller was told that clearing failed.
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"one"}));
    store->record(run("a", "two"));  // the append fails quietly
    EXPECT_EQ(store->list(std::nullopt, std::nullopt, 10).size(), 2u);
}

// A statement longer than a page: on a full tmpfs its append fills the last
// page's room and is then cut short.
std::string longSql(char letter) { return "select '" + std::string(10'000, letter) + "'"; }

// Runs the store on a small file system of its own that can be filled and freed at will. The store
// works directly in its root, so listing the names there shows whether a failed write left a
// temporary file behind.
class HistoryOnAFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk_.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    }
    std::unique_ptr<HistoryStore> open() {
        return std::make_unique<HistoryStore>(disk_.path(), 5000,
                                              [this](std::string_view line) { logged_.emplace_back(line); });
    }
    fs::path file() const { return disk_ / "history.jsonl"; }

    testing::FullDisk disk_;
    std::vector<std::string> logged_;
};

// What the call threw, as the routes answer it.
ErrorCode errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        // The exception can be of another type, such as the std::system_error a failed rewrite
        // throws, so it is wrapped first to get a code to compare.
        return DaemonError::wrapping(std::current_exception()).code();
    }
    ADD_FAILURE() << "no error";
    return ErrorCode::Internal;
}

TEST_F(HistoryOnAFullDiskTest, AnAppendCutShortIsTakenBackAndTheNextEntryKeepsItsOwnLine) {
    auto store = open();
    store->record(run("c", "first"));
    const std::string whole = readHistoryFile(file());
    disk_.fill();
    store->record(run("c", longSql('x')));
    // The part that still fitted is removed again. Left in place, it would have no line feed, and
    // the next entry would be joined to it.
    EXPECT_EQ(readHistoryFile(file()), whole);
    EXPECT_EQ(store->list(std::nullopt, std::nullopt, 10).size(), 2u);  // still in memory

    disk_.free();
    store->record(run("c", "third"));
    store.reset();
    // The long statement was held only in memory and is not written later when space returns, so a
    // restart loses it while its neighbours remain.
    EXPECT_EQ(sqlOf(open()->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"third", "first"}));
    EXPECT_EQ(disk_.namesIn(disk_.path()), (std::set<std::string>{"history.jsonl"}));
}

TEST_F(HistoryOnAFullDiskTest, TheBoxStartsOnAFullDiskWithATornLastLine) {
    const std::string first = encodeJson(run("c", "first")) + "\n";
    writeFileAtomically(file(), first + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sql")");
    disk_.fill();
    std::unique_ptr<HistoryStore> store;
    // No new file can be written here, so the repair must not depend on a rewrite. Shortening the
    // existing file is enough to get rid of the torn line.
    ASSERT_NO_THROW(store = open());
    EXPECT_EQ(sqlOf(store->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"first"}));
    EXPECT_EQ(readHistoryFile(file()), first);  // cut back, which takes no room
    // This short line still fits into the room left in the file's last page, so it is stored even
    // though the disk is full, and the reopened store below lists it.
    store->record(run("c", "second"));
    store.reset();
    disk_.free();
    EXPECT_EQ(sqlOf(open()->list(std::nullopt, std::nullopt, 10)), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(disk_.namesIn(disk_.path()), (std::set<std::string>{"history.jsonl"}));
}

TEST_F(HistoryOnAFullDiskTest, ARefusedDeleteOrClearKeepsTheEntriesInMemoryToo) {
    auto store = open();
    store->record(run("a", "one"));
    store->record(run("b", "two"));
    // Whole entries are compared later, not just statements, so a changed id or run count would
    // show as well.
    const std::vector<HistoryEntry> before = store->list(std::nullopt, std::nullopt, 10);
    disk_.fill();
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"delete", [&] { store->deleteEntry(before.back().id); }},
        {"clear one connection", [&] { store->clear(std::string("a")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), ErrorCode::DiskFull);
        EXPECT_EQ(store->list(std::nullopt, std::nullopt, 10), before);
    }
    EXPECT_EQ(disk_.namesIn(disk_.path()), (std::set<std::string>{"history.jsonl"}));
    disk_.free();
    store.reset();
    // The disk still holds the state from before the refused calls, so memory and file agree after
    // a restart.
    EXPECT_EQ(open()->list(std::nullopt, std::nullopt, 10), before);
}

// A line the disk refused stays listed only until the box stops: standard
// error says so once for each cause, not for every line, and again after an
// append went through in between.
TEST_F(HistoryOnAFullDiskTest, ALineTheDiskRefusedIsToldOnceOnStandardError) {
    auto store = open();
    store->record(run("c", "first"));
    const std::string notice = "tolvand: cannot write " + file().string() +
                               ": No space left on device; the queries run meanwhile stay in the history only "
                               "until the box stops";
    disk_.fill();
    // Each statement starts with its own word, so none folds into the one before, and each is long
    // enough to be refused. Three refusals must give a single notice.
    for (const char* sql : {"second", "third", "fourth"}) store->record(run("c", std::string(sql) + longSql('x')));
    EXPECT_EQ(logged_, std::vector<std::string>{notice});
    EXPECT_EQ(store->list(std::nullopt, std::nullopt, 10).size(), 4u);

    disk_.free();
    // Another cause, told once too: no descriptor for the file's open.
    {
        // Lasts only for this inner block. Descriptors are available again before the later
        // appends and the next notice.
        const testing::NoFreeDescriptors none;
        store->record(run("c", "fifth"));
        store->record(run("c", "sixth"));
    }
    ASSERT_EQ(logged_.size(), 2u);
    // The cause changed from a full disk to a failed open with no successful append between them,
    // and that alone is enough for a new notice.
    EXPECT_EQ(logged_[1], "tolvand: cannot open " + file().string() +
                              ": Too many open files; the queries run meanwhile stay in the history only until the "
                              "box stops");
    const std::size_t told = logged_.size();
    // This append succeeds and logs nothing, but it ends the run of failures. That is why the same
    // full disk is reported again below, making three lines in all.
    store->record(run("c", "taken"));
    EXPECT_EQ(logged_.size(), told);
    disk_.fill();
    store->record(run("c", "refused again" + longSql('y')));
    ASSERT_EQ(logged_.size(), told + 1);
    EXPECT_EQ(logged_.back(), notice);
}

}  // namespace
}  // namespace tolvan
