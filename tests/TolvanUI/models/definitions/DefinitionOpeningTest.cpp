/*
 * Drives DefinitionOpening::openDefinition against a workspace with real file cards and checks
 * where the caret, the focus and the history end up. A hit names a file and a place; opening it
 * either adds a card or moves the caret in the card that is already focused, and the reveal takes
 * effect once the file's text has arrived. OpeningWindow supplies the workspace and a client that
 * answers file reads, and its settle() must run between an opening and the checks. The first test
 * covers a file that is not open yet, the second a jump inside the focused one.
 */
#include "TolvanUI/models/definitions/DefinitionOpening.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileContent.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/editor/RevealSelection.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// Twelve lines; "parse" is declared on line 10 (1-based) at column 4.
const std::string kDefinitionOpeningText = "a\nb\nc\nd\ne\nf\ng\nh\ni\ndef parse(text):\n    return text\nk\n";

SymbolHit definitionOpeningHit(std::int64_t line, std::int64_t column, std::optional<std::string> container = {}) {
    SymbolHit hit;
    hit.root = "web";
    hit.path = "lib/parse.py";
    hit.name = "parse";
    hit.kind = SymbolKind::Function;
    hit.line = line;
    hit.column = column;
    hit.container = std::move(container);
    return hit;
}

// A workspace of two note cards whose openers open real file cards, each
// loading at once as the window's opener does.
struct OpeningWindow {
    OpeningWindow() {
        // Comes before any opening, so that openFile creates FileCardModel cards, which cardOf and
        // fileOf search for.
        lookup.openRealFileCards();
        for (std::uint8_t id : {1, 2})
            lookup.workspace().insert(std::make_shared<WorkspaceCard>(
                cardId(id), std::make_unique<StoredCardModel>(noteCard(id, "note").body), std::nullopt, Timestamp(),
                false, std::nullopt));
        // Echoes the root and path it was asked for, so whichever file is opened gets a matching
        // answer with the same twelve lines.
        harness.client->respondAlways("readFile", [](const FakeCall& call) {
            FileContent file;
            file.root = call.args.at(0).get<std::string>();
            file.path = call.args.at(1).get<std::string>();
            file.text = kDefinitionOpeningText;
            file.size = std::int64_t(kDefinitionOpeningText.size());
            file.etag = "e1";
            return file;
        });
    }
    const WorkspaceCard* cardOf(const std::string& path) const {
        // Note cards fail the cast and are passed over, so the result is null until a file card
        // with this path exists.
        for (const auto& card : lookup.workspace().cards())
            if (auto* file = qobject_cast<FileCardModel*>(&card->model()); file && file->path() == path)
                return card.get();
        return nullptr;
    }
    FileCardModel* fileOf(const std::string& path) const {
        const WorkspaceCard* card = cardOf(path);
        return card ? qobject_cast<FileCardModel*>(&card->model()) : nullptr;
    }
    void settle() {
        // Runs queued work first, then lets the clock tick, so that the read is answered and the
        // reveal that waits for it is applied.
        harness.drain();
        harness.tick(3);
    }

    // Must stay above lookup: members are initialized in declaration order, and lookup's
    // initializer uses the harness.
    BoxHarness harness;
    FakeCardLookup lookup{harness.calls(), harness.clock};
};

TEST(DefinitionOpeningTest, AnAnswerInAFileNotOpenOpensAfterItsOriginAndSelectsTheNameOnceLoaded) {
    const struct {
        const char* name;
        std::int64_t column;
        std::optional<std::string> container;
        // The length of the selected name. At column 4 the text reads parse, giving 5; at column 5
        // it reads arse(, which does not match, so nothing is selected although the caret still
        // goes to the line.
        std::int64_t selected;  // 0: nothing selected
        const char* label;
    } cases[] = {
        {"the name at its place", 4, std::string("Parser"), 5, "Parser::parse"},
        {"a column one too far", 5, std::nullopt, 0, "parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningWindow w;
        const auto& cards = w.lookup.workspace().cards();
        ASSERT_GE(cards.size(), 2u);
        // Refers to the card itself and not to its slot in the list, so adding the opened card
        // cannot move it.
        const WorkspaceCard& from = *cards.front();
        // The model passed last becomes the origin of the new card, and the hit's container and
        // name become the label of that origin.
        DefinitionOpening::openDefinition(w.lookup, definitionOpeningHit(10, c.column, c.container), &from.model());
        w.settle();
        const WorkspaceCard* opened = w.cardOf("lib/parse.py");
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(opened->origin());
        EXPECT_EQ(opened->origin()->card, from.id());
        EXPECT_EQ(opened->origin()->label, c.label);
        EXPECT_EQ(w.lookup.workspace().focusedId(), opened->id());
        FileCardModel* file = w.fileOf("lib/parse.py");
        ASSERT_TRUE(file && file->content());
        EXPECT_EQ(file->caret().line(), 9);
        const auto selection = RevealSelection::take(&file->caret());
        EXPECT_EQ(selection.value_or(0), c.selected);
    }
}

TEST(DefinitionOpeningTest, AJumpInTheFocusedFileIsRecordedForBackAndForward) {
    OpeningWindow w;
    const auto card = w.lookup.openers().openFile("web", "lib/parse.py", std::nullopt);
    ASSERT_NE(card, nullptr);
    // The jump has to start in a focused, loaded file, so the card is made active and settled
    // before the definition is opened.
    w.lookup.workspace().setActiveId(card->id());
    w.settle();
    FileCardModel* file = w.fileOf("lib/parse.py");
    ASSERT_TRUE(file && file->content());
    ASSERT_EQ(w.lookup.workspace().focusedId(), card->id());

    DefinitionOpening::openDefinition(w.lookup, definitionOpeningHit(10, 4), nullptr);
    w.settle();
    EXPECT_EQ(file->caret().line(), 9);
    EXPECT_EQ(RevealSelection::take(&file->caret()), 5);
    EXPECT_FALSE(card->origin());  // no card it came from, no origin
    // The spot the caret left, then the one it went to.
    const auto& places = w.lookup.workspace().places().history().places();
    // Guards the index below: size() is unsigned, so with fewer than two places size() - 2 would
    // wrap to a huge number.
    ASSERT_GE(places.size(), 2u);
    const Place& left = places[places.size() - 2];
    EXPECT_EQ(left.card, card->id());
    EXPECT_EQ(left.line, 0);
    EXPECT_EQ(places.back().card, card->id());
    EXPECT_EQ(places.back().line, 9);
    EXPECT_EQ(places.back().offset, 22);

    // Back returns the caret to the top of the file.
    w.lookup.workspace().places().goBack();
    // Going back is also settled before the caret is read, like the jump itself.
    w.settle();
    EXPECT_EQ(file->caret().line(), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
