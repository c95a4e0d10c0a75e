/*
 * Checks how a workspace and its cards are stored as JSON, and the summary and the creation
 * request that go with it. One helper builds a workspace with its optional fields set, and a
 * golden text holds the same value, so the two must change together. Further tests alter a detail
 * of one or the other and look at what survives, what is refused and which path the error names.
 * The rest cover equality and the counts in the summary.
 */
#include "TolvanCore/workspace/Investigation.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan {
namespace {

// This helper and the next dereference without a check, so they are meant for constants that
// parse.
Timestamp stampAt(const char* text) { return *parseTimestamp(text); }
Uuid uuid(const char* text) { return *Uuid::parse(text); }

constexpr const char* kCardA = "11111111-1111-4111-8111-111111111111";
constexpr const char* kCardB = "22222222-2222-4222-8222-222222222222";
// Written in upper case, the form in which ids are stored; a test below reads the same id in lower
// case.
constexpr const char* kWorkspace = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

Card noteCard(const char* id, bool flagged, std::string text = "hi") {
    // Origin and height are not set, so a card from here also shows that absent fields leave no
    // key.
    return Card{.id = uuid(id),
                .createdAt = stampAt("2025-01-02T03:04:05.006Z"),
                .flagged = flagged,
                .body = CardBody{CardBody::Note{std::move(text)}}};
}

Investigation fullWorkspace() {
    Investigation v = Investigation::make(uuid(kWorkspace), "Slow orders", stampAt("2025-01-02T03:04:05.006Z"));
    // Differs from the creation time, so that swapping the two would show in the golden text.
    v.updatedAt = stampAt("2025-02-03T04:05:06.789Z");
    Card second = noteCard(kCardB, true, "look here");
    second.origin = Provenance{uuid(kCardA), "orders table"};
    // A value with an exact binary form, so it can be written and compared without rounding.
    second.height = 240.5;
    // One plain card and one with origin and height, in this order: the golden text and the tests
    // that index cards[1] rely on it.
    v.cards = {noteCard(kCardA, false), second};
    v.note = "why are orders slow";
    v.layout = WorkspaceLayout{WorkspaceLayout::Mode::Focus, uuid(kCardB)};
    v.revision = 7;
    v.project = "shop";
    v.worktrees = std::map<std::string, std::string>{{"api", "api-fix"}};
    return v;
}

// The raw pieces join into one text without blanks. Keys are in alphabetical order at every level,
// as the encoder writes them, so a new field has to go in at its sorted place.
constexpr const char* kGolden =
    R"({"cards":[)"
    R"({"body":{"note":{"text":"hi"}},"createdAt":"2025-01-02T03:04:05.006Z","flagged":false,)"
    R"("id":"11111111-1111-4111-8111-111111111111"},)"
    R"({"body":{"note":{"text":"look here"}},"createdAt":"2025-01-02T03:04:05.006Z","flagged":true,)"
    R"("height":240.5,"id":"22222222-2222-4222-8222-222222222222",)"
    R"("origin":{"card":"11111111-1111-4111-8111-111111111111","label":"orders table"}}],)"
    R"("createdAt":"2025-01-02T03:04:05.006Z","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
    R"("layout":{"mode":"focus","split":"22222222-2222-4222-8222-222222222222"},)"
    R"("note":"why are orders slow","project":"shop","revision":7,)"
    R"("title":"Slow orders","updatedAt":"2025-02-03T04:05:06.789Z","worktrees":{"api":"api-fix"}})";

TEST(InvestigationCoding, MatchesGoldenText) {
    EXPECT_EQ(encodeJson(fullWorkspace()), kGolden);
    EXPECT_EQ(decodeJson<Investigation>(kGolden), fullWorkspace());
}

TEST(InvestigationCoding, RoundTrips) {
    Investigation bare = Investigation::make(uuid(kWorkspace), "", Timestamp{});
    Investigation zeroRevision = bare;
    zeroRevision.revision = 0;  // present: must survive, not be dropped as a default
    Investigation emptyMaps = bare;
    // Set but empty is not the same as not set. Both this map and the empty note below must come
    // back as present.
    emptyMaps.worktrees = std::map<std::string, std::string>{};
    emptyMaps.note = "";
    Investigation unicode = fullWorkspace();
    // Holds UTF-8 sequences of two, three and four bytes.
    unicode.title = "Bestellungen \xC3\xBC\xE2\x80\x94 \xF0\x9F\x90\x9B";
    const struct {
        const char* name;
        Investigation value;
    } cases[] = {{"bare", bare},
                 {"zero revision", zeroRevision},
                 {"empty maps", emptyMaps},
                 {"full", fullWorkspace()},
                 {"unicode title", unicode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeJson<Investigation>(encodeJson(c.value)), c.value);
        // With the flag set as well, the text must read back to the same value.
        EXPECT_EQ(decodeJson<Investigation>(encodeJson(c.value, true)), c.value);
    }
}

TEST(InvestigationCoding, AbsentOptionalsStayAbsent) {
    // Its keys are already in the encoder's order, which allows the exact comparison at the end of
    // the test.
    const std::string text = std::string(R"({"cards":[],"createdAt":"2025-01-02T03:04:05.006Z","id":")") + kWorkspace +
                             R"(","title":"t","updatedAt":"2025-01-02T03:04:05.006Z"})";
    const auto v = decodeJson<Investigation>(text);
    // Tests presence and not content: an optional filled with zero or empty text while decoding
    // would fail here.
    EXPECT_FALSE(v.layout || v.revision || v.project || v.note || v.worktrees);
    EXPECT_TRUE(v.cards.empty());
    EXPECT_EQ(encodeJson(v), text);
}

TEST(InvestigationCoding, NullsReadAsAbsentAndUnknownKeysAreKept) {
    const std::string text = std::string(R"({"cards":[],"createdAt":"2025-01-02T03:04:05.006Z","id":")") +
                             "e621e1f8-c36c-495a-93fc-0c247a3e6e5f" +
                             R"(","layout":null,"note":null,"pinned":true,"revision":null,"title":"t",)"
                             R"("updatedAt":"2025-01-02T03:04:05.006Z"})";
    const auto v = decodeJson<Investigation>(text);
    // Ids are equal by value, so the lower case input matches the upper case constant.
    EXPECT_EQ(v.id, uuid(kWorkspace));
    EXPECT_FALSE(v.layout || v.revision || v.note);
    const std::string written = encodeJson(v);
    EXPECT_NE(written.find(R"("pinned":true)"), std::string::npos);
    // The members read as null are left out on writing, while the unknown one above is kept.
    EXPECT_EQ(written.find("null"), std::string::npos);
    EXPECT_NE(written.find(kWorkspace), std::string::npos);  // upper case on the way out
}

// A workspace, a card or a project that a newer build wrote with members this
// one does not know keeps them when this build changes what it knows and
// saves: they never fall out on the way.
TEST(InvestigationCoding, MembersOfANewerBuildSurviveAnEditAndASave) {
    Json stored = Json::parse(kGolden);
    // Uses an object as the value, to show that a kept member survives with its whole contents;
    // the colour below does the same inside a card.
    stored["pinnedBy"] = Json{{"device", "phone"}, {"at", 3}};
    stored["cards"][1]["colour"] = "amber";
    auto v = decodeJson<Investigation>(stored.dump());
    // Edits known members at both levels, since a save must take the new values while it carries
    // the unknown ones along.
    v.title = "Slow orders, renamed";
    v.cards[1].flagged = false;
    const Json written = Json::parse(encodeJson(v));
    EXPECT_EQ(written.at("pinnedBy"), stored.at("pinnedBy"));
    EXPECT_EQ(written.at("cards")[1].at("colour"), "amber");
    EXPECT_EQ(written.at("title"), "Slow orders, renamed");
    EXPECT_EQ(written.at("cards")[1].at("flagged"), false);
    // A kept member belongs to the card it was read from and must not spread to its neighbour.
    EXPECT_FALSE(written.at("cards")[0].contains("colour"));
    // What it knows wins over a kept member of the same name: none is kept.
    EXPECT_EQ(decodeJson<Investigation>(kGolden).unknownMembers, "");

    // Repeats the edit and save for a project, with theme as the member it does not know.
    Json project = Json::parse(R"({"id":"shop","name":"Shop","theme":{"hue":210}})");
    auto p = decodeJson<Project>(project.dump());
    p.name = "Shop 2";
    const Json projectWritten = Json::parse(encodeJson(p));
    EXPECT_EQ(projectWritten.at("theme"), project.at("theme"));
    EXPECT_EQ(projectWritten.at("name"), "Shop 2");
}

TEST(InvestigationCoding, RefusesBrokenDocumentsNamingThePath) {
    // Starts from a complete document and applies a single change, so the reported path can come
    // from nothing else.
    const auto edit = [](auto change) {
        Json j = encodeJsonValue(fullWorkspace());
        change(j);
        return j.dump();
    };
    const struct {
        const char* name;
        // The bad date has the right form but names 30 February, so a check of the digits alone
        // would let it through.
        std::string text;
        // List positions are counted from 0, so cards[1] is the second card. A key of the
        // worktrees map appears in the path like a member name.
        const char* path;
    } cases[] = {
        {"no cards", edit([](Json& j) { j.erase("cards"); }), "cards"},
        {"null title", edit([](Json& j) { j["title"] = nullptr; }), "title"},
        {"bad id", edit([](Json& j) { j["id"] = "not-a-uuid"; }), "id"},
        {"bad date", edit([](Json& j) { j["updatedAt"] = "2025-02-30T00:00:00.000Z"; }), "updatedAt"},
        {"card without flagged", edit([](Json& j) { j["cards"][1].erase("flagged"); }), "cards[1].flagged"},
        {"origin without label", edit([](Json& j) { j["cards"][1]["origin"].erase("label"); }),
         "cards[1].origin.label"},
        {"card body of no kind", edit([](Json& j) { j["cards"][0]["body"] = Json::object(); }), "cards[0].body"},
        {"split without mode", edit([](Json& j) { j["layout"].erase("mode"); }), "layout.mode"},
        {"mode as a number", edit([](Json& j) { j["layout"]["mode"] = 1; }), "layout.mode"},
        {"revision as text", edit([](Json& j) { j["revision"] = "7"; }), "revision"},
        {"worktree as number", edit([](Json& j) { j["worktrees"]["api"] = 3; }), "worktrees.api"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result does not matter; a document that decodes is reported as a failure on the
            // next line.
            decodeJson<Investigation>(c.text);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

TEST(InvestigationCoding, HeightReadsIntegersAsNumbers) {
    Json j = encodeJsonValue(fullWorkspace());
    // JSON text may give a whole number without a fraction, and the field must still read it as
    // 240.0.
    j["cards"][0]["height"] = 240;
    // The sample has 240.5 here, so the null must clear the height and not leave an old value.
    j["cards"][1]["height"] = nullptr;
    const auto v = decodeJson<Investigation>(j.dump());
    EXPECT_EQ(v.cards[0].height, 240.0);
    EXPECT_FALSE(v.cards[1].height);
    EXPECT_TRUE(encodeJsonValue(v)["cards"][0]["height"].is_number());
}

TEST(InvestigationEquality, ComparesEveryStoredField) {
    // Set back to the full sample before each change, so that every comparison rests on one
    // difference: a field inside a card, an optional taken away, and the content of a body.
    Investigation other = fullWorkspace();
    other.cards[1].height = 241;
    EXPECT_NE(other, fullWorkspace());
    other = fullWorkspace();
    other.revision.reset();
    EXPECT_NE(other, fullWorkspace());
    other = fullWorkspace();
    other.cards[0].body = CardBody{CardBody::Note{"other"}};
    EXPECT_NE(other, fullWorkspace());
}

TEST(InvestigationSummary, CountsCardsAndFlags) {
    Investigation v = fullWorkspace();
    // The sample has two cards, one of them flagged. With this one the counts become 3 and 2.
    v.cards.push_back(noteCard(kCardA, true));  // ids may repeat; every card counts
    const auto summary = InvestigationSummary::of(v);
    EXPECT_EQ(summary.cardCount, 3);
    EXPECT_EQ(summary.flaggedCount, 2);
    EXPECT_EQ(summary.id, v.id);
    EXPECT_EQ(summary.updatedAt, v.updatedAt);
    EXPECT_EQ(summary.project, v.project);
    EXPECT_EQ(summary.note, v.note);

    // Without cards both counts are zero.
    const auto empty = InvestigationSummary::of(Investigation::make(v.id, "t", Timestamp{}));
    EXPECT_EQ(empty.cardCount, 0);
    EXPECT_EQ(empty.flaggedCount, 0);
}

TEST(InvestigationSummary, MatchesGoldenText) {
    const InvestigationSummary summary = InvestigationSummary::of(fullWorkspace());
    // The summary holds counts in place of the cards, and it leaves out the creation time, the
    // layout, the revision and the worktrees.
    const char* golden = R"({"cardCount":2,"flaggedCount":1,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
                         R"("note":"why are orders slow","project":"shop","title":"Slow orders",)"
                         R"("updatedAt":"2025-02-03T04:05:06.789Z"})";
    EXPECT_EQ(encodeJson(summary), golden);
    EXPECT_EQ(decodeJson<InvestigationSummary>(golden), summary);
    // Covers the two optional fields when they are absent; the golden text has both.
    InvestigationSummary bare = summary;
    bare.project.reset();
    bare.note.reset();
    EXPECT_EQ(decodeJson<InvestigationSummary>(encodeJson(bare)), bare);
}

TEST(NewInvestigationCoding, RoundTrips) {
    // The title comes first in the record and second in the text, because keys are sorted.
    EXPECT_EQ(encodeJson(NewInvestigation{"t", "shop"}), R"({"project":"shop","title":"t"})");
    // An empty title is accepted and must survive; the last line of the test shows that a missing
    // one is refused, while the project may be absent.
    const NewInvestigation cases[] = {{"t", std::nullopt}, {"", "p"}};
    for (const auto& c : cases) EXPECT_EQ(decodeJson<NewInvestigation>(encodeJson(c)), c);
    EXPECT_THROW(decodeJson<NewInvestigation>(R"({"project":"p"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
