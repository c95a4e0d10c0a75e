/*
 * Runs the snippet editor against a SQL library whose box is scripted, and checks which snippet
 * goes out on save, when the sheet closes and when saving is allowed. The rig counts calls of the
 * close callback and reads the saved id from the request itself, so it can be checked even when
 * the box refuses the save.
 */
#include "TolvanUI/models/query/SnippetEditorState.h"

#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "tests/TolvanUI/models/query/QueryLibraryRig.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// A snippet editor over the window's SQL library, the library on the seams' fakes.
struct SnippetRig {
    // The callback holds the rig's address, so a rig must stay where it was built.
    explicit SnippetRig(SnippetDraft draft) {
        editor = std::make_unique<SnippetEditorState>(window.library, std::move(draft), [this] { ++closed; });
    }
    // Needs at least one saveSnippet call before it, since back() on an empty list is undefined.
    std::string savedId() const { return h.client->calls("saveSnippet").back().args[0].get<Snippet>().id; }

    // Declared first: h refers into it, and the editor, destroyed earlier, works on its library.
    QueryLibraryRig window;
    BoxHarness& h = window.h;
    std::unique_ptr<SnippetEditorState> editor;
    int closed = 0;
};

// The empty id together with true marks a snippet that has yet to get its id on saving.
SnippetDraft newDraft(const std::string& name) {
    return SnippetDraft{Snippet{"", name, std::nullopt, "select 1"}, true};
}

TEST(SnippetEditorState, ANewSnippetTakesAFreeIdFromItsNameWhenSaved) {
    // Letters are lowered and runs of characters outside plain ASCII letters and digits become one
    // dash, with none left at the ends: "Ünïcode" gives "n-code". A name with nothing usable falls
    // back to "snippet". Taken ids get the first free number from 2 up.
    const struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* id;
    } cases[] = {
        {"Orders by Customer", {}, "orders-by-customer"},
        {"Orders by Customer", {"orders-by-customer"}, "orders-by-customer-2"},
        {"Orders by Customer", {"orders-by-customer", "orders-by-customer-2"}, "orders-by-customer-3"},
        {"!!!", {}, "snippet"},
        {"Ünïcode", {}, "n-code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnippetRig r(newDraft("draft"));
        std::vector<Snippet> listed;
        for (const std::string& id : c.taken) listed.push_back(Snippet{id, id, std::nullopt, "select 1"});
        r.h.client->answer("snippets", listed);
        // The library has to know the taken ids before save() picks one.
        r.h.run(r.window.library.ensureSnippets());
        r.h.client->answerAlways("snippets", listed);
        r.editor->setName(QString::fromUtf8(c.name));
        // Echoes the sent snippet back, as a box that accepted it would.
        r.h.client->respondAlways("saveSnippet",
                                  [](const tolvan::testing::FakeCall& call) { return call.args[0].get<Snippet>(); });
        r.editor->save();
        r.h.drain();
        EXPECT_EQ(r.savedId(), c.id);
        EXPECT_EQ(r.closed, 1);
    }
}

TEST(SnippetEditorState, ARefusedSaveKeepsTheSheetAndAnExistingSnippetKeepsItsId) {
    SnippetRig r(SnippetDraft{Snippet{"orders", "Orders", std::nullopt, "select 1"}, false});
    EXPECT_EQ(r.editor->title(), "Edit Snippet");
    r.editor->setName("Renamed");
    r.h.client->fail("saveSnippet", FakeFailure::Transport);
    r.editor->save();
    r.h.drain();
    EXPECT_EQ(r.savedId(), "orders");
    EXPECT_EQ(r.closed, 0);
    EXPECT_EQ(r.window.reporter.reports.size(), 1u) << "the window reports the refusal";
    EXPECT_EQ(r.editor->draft().snippet.name, "Renamed");
    // A failed delete still closes.
    r.h.client->fail("deleteSnippet", FakeFailure::Transport);
    r.editor->remove();
    r.h.drain();
    EXPECT_EQ(r.closed, 1);
}

TEST(SnippetEditorState, SaveNeedsANameAndSomeSqlAndTheHintNamesThePlaceholders) {
    // The two fields treat blanks differently: a name of spaces is refused but a lone newline
    // passes, while SQL made of spaces, newlines and tabs counts as empty.
    const struct Case {
        const char* name;
        const char* sql;
        bool canSave;
    } cases[] = {
        {"Orders", "select 1", true}, {"   ", "select 1", false}, {"\n", "select 1", true},
        {"Orders", " \n\t ", false},  {"", "select 1", false},
    };
    SnippetRig r(newDraft(""));
    EXPECT_EQ(r.editor->title(), "New Snippet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.editor->setName(QString::fromUtf8(c.name));
        r.editor->setSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.editor->canSave(), c.canSave);
    }
    const QString hint = QString::fromUtf8(SnippetEditorState::kHintText);
    r.editor->setSql("select 1");
    EXPECT_EQ(r.editor->placeholderHint(), hint);
    // A repeated placeholder is named once, in order of first appearance.
    r.editor->setSql("select * from {{t}} where id = {{id}} or parent = {{id}}");
    EXPECT_EQ(r.editor->placeholderHint(), hint + " Asks for t, id.");

    DBConnection live;
    live.id = "live";
    live.name = "Live";
    // No id means any connection; an id whose connection can't be found is shown as it is.
    EXPECT_EQ(SnippetEditorState::connectionLabel(std::nullopt, nullptr), "Any Connection");
    EXPECT_EQ(SnippetEditorState::connectionLabel("live", &live), "Live");
    EXPECT_EQ(SnippetEditorState::connectionLabel("gone", nullptr), "gone");
}

}  // namespace
}  // namespace tolvan::ui::testing
