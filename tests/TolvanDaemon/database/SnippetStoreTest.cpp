/*
 * Tests the snippet store in two halves. The store tests save, list and delete snippets in a
 * temporary folder, then often open a second store on the same folder to see what really reached
 * the disk, also after damage and failed writes. The render tests need no store: they pass SQL
 * with placeholders to the static render and compare the text and parameters for each dialect.
 */
#include "TolvanDaemon/database/SnippetStore.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using Values = SnippetStore::Values;
using Params = std::vector<std::optional<std::string>>;

// The error as the routes answer it.
void expectError(const std::function<void()>& call, ErrorCode code, const std::string& message) {
    // ADD_FAILURE records the failure without throwing by default, so a call that wrongly succeeds
    // does not fall into the handler below.
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (...) {
        // Wrapping accepts whatever was thrown, so errors that did not start as a DaemonError are
        // compared by code and message too.
        const DaemonError e = DaemonError::wrapping(std::current_exception());
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(e.message(), message);
    }
}

Snippet snippet(std::string id, std::string name, std::string sql = "select 1",
                std::optional<std::string> connection = std::nullopt) {
    return Snippet{std::move(id), std::move(name), std::move(connection), std::move(sql)};
}

std::vector<std::string> idsOf(const std::vector<Snippet>& snippets) {
    std::vector<std::string> out;
    for (const auto& s : snippets) out.push_back(s.id);
    return out;
}

// The case table below keeps bare pointers into this string, which hold because it lives until the
// program ends.
const std::string kSlugMessage = "snippet id must be a slug: a-z, 0-9 and -";

TEST(SnippetStoreTest, SaveChecksIdAndSql) {
    testing::TempDir dir;
    SnippetStore store(dir.path());
    const struct Case {
        const char* name;
        Snippet snippet;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"slug", snippet("daily-report", "Daily"), nullptr},
        {"digits", snippet("x1", "X"), nullptr},
        {"hyphens only", snippet("---", "Dashes"), nullptr},
        {"empty id", snippet("", "E"), kSlugMessage.c_str()},
        {"upper case", snippet("Daily", "D"), kSlugMessage.c_str()},
        {"underscore", snippet("a_b", "D"), kSlugMessage.c_str()},
        {"space", snippet("a b", "D"), kSlugMessage.c_str()},
        {"non-ASCII letter", snippet("caf\xC3\xA9", "D"), kSlugMessage.c_str()},
        {"path", snippet("../x", "D"), kSlugMessage.c_str()},
        {"blank sql", snippet("blank", "B", " \n\t \n"), "the snippet has no sql"},
        {"both kinds of markers", snippet("both", "B", "select $1, {{x}}"),
         "use either {{name}} placeholders or $1, not both"},
        {"markers alone are not checked", snippet("marker", "M", "select $1"), nullptr},
        {"placeholder in a string", snippet("quoted", "Q", "select * from t where name like '%{{q}}%'"),
         "{{q}} is inside quotes. values go as parameters: write `like '%' || {{q}} || '%'`"},
        {"placeholders without values", snippet("ok", "O", "select * from {{t}} where id = {{id}}"), nullptr},
    };
    // All cases share one store. An accepted snippet must come back unchanged both from save and
    // from a later lookup by id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            expectError([&] { store.save(c.snippet); }, ErrorCode::Invalid, c.error);
        } else {
            EXPECT_EQ(store.save(c.snippet), c.snippet);
            EXPECT_EQ(store.snippet(c.snippet.id), c.snippet);
        }
    }
}

// Two orders are at work. The file keeps the order of first saving: b, a, c, d. The list goes by
// name without regard to case and compares digits as characters, so Alpha 10 comes before alpha 2
// because 1 sorts before 2.
TEST(SnippetStoreTest, KeepsFileOrderListsByNameAndSurvivesRestart) {
    testing::TempDir dir;
    // Neither of these two folders exists yet, so the store has to create the whole path.
    const fs::path folder = dir.path() / "data" / "nested";
    {
        SnippetStore store(folder);
        store.save(snippet("b", "beta", "select 2", "pg"));
        store.save(snippet("a", "Alpha"));
        store.save(snippet("c", "alpha 2"));
        store.save(snippet("d", "Alpha 10"));
        store.save(snippet("b", "Gamma", " select 3 \n", "pg"));  // replaces in place, sql kept untrimmed
        EXPECT_EQ(idsOf(store.list()), (std::vector<std::string>{"a", "d", "c", "b"}));
    }
    struct stat st {};
    ASSERT_EQ(::stat((folder / "snippets.json").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits, which must allow reading and
    // writing to the owner only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Pins the exact text: keys in alphabetical order, connection left out where there is none, no
    // newline at the end. The replaced b still stands first.
    EXPECT_EQ(*readFileIfExists(folder / "snippets.json"),
              "[\n"
              "  {\n"
              "    \"connection\": \"pg\",\n"
              "    \"id\": \"b\",\n"
              "    \"name\": \"Gamma\",\n"
              "    \"sql\": \" select 3 \\n\"\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"a\",\n"
              "    \"name\": \"Alpha\",\n"
              "    \"sql\": \"select 1\"\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"c\",\n"
              "    \"name\": \"alpha 2\",\n"
              "    \"sql\": \"select 1\"\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"d\",\n"
              "    \"name\": \"Alpha 10\",\n"
              "    \"sql\": \"select 1\"\n"
              "  }\n"
              "]");

    SnippetStore again(folder);
    EXPECT_EQ(idsOf(again.list()), (std::vector<std::string>{"a", "d", "c", "b"}));
    EXPECT_EQ(again.snippet("b"), snippet("b", "Gamma", " select 3 \n", "pg"));
    again.deleteSnippet("a");
    // Deleting is not repeatable without notice: the second call on the same id is an error, the
    // same one a lookup gives.
    expectError([&] { again.deleteSnippet("a"); }, ErrorCode::NotFound, "no snippet a");
    expectError([&] { again.snippet("a"); }, ErrorCode::NotFound, "no snippet a");
    // A new store reads the folder afresh, which shows that the delete reached the file and not
    // just the memory of the other store.
    EXPECT_EQ(idsOf(SnippetStore(folder).list()), (std::vector<std::string>{"d", "c", "b"}));
}

TEST(SnippetStoreTest, ACorruptFileIsSetAsideAndTheSnippetsThatReadAreKept) {
    const std::string good = R"({"id":"good","name":"Good","sql":"select 1"})";
    auto cases = testing::corruptCases("[" + good + "]");
    // This text is valid JSON with one usable snippet and one lacking its sql, the only case here
    // in which something can be kept. The others lose the whole list.
    cases.push_back({"a snippet without sql", "[" + good + R"(,{"id":"x","name":"X"}])"});
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        testing::TempDir dir;
        const fs::path file = dir / "snippets.json";
        testing::plantCorrupt(damage, file);
        testing::LogLines log;
        SnippetStore store(dir.path(), log.sink());

        const bool partial = damage.name == std::string("a snippet without sql");
        EXPECT_EQ(idsOf(store.list()), partial ? std::vector<std::string>{"good"} : std::vector<std::string>{});
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "snippets.json.corrupt"));
        // One line per damaged file, not one per snippet that was lost.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.naming(dir / "snippets.json.corrupt"), 1u);
        EXPECT_EQ(fs::exists(file), partial);  // what still read is kept on disk at once

        store.save(snippet("fresh", "Fresh"));
        // Counts the snippet just saved, plus good in the partial case: 2 or 1. This reopening
        // must find a sound file and so adds no log line.
        EXPECT_EQ(SnippetStore(dir.path(), log.sink()).list().size(), partial ? 2u : 1u);

        // Damages the file a second time. The copy set aside earlier must not be overwritten, so
        // the new one gets the suffix -2 and the first still holds its planted content.
        writeFileAtomically(file, "[");
        EXPECT_TRUE(SnippetStore(dir.path(), log.sink()).list().empty());
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "snippets.json.corrupt"));
        EXPECT_EQ(readFileIfExists(dir / "snippets.json.corrupt-2"), "[");
        // Two damaged files and three openings with this log make two lines; the opening in
        // between had nothing to report.
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST(SnippetStoreTest, FailedWriteIsThrownAndMemoryStaysAsTheFileHasIt) {
    testing::TempDir dir;
    SnippetStore store(dir.path());
    // A directory with something in it now sits at the file's path, and a file cannot replace it,
    // whatever rights the test runs with. It is made after the store, which has therefore started
    // out empty.
    fs::create_directories(dir / "snippets.json" / "x");
    EXPECT_THROW(store.save(snippet("a", "A")), std::system_error);
    // The snippet must not linger in memory after the throw, or the list would show what no
    // restart could bring back.
    EXPECT_TRUE(store.list().empty());
}

TEST(SnippetStoreTest, ASaveOrDeleteTheFullDiskRefusesLeavesTheSnippetsAsTheyWere) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // Held by pointer so that it can be replaced by a fresh store at the end. The lambdas below
    // capture the pointer by reference.
    auto store = std::make_unique<SnippetStore>(disk.path());
    // Has to happen before the disk is filled, so that there is a saved state to fall back on.
    store->save(snippet("a", "A", "select 1"));
    const std::vector<Snippet> before = store->list();
    disk.fill();
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"a new text", [&] { store->save(snippet("a", "A", "select 2")); }},
        {"a new snippet", [&] { store->save(snippet("b", "B")); }},
        {"a delete", [&] { store->deleteSnippet("a"); }},
    };
    // The cases run one after another on the same store, so each also relies on the one before
    // having changed nothing. A delete is among them because it too has to write the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(c.call, ErrorCode::DiskFull, DaemonError::diskFull().message());
        EXPECT_EQ(store->list(), before);
        EXPECT_EQ(store->snippet("a").sql, "select 1");
    }
    // A refused write must leave no temporary file behind; only the snippet file itself may be
    // there.
    EXPECT_EQ(disk.namesIn(disk.path()), (std::set<std::string>{"snippets.json"}));
    disk.free();
    // Reads the file again from disk, which shows that the refused writes spared its content and
    // not only the list in memory.
    store = std::make_unique<SnippetStore>(disk.path());
    EXPECT_EQ(store->list(), before);
}

// The place of a placeholder decides what it becomes. After words such as from, join or by, next
// to a dot, or with the ident tag it is a name and is quoted into the text; elsewhere it is a
// value and goes to the parameters. So {{t}} after from turns into a quoted name, while {{id}}
// after an equals sign turns into a marker.
TEST(SnippetRender, RendersValuesAndNames) {
    // The three differ in quoting and markers. With id = 7 used twice, Postgres writes $1 both
    // times and sends one 7; MySQL's question marks carry no number, so it sends 7 twice. SQLite
    // numbers its marks and shares them as Postgres does.
    const SQLDialect pg = SQLDialect::postgres, my = SQLDialect::mysql, lite = SQLDialect::sqlite;
    const struct Case {
        const char* name;
        const char* sql;
        // A value used as a name is split at its dots and each part quoted by itself:
        // public.orders becomes two quoted parts. A quote inside a part is doubled, so it cannot
        // end the name early.
        Values values;
        SQLDialect dialect;
        const char* out;
        // Expected in marker order. Values that became names do not appear here, since they are
        // already in the text.
        Params params;
    } cases[] = {
        {"no placeholders, untouched", "select $1, '{{'", {}, pg, "select $1, '{{'", {}},
        {"postgres: table name, one number per name",
         "select * from {{t}} where id = {{id}} or parent = {{id}}",
         {{"t", "public.orders"}, {"id", "7"}},
         pg,
         R"(select * from "public"."orders" where id = $1 or parent = $1)",
         {"7"}},
        {"mysql: backticks, a marker per use",
         "select * from {{t}} where id = {{id}} or parent = {{id}}",
         {{"t", "public.orders"}, {"id", "7"}},
         my,
         "select * from `public`.`orders` where id = ? or parent = ?",
         {"7", "7"}},
        {"sqlite: numbered question marks",
         "select {{a}}, {{b}}, {{a}}",
         {{"a", "1"}, {"b", "2"}},
         lite,
         "select ?1, ?2, ?1",
         {"1", "2"}},
        {"ident tag anywhere",
         "select {{ col:IDENT }} from t",
         {{"col", "we\"ird"}},
         pg,
         R"(select "we""ird" from t)",
         {}},
        {"other tags are ignored", "select {{v:text}}", {{"v", "x"}}, pg, "select $1", {"x"}},
        {"before a dot", "select * from {{s}}.orders", {{"s", "sales"}}, pg, R"(select * from "sales".orders)", {}},
        {"after a dot", "select o.{{c}} from orders o", {{"c", "id"}}, pg, R"(select o."id" from orders o)", {}},
        {"after join, into, update, table, by",
         "insert into {{a}} select 1 from x join {{b}} on true order by {{c}}",
         {{"a", "A"}, {"b", "B"}, {"c", "C"}},
         pg,
         R"(insert into "A" select 1 from x join "B" on true order by "C")",
         {}},
        {"keyword through a comment",
         "update /* here */ {{t}} set a = {{v}}",
         {{"t", "T"}, {"v", "1"}},
         pg,
         R"(update /* here */ "T" set a = $1)",
         {"1"}},
        {"keyword in any case", "SELECT * FROM {{t}}", {{"t", "x"}}, pg, R"(SELECT * FROM "x")", {}},
        {"comment keeps its placeholder",
         "select {{a}} -- uses {{b}}\n",
         {{"a", "1"}},
         pg,
         "select $1 -- uses {{b}}\n",
         {"1"}},
        {"values bound, never pasted", "select {{v}}", {{"v", "1; drop table t"}}, my, "select ?", {"1; drop table t"}},
        {"not a placeholder stays",
         "select '{{' || {{ 1x }} || {{a}}",
         {{"a", "z"}},
         pg,
         "select '{{' || {{ 1x }} || $1",
         {"z"}},
        {"non-ASCII around", "select 'é', {{a}}", {{"a", "ö"}}, pg, "select 'é', $1", {"ö"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderedSQL rendered = SnippetStore::render(c.sql, c.values, c.dialect);
        EXPECT_EQ(rendered.sql, c.out);
        EXPECT_EQ(rendered.params, c.params);
    }
}

TEST(SnippetRender, RefusesWhatCannotRender) {
    // The common end of three messages; each case puts the opening braces and its placeholder's
    // name in front. The names refused are empty or have an empty part, as public. has after its
    // dot.
    const std::string needsName = "}} needs a name, e.g. orders or public.orders";
    const struct Case {
        const char* name;
        const char* sql;
        // An empty map and nullopt are different: with a map, each placeholder needs a value, so
        // an empty one fails at the first. With nullopt no value is asked for, yet a placeholder
        // inside quotes is still refused.
        std::optional<Values> values;
        std::string error;
    } cases[] = {
        {"empty values map", "select {{a}} from t", Values{}, "no value for {{a}}"},
        {"missing value", "select {{a}}, {{b}}", Values{{"a", "1"}}, "no value for {{b}}"},
        {"comment first, then missing", "-- {{x}}\nselect {{y}}", Values{}, "no value for {{y}}"},
        {"trailing dot", "select * from {{t}}", Values{{"t", "public."}}, "{{t" + needsName},
        {"empty name", "select * from {{t}}", Values{{"t", ""}}, "{{t" + needsName},
        {"leading dot", "select {{c:ident}}", Values{{"c", ".x"}}, "{{c" + needsName},
        {"inside a quoted name", R"(select "{{c}}" from t)", std::nullopt,
         "{{c}} is inside quotes. values go as parameters: write `like '%' || {{c}} || '%'`"},
        {"markers and placeholders", "select ? , {{a}}", Values{{"a", "1"}},
         "use either {{name}} placeholders or $1, not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lone question mark is a parameter marker in MySQL, while Postgres also uses it as an
        // operator, so this case needs its own dialect. It is picked by the case's name, and
        // renaming the case would silently switch it to Postgres.
        const SQLDialect dialect =
            std::string_view(c.name) == "markers and placeholders" ? SQLDialect::mysql : SQLDialect::postgres;
        expectError([&] { SnippetStore::render(c.sql, c.values, dialect); }, ErrorCode::Invalid, c.error);
    }
}

TEST(SnippetRender, CheckWithoutValuesDropsPlaceholders) {
    // Passing nullopt asks for a check only, where an empty map would fail with a missing value.
    const RenderedSQL checked = SnippetStore::render("select {{a}} from {{t}}", std::nullopt, SQLDialect::postgres);
    // Both placeholders vanish and the text around them stays as it was, which leaves two spaces
    // after select and one at the end.
    EXPECT_EQ(checked.sql, "select  from ");
    EXPECT_TRUE(checked.params.empty());
}

}  // namespace
}  // namespace tolvan
