/*
 * Holds the JSON form of a card body to exact texts in both directions, and checks which input is
 * refused and what makes two bodies equal. A body is an object whose one known key names the kind
 * and whose value is the payload. Two helpers build a finished shell run and a small query result
 * with fixed values that the golden texts repeat, so a change to one needs a change to the other.
 * The last test turns to a separate body type with a default value in one payload.
 */
#include "TolvanCore/workspace/CardBody.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "tests/TolvanCore/workspace/PinnedCardBody.h"

namespace tolvan {
namespace {

// Dereferences the result unchecked, so the text must be a timestamp that parses.
Timestamp at(const char* text) { return *parseTimestamp(text); }

ShellRun finishedRun() {
    ShellRun run;
    run.status.id = *Uuid::parse("33333333-3333-4333-8333-333333333333");
    run.status.root = "app";
    run.status.command = "make test";
    run.status.startedAt = at("2025-01-02T03:04:05.006Z");
    run.status.state = ShellState::Exited;
    // An exit code of zero is a value of its own and is written, unlike an absent one.
    run.status.exitCode = 0;
    run.status.timeout = 600;
    run.output.head = {{"ok", false}};
    run.output.count = 1;
    // The golden text has no key for this number, nor for the false in the line above, yet the
    // body decoded from it must equal one that holds 3 here.
    run.output.headBytes = 3;
    return run;
}

QueryResult smallResult() {
    QueryResult r;
    // The first column sets every optional part and the second sets none, so the golden text shows
    // both how they are written and that absent ones leave no key.
    r.columns = {{"id", "int4", QueryResult::ForeignKey{"public", "users", "id"}, 16384u, 1},
                 {"name", "text", std::nullopt, std::nullopt, std::nullopt}};
    // A null cell and an empty one are different values: they are written as null and as "".
    r.rows = {{"1", std::nullopt}, {"2", ""}};
    r.ranAt = at("2025-01-02T03:04:05.006Z");
    r.durationMs = 12;
    return r;
}

// One body of every kind, each with every payload field set, against its wire text.
TEST(CardBodyCoding, MatchesGoldenTextForEveryKind) {
    const struct {
        const char* name;
        // Payloads are filled by position, so these rows depend on the order of the fields: Diff
        // takes repo, from, to. The JSON does not, as its keys are sorted, and from comes first
        // there.
        CardBody body;
        const char* golden;
    } cases[] = {
        {"note", CardBody{CardBody::Note{"hi"}}, R"({"note":{"text":"hi"}})"},
        {"sql", CardBody{CardBody::Sql{"pg", "select 1", smallResult()}},
         R"({"sql":{"connection":"pg","query":"select 1","result":{"columns":[)"
         R"({"name":"id","references":{"column":"id","schema":"public","table":"users"},)"
         R"("sourceColumn":1,"sourceTable":16384,"type":"int4"},{"name":"name","type":"text"}],)"
         R"("durationMs":12,"ranAt":"2025-01-02T03:04:05.006Z","rows":[["1",null],["2",""]]}}})"},
        {"diff", CardBody{CardBody::Diff{"api", "HEAD", "WORKTREE", {"a.c", "b.c"}, "fix it"}},
         R"({"diff":{"from":"HEAD","message":"fix it","repo":"api","to":"WORKTREE","viewed":["a.c","b.c"]}})"},
        {"file", CardBody{CardBody::File{"src", "main.c", FileDraft{"int x;", "\"e1\""}}},
         R"({"file":{"draft":{"base":"\"e1\"","text":"int x;"},"path":"main.c","root":"src"}})"},
        {"table",
         CardBody{CardBody::Table{"pg",
                                  "public",
                                  "orders",
                                  {{"status", Filter::Op::In, {"new", "paid"}}, {"note", Filter::Op::IsNull, {}}},
                                  SortKey{"id", true}}},
         R"({"table":{"connection":"pg","filters":[{"column":"status","op":"in","values":["new","paid"]},)"
         R"({"column":"note","op":"isNull","values":[]}],"schema":"public","sort":{"column":"id","descending":true},)"
         R"("table":"orders"}})"},
        {"log", CardBody{CardBody::Log{"api", "main", "src/a.c", "fix"}},
         R"({"log":{"path":"src/a.c","q":"fix","ref":"main","repo":"api"}})"},
        {"shell",
         CardBody{CardBody::Shell{"app",
                                  "make test",
                                  60,
                                  {finishedRun()},
                                  ShellEdit{"laptop", at("2025-01-02T03:04:05.006Z")},
                                  "web",
                                  "db"}},
         R"({"shell":{"command":"make test","dir":"web","edit":{"at":"2025-01-02T03:04:05.006Z","device":"laptop"},)"
         R"("root":"app","runs":[{"output":{"count":1,"head":[{"t":"ok"}]},"status":{"command":"make test",)"
         R"("exitCode":0,"id":"33333333-3333-4333-8333-333333333333","root":"app",)"
         R"("startedAt":"2025-01-02T03:04:05.006Z","state":"exited","timeout":600}}],"service":"db","timeout":60}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The label of the row is also the expected name of the kind, and the single key in the
        // golden text.
        EXPECT_EQ(kindName(c.body.kind()), c.name);
        EXPECT_EQ(encodeJson(c.body), c.golden);
        // Decoding is checked against the built body and not against the encoder, so two matching
        // mistakes cannot cancel out.
        EXPECT_EQ(decodeJson<CardBody>(c.golden), c.body);
    }
}

// Minimal payloads: the defaults of viewed and runs, and what is left out on writing.
TEST(CardBodyCoding, MinimalPayloadsRoundTrip) {
    const struct {
        const char* name;
        // Reading is more lenient than writing: lists such as viewed and runs may be missing, runs
        // may be null, and a key that does not belong to the payload or the body is skipped.
        const char* text;
        CardBody body;
        // The text after one pass through the record. A missing viewed comes back as an empty
        // list, empty runs are left out, and foreign keys are gone, so this can differ from what
        // was read.
        const char* written;
    } cases[] = {
        {"diff without viewed", R"({"diff":{"from":"a","repo":"r","to":"b"}})", CardBody{CardBody::Diff{"r", "a", "b"}},
         R"({"diff":{"from":"a","repo":"r","to":"b","viewed":[]}})"},
        {"shell without runs", R"({"shell":{"command":"ls","root":"app"}})", CardBody{CardBody::Shell{"app", "ls"}},
         R"({"shell":{"command":"ls","root":"app"}})"},
        {"shell with null runs", R"({"shell":{"command":"ls","root":"app","runs":null}})",
         CardBody{CardBody::Shell{"app", "ls"}}, R"({"shell":{"command":"ls","root":"app"}})"},
        {"table with no filters", R"({"table":{"connection":"c","filters":[],"schema":"s","table":"t"}})",
         CardBody{CardBody::Table{"c", "s", "t"}},
         R"({"table":{"connection":"c","filters":[],"schema":"s","table":"t"}})"},
        {"sql with null result", R"({"sql":{"connection":"c","query":"q","result":null}})",
         CardBody{CardBody::Sql{"c", "q"}}, R"({"sql":{"connection":"c","query":"q"}})"},
        {"note with a foreign payload key", R"({"note":{"query":"x","text":"hi"}})", CardBody{CardBody::Note{"hi"}},
         R"({"note":{"text":"hi"}})"},
        {"note beside an unknown key", R"({"color":"red","note":{"text":"hi"}})", CardBody{CardBody::Note{"hi"}},
         R"({"note":{"text":"hi"}})"},
        {"file without draft", R"({"file":{"path":"p","root":"r"}})", CardBody{CardBody::File{"r", "p"}},
         R"({"file":{"path":"p","root":"r"}})"},
        {"log without path and query", R"({"log":{"ref":"main","repo":"r"}})", CardBody{CardBody::Log{"r", "main"}},
         R"({"log":{"ref":"main","repo":"r"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = decodeJson<CardBody>(c.text);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(encodeJson(body), c.written);
    }
}

TEST(CardBodyCoding, RefusesBrokenBodies) {
    // An unknown kind alone is the same error as no kind at all, although an unknown key beside a
    // known kind is accepted above. Two known kinds are refused, since neither could be preferred.
    const struct {
        const char* text;
        // Names the broken spot, with dots between keys and list positions in brackets: an unknown
        // operator in the first filter gives table.filters[0].op. A missing key is named as if it
        // were there, and the path is empty when the body as a whole is wrong.
        const char* path;
        const char* reason;  // nullptr: any reason
    } cases[] = {
        {R"({})", "", "a card body has exactly one kind"},
        {R"({"chart":{"text":"x"}})", "", "a card body has exactly one kind"},
        {R"({"note":{"text":"a"},"sql":{"connection":"c","query":"q"}})", "", "a card body has exactly one kind"},
        {R"("note")", "", nullptr},
        {R"({"note":null})", "note", nullptr},
        {R"({"note":"hi"})", "note", nullptr},
        {R"({"note":{}})", "note.text", nullptr},
        {R"({"table":{"connection":"c","schema":"s","table":"t"}})", "table.filters", nullptr},
        {R"({"table":{"connection":"c","filters":[{"column":"a","op":"between","values":[]}],"schema":"s","table":"t"}})",
         "table.filters[0].op", nullptr},
        {R"({"shell":{"command":"ls","root":"app","timeout":"60"}})", "shell.timeout", nullptr},
        {R"({"diff":{"from":"a","repo":"r","to":"b","viewed":[1]}})", "diff.viewed[0]", nullptr},
        {R"({"file":{"draft":{"base":"e"},"path":"p","root":"r"}})", "file.draft.text", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Catches by hand because EXPECT_THROW would check the type of the error but not its path
        // and reason.
        try {
            decodeJson<CardBody>(c.text);
            // Reached when nothing was thrown; without it, a wrongly accepted body would pass the
            // test.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.path);
            if (c.reason) {
                EXPECT_EQ(e.reason(), c.reason);
            }
        }
    }
}

TEST(CardBodyEquality, NeedsSameKindAndPayload) {
    // Neither payload holds any content, so the kind alone has to make them differ.
    EXPECT_NE(CardBody{CardBody::Note{""}}, CardBody{CardBody::Sql{}});
    // The two files share root and path, so the comparison rests on the draft being there or not.
    const CardBody withDraft{CardBody::File{"r", "p", FileDraft{"x"}}};
    const CardBody withoutDraft{CardBody::File{"r", "p"}};
    EXPECT_NE(withDraft, withoutDraft);
    const CardBody log{CardBody::Log{"r", "m"}};
    // The outer parentheses keep the macro from taking the comma between the braces as the end of
    // its argument.
    EXPECT_EQ(log, (CardBody{CardBody::Log{"r", "m"}}));
}

// A payload's field with a default initializer holds its default in a
// default-constructed body, and takes part in copies and comparisons.
TEST(CardBodyRecords, TakeFieldsWithDefaultInitializers) {
    const testing::PinnedCardBody fresh;
    // get_if returns null when the body holds another kind, so the assertion has to come before
    // note is read.
    const auto* note = std::get_if<testing::PinnedNotePayload>(&fresh.value);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->pinned);

    testing::PinnedCardBody copy = fresh;
    EXPECT_EQ(copy, fresh);
    // Changes the copy alone: fresh must keep its default, and the one flag must be enough to make
    // the two unequal.
    std::get<testing::PinnedNotePayload>(copy.value).pinned = true;
    EXPECT_NE(copy, fresh);
    // The type also accepts a payload of CardBody itself, here a log.
    EXPECT_NE((testing::PinnedCardBody{CardBody::Log{"r", "m"}}), fresh);
}

}  // namespace
}  // namespace tolvan
