/*
 * Checks which text Copy Path yields for a file card and for a changed file, in the relative and
 * the full style, and when the command touches the clipboard. CopyPathWindow supplies the root
 * "web", the repository "shop" and its loaded worktree "shop--feature"; ids are looked up among
 * these to find the folder that a full path starts with. Cases that need a window build a fresh
 * one, so a stored style or an open card can't leak into the next.
 */
#include "TolvanUI/models/files/CopyPath.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/CopyPathStyle.h"
#include "TolvanUI/models/cards/SelectsChangedFile.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A changes card as Copy Path sees it: its checkout and its selected file.
class CopyPathChangesCard final : public StoredCardModel, public SelectsChangedFile {
public:
    // The base is initialised before the members, so the card's body copies the checkout while the
    // parameter still holds it, and only then is it moved into checkout_.
    CopyPathChangesCard(std::string checkout, std::optional<std::string> selected)
        : StoredCardModel(CardBody{CardBody::Diff{checkout, "INDEX", "WORKTREE", {}, std::nullopt}}),
          checkout_(std::move(checkout)),
          selected_(std::move(selected)) {}
    std::string checkoutId() const override { return checkout_; }
    // std::nullopt means that no file is selected, and the command then has nothing to copy.
    std::optional<std::string> selectedPath() const override { return selected_; }

private:
    std::string checkout_;
    std::optional<std::string> selected_;
};

// What Copy Path reads of a window, as fakes: the box's roots and
// repositories, a loaded worktree, the settings and the open cards.
struct CopyPathWindow {
    // The worktree's folder "/home/you/shop-feature" lies beside the repository's
    // "/home/you/shop", and its name differs from the id "shop--feature". A full path therefore
    // shows which of the two was found, and that the folder came from a lookup and not from the
    // id.
    CopyPathWindow() {
        scope.boxRoots = {FileRoot{"web", "web", "/home/you/web", false}};
        scope.boxRepos = {GitRepo{.id = "shop", .name = "shop", .path = "/home/you/shop"}};
        GitWorktree feature;
        feature.id = "shop--feature";
        feature.repo = "shop";
        feature.name = "feature";
        feature.path = "/home/you/shop-feature";
        git.setWorktrees("shop", {feature});
    }
    // Null leaves the setting unset, which is not the same as storing an empty text, so the
    // default can be checked too.
    void style(const char* raw) {
        if (raw) prefs->setString(QStringLiteral("copy.path"), QString::fromLatin1(raw));
    }
    // The card is inserted before it is made active, because setActive takes the id of an entry in
    // the workspace.
    void activate(std::unique_ptr<CardModel> card) {
        auto entry = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(card), std::nullopt, Timestamp{0}, false,
                                                     std::nullopt);
        workspace.insert(entry);
        workspace.setActive(entry->id());
    }
    CopyPath::Places places() const { return {*prefs, scope, git}; }

    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    FakeProjectScope scope;
    FakeGitReads git;
    Workspace workspace;
};

TEST(CopyPath, OnlyTheExactTextFullIsTheFullStyle) {
    const struct {
        const char* stored;  // null: nothing stored
        // The match is exact: another case, a leading blank or an empty text all count as
        // Relative, as does a missing value.
        CopyPathStyle style;
    } cases[] = {
        {nullptr, CopyPathStyle::Relative}, {"relative", CopyPathStyle::Relative}, {"full", CopyPathStyle::Full},
        {"Full", CopyPathStyle::Relative},  {" full", CopyPathStyle::Relative},    {"", CopyPathStyle::Relative},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        auto prefs = Prefs::inMemory();
        if (c.stored) prefs->setString(QStringLiteral("copy.path"), QString::fromLatin1(c.stored));
        EXPECT_EQ(CopyPathStyles::current(*prefs), c.style);
    }
    auto prefs = Prefs::inMemory();
    // A value of another type under the same key must not be taken for a style.
    prefs->setBool(QStringLiteral("copy.path"), true);  // not a text
    EXPECT_EQ(CopyPathStyles::current(*prefs), CopyPathStyle::Relative);
    // Each style must survive being stored and read back. The first store also replaces the bool
    // left by the step above.
    for (const CopyPathStyle style : CopyPathStyles::kAll) {
        CopyPathStyles::store(*prefs, style);
        EXPECT_EQ(CopyPathStyles::current(*prefs), style);
    }
    EXPECT_EQ(CopyPathStyles::label(CopyPathStyle::Relative), QStringLiteral("Relative to the Root"));
    EXPECT_EQ(CopyPathStyles::label(CopyPathStyle::Full), QStringLiteral("Full Path"));
}

TEST(CopyPath, TheFormsOfAFileAndAChangedFile) {
    // Picks the function under test, and with it the meaning of the id: a root's for File, a
    // checkout's for Changes.
    enum class Of { File, Changes };
    const struct {
        const char* name;
        const char* style;
        Of of;
        std::string id;
        // A full path is the found folder, a slash and the file's path. For a changed file the
        // worktree is tried first and then the repository named before the "--": "shop--other"
        // isn't loaded, so "/home/you/shop" is used. "nowhere--x" matches neither and yields
        // "src/app.ts" alone. In the relative style the id makes no difference.
        QString copied;
    } cases[] = {
        {"a file, relative by default", nullptr, Of::File, "web", QStringLiteral("src/app.ts")},
        {"a file, full", "full", Of::File, "web", QStringLiteral("/home/you/web/src/app.ts")},
        {"a file of a loaded worktree, full", "full", Of::File, "shop--feature",
         QStringLiteral("/home/you/shop-feature/src/app.ts")},
        {"a file of an unknown root stays relative", "full", Of::File, "gone", QStringLiteral("src/app.ts")},
        {"a worktree's changed file, full", "full", Of::Changes, "shop--feature",
         QStringLiteral("/home/you/shop-feature/src/app.ts")},
        {"a worktree not loaded falls back to its repository", "full", Of::Changes, "shop--other",
         QStringLiteral("/home/you/shop/src/app.ts")},
        {"the main checkout", "full", Of::Changes, "shop", QStringLiteral("/home/you/shop/src/app.ts")},
        {"an unknown checkout gives the bare path", "full", Of::Changes, "nowhere--x", QStringLiteral("src/app.ts")},
        {"a changed file, relative", "relative", Of::Changes, "shop--feature", QStringLiteral("src/app.ts")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyPathWindow w;
        w.style(c.style);
        const QString copied = c.of == Of::File ? CopyPath::fileCardPath(w.places(), c.id, "src/app.ts")
                                                : CopyPath::changesFilePath(w.places(), c.id, "src/app.ts");
        EXPECT_EQ(copied, c.copied);
    }
}

TEST(CopyPath, TheCommandCopiesOnlyWhenTheActiveCardHasAPath) {
    const struct {
        const char* name;
        // A function and not a card, since a unique_ptr can't be copied out of a const table; each
        // case makes its card when it runs.
        std::function<std::unique_ptr<CardModel>()> card;  // null: no card at all
        // Serves three checks: the path found, whether the command reports success, and what
        // reaches the clipboard.
        std::optional<QString> copied;
    } cases[] = {
        {"no card", nullptr, std::nullopt},
        {"a note card", [] { return std::make_unique<StoredCardModel>(CardBody{CardBody::Note{"hi"}}); }, std::nullopt},
        {"a file card",
         [] {
             // The facts are filled with the same root and path as the body, standing for a card
             // whose file has been read.
             auto card = std::make_unique<HeaderFileCard>(CardBody{CardBody::File{"web", "src/app.ts"}});
             card->facts.rootId = "web";
             card->facts.path = "src/app.ts";
             return card;
         },
         QStringLiteral("/home/you/web/src/app.ts")},
        {"a file card not read yet names the file of its body",
         [] {
             // With read off and no facts set here, root and path have to come from the card's
             // body: "web" and "README.md" give "/home/you/web/README.md".
             auto card = std::make_unique<HeaderFileCard>(CardBody{CardBody::File{"web", "README.md"}});
             card->read = false;
             return card;
         },
         QStringLiteral("/home/you/web/README.md")},
        {"a changes card with a selected file",
         [] { return std::make_unique<CopyPathChangesCard>("shop", std::string("a.txt")); },
         QStringLiteral("/home/you/shop/a.txt")},
        {"a changes card without a selection",
         [] { return std::make_unique<CopyPathChangesCard>("shop", std::nullopt); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyPathWindow w;
        // The full style makes the result show the root or checkout as well as the file, so a
        // mix-up of ids would be noticed.
        w.style("full");
        if (c.card) w.activate(c.card());
        RecordingSystemActions system;
        // Finding the path and copying it are checked apart: the first call takes no system
        // actions, so a clipboard entry can come only from the second.
        EXPECT_EQ(CopyPath::activeCardPath(w.places(), w.workspace), c.copied);
        EXPECT_EQ(CopyPath::copyActiveCardPath(w.places(), w.workspace, system), c.copied.has_value());
        // Without a path the clipboard is left alone.
        EXPECT_EQ(system.copied, c.copied ? std::vector<QString>{*c.copied} : std::vector<QString>{});
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
