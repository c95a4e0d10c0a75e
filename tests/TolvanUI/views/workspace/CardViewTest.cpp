/*
 * Checks a card's frame inside a running deck: header buttons, chips, title, loading rule,
 * repaints and file actions. Tests put a card into the harness's workspace, settle, and fetch its
 * CardView from the stack, the split column or focus mode, whichever shows it. They then click a
 * button or change the model, project list or Git state, settle again, and compare the header with
 * the workspace. Settling matters because relayouts are queued; the few checks made without it
 * concern effects that must be immediate. File cards share the HeaderFileCard fake, whose facts,
 * dirty flag and counters stand for loading and saving.
 */
#include "TolvanUI/views/workspace/CardView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/theme/Chip.h"
#include "TolvanUI/views/theme/ConnectionChip.h"
#include "TolvanUI/views/theme/EnvironmentDot.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "TolvanUI/views/workspace/CardViewFileActions.h"
#include "TolvanUI/views/workspace/CardViewSymbols.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

CardView* stackView(DeckHarness& d, const Uuid& id) { return d.view->stackView(id); }

TEST(CardView, OneCardHasNoSplitButton) {
    DeckHarness d;
    // The harness seeds two cards; closing the second leaves one, with nothing to put beside it.
    d.ws().close(d.ws().cards()[1]->id());
    d.settle();
    CardView* card = stackView(d, d.ws().cards()[0]->id());
    ASSERT_NE(card, nullptr);
    // isHidden() reads the button's own flag, whatever its parents do. Later tests use
    // isVisibleTo(view), which also takes in parents up to the card and works even if the window
    // itself is not shown.
    EXPECT_TRUE(card->splitButton()->isHidden());
    EXPECT_FALSE(card->focusButton()->isHidden());
}

TEST(CardView, TheSplitCardsButtonLeadsBackToTheLeftColumn) {
    DeckHarness d;
    const Uuid second = d.ws().cards()[1]->id();
    d.ws().split(second);
    d.settle();
    CardView* split = d.view->splitView();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->splitButton()->symbol(), QStringLiteral("rectangle.lefthalf.inset.filled"));
    EXPECT_TRUE(split->splitButton()->toolTip().startsWith(QStringLiteral("Back to the left column")));
    EXPECT_TRUE(split->focusButton()->isHidden());
    QTest::mouseClick(split->splitButton(), Qt::LeftButton);
    d.settle();
    EXPECT_EQ(d.ws().splitId(), std::nullopt);
    // The split column is gone, so the deck is asked again; `split` should not be used after this
    // click.
    EXPECT_EQ(d.view->splitView(), nullptr);
}

TEST(CardView, HeaderButtonsAreOneWorkspaceCallEach) {
    DeckHarness d;
    const Uuid first = d.ws().cards()[0]->id();
    CardView* card = stackView(d, first);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->flagButton(), Qt::LeftButton);
    d.settle();
    EXPECT_TRUE(d.ws().card(first)->flagged());
    EXPECT_EQ(card->flagButton()->symbol(), QStringLiteral("flag.fill"));
    EXPECT_TRUE(card->flagButton()->toolTip().startsWith(QStringLiteral("Unflag (Ctrl+")));

    QTest::mouseClick(card->focusButton(), Qt::LeftButton);
    d.settle();
    EXPECT_TRUE(d.ws().focusMode());
    // Focus mode has its own accessor, so from here on the clicks go to focusedView() and not to
    // `card`, which came from the stack.
    ASSERT_NE(d.view->focusedView(), nullptr);
    EXPECT_EQ(d.view->focusedView()->cardId(), first);
    EXPECT_TRUE(d.view->focusedView()->focusButton()->toolTip().startsWith(QStringLiteral("Back to the stack")));

    QTest::mouseClick(d.view->focusedView()->closeButton(), Qt::LeftButton);
    d.settle();
    EXPECT_FALSE(d.ws().isOpen(first));
    // The last closed entry is the newest, so the header's close also records the card for
    // reopening.
    EXPECT_EQ(d.ws().closing().closed().back().card.id, first);
}

TEST(CardView, TheOriginChipFocusesItsCardUntilItCloses) {
    DeckHarness d;
    const Uuid origin = d.ws().cards()[0]->id();
    Card child;
    child.id = deckCardId(9);
    child.body = DeckHarness::noteBody("child");
    child.origin = Provenance{origin, "from one"};
    // The chip stores the origin's id, not its number. The "card 1" in the tool tip is that card's
    // position in the deck, which is why the text changes once the card is closed.
    d.ws().insert(d.cardFactory().makeWorkspaceCard(child), origin);
    d.settle();
    CardView* card = stackView(d, deckCardId(9));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->originChip(), nullptr);
    EXPECT_EQ(card->originChip()->toolTip(), QStringLiteral("Opened from card 1."));
    QTest::mouseClick(card->originChip(), Qt::LeftButton);
    // Read without settling: the click must move the focus at once, not with a later relayout.
    EXPECT_EQ(d.ws().focusedId(), origin);

    // Focus goes back to the child before the origin closes, so the last click can show that a
    // chip whose card is closed leaves the focus where it is.
    d.ws().setFocusedId(deckCardId(9));
    d.ws().close(origin);
    d.settle();
    EXPECT_EQ(card->originChip()->toolTip(), QStringLiteral("Opened from card (closed)."));
    QTest::mouseClick(card->originChip(), Qt::LeftButton);
    EXPECT_EQ(d.ws().focusedId(), deckCardId(9));
}

TEST(CardView, ACardOnAProductionConnectionShowsItsBandAndNarrowHeadersDropChips) {
    DeckHarness d;
    DBConnection prod;
    prod.id = "prod";
    prod.name = "orders-prod";
    prod.environment = DBEnvironment::Production;
    // The connection's id must equal the one in the SQL body below; the link between card and
    // connection is that id, not the name "orders-prod".
    d.projectList().setAllConnections({prod});
    CardBody sql;
    sql.value = CardBody::Sql{"prod", "select * from orders"};
    Card card;
    card.id = deckCardId(7);
    card.body = sql;
    card.origin = Provenance{d.ws().cards()[0]->id(), "orders"};
    d.ws().insert(d.cardFactory().makeWorkspaceCard(card));
    d.settle();
    CardView* view = stackView(d, deckCardId(7));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->detailChip(), nullptr);
    EXPECT_TRUE(view->detailChip()->isVisibleTo(view));
    EXPECT_TRUE(view->originChip()->isVisibleTo(view));
    d.shoot(QStringLiteral("card-production"), view);

    // The card has both chips, and they give way one at a time: at 370 the origin chip goes and
    // the detail chip stays, at 230 the detail chip goes too.
    view->setFixedWidth(370);  // room for the detail chip only
    d.settle();
    EXPECT_FALSE(view->originChip()->isVisibleTo(view));
    EXPECT_TRUE(view->detailChip()->isVisibleTo(view));
    view->setFixedWidth(230);
    d.settle();
    EXPECT_FALSE(view->detailChip()->isVisibleTo(view));
}

// A card whose loading the test switches.
class LoadingCard final : public StoredCardModel, public ShowsLoading {
public:
    using StoredCardModel::StoredCardModel;
    bool isLoading() const override { return loading; }
    void setLoading(bool on) {
        // The value is set before the signal, because a listener that asks isLoading() during
        // changed() must get the new answer.
        loading = on;
        Q_EMIT changed();
    }
    bool loading = false;
};

TEST(CardView, TheHeaderRuleTicksOnlyWhileItsCardLoadsAndShows) {
    DeckHarness d;
    d.ws().setFocusMode(true);
    Card card;
    card.id = deckCardId(8);
    card.body = DeckHarness::noteBody("loading");
    // Built by hand and not through the card factory, which would make its own stored model for a
    // note, one without the loading switch.
    auto entry = std::make_shared<WorkspaceCard>(card.id, std::make_unique<LoadingCard>(card.body), std::nullopt,
                                                 card.createdAt, false, std::nullopt);
    d.ws().insert(entry);
    d.settle();
    CardView* view = d.view->focusedView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cardId(), deckCardId(8));
    // The cast holds because the entry was created with a LoadingCard just above.
    auto& model = static_cast<LoadingCard&>(entry->model());
    EXPECT_FALSE(view->rule()->isTicking());
    model.setLoading(true);
    d.settle();
    EXPECT_TRUE(view->rule()->isTicking());
    // The model still loads here, so hiding alone has to stop the rule, and at once: there is no
    // settle() before the check.
    view->hide();
    EXPECT_FALSE(view->rule()->isTicking());  // hidden: no frames are drawn
    view->show();
    model.setLoading(false);
    d.settle();
    EXPECT_FALSE(view->rule()->isTicking());
}

// The region a widget's paints covered since the last clear.
class PaintedRegion : public QObject {
public:
    // The widget is the filter's parent and deletes it, so the test can create it with a plain
    // new.
    explicit PaintedRegion(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Adds up the regions of all paints until the test clears them. Only events sent to the
        // watched widget arrive here; child widgets that paint themselves are not counted. The
        // filter returns false so that the widget still paints.
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(CardView, AModelChangeRepaintsTheWholeCardOnlyWhenTheFrameItselfChanges) {
    DeckHarness d;
    d.giveSources();  // the project's connection "pg"
    CardBody sql;
    sql.value = CardBody::Sql{"pg", "select * from orders"};
    Card card;
    card.id = deckCardId(7);
    card.body = sql;
    const auto entry = d.cardFactory().makeWorkspaceCard(card);
    d.ws().insert(entry);
    d.settle();
    CardView* view = stackView(d, deckCardId(7));
    ASSERT_NE(view, nullptr);
    // Installed after settle(), so the card's first full paint is not counted.
    auto* painted = new PaintedRegion(view);

    // Typing into a card changes its model on every key; the frame stays as it was.
    for (int i = 0; i < 3; ++i) Q_EMIT entry->model().changed();
    d.settle();
    EXPECT_FALSE(painted->region.contains(view->rect())) << "the whole card repainted for an unchanged frame";

    // The connection becomes production: the frame's band appears.
    painted->region = QRegion();
    // Edits a copy of the one connection from giveSources() and hands the list back, keeping the
    // id "pg". The card's own model is not touched: the change reaches the frame through the
    // project list.
    DBConnection pg = d.projectList().allConnections().front();
    pg.environment = DBEnvironment::Production;
    d.projectList().setAllConnections({pg});
    d.settle();
    EXPECT_TRUE(painted->region.contains(view->rect()));
}

TEST(CardView, TitlesSplitIntoHeadAndTail) {
    CardTitle title;
    title.setTitle(QStringLiteral("main → feature/login"));
    // At 1000 pixels the whole title fits. At 60 it has to be cut, and how much text is left
    // depends on the font, so either the arrow or an ellipsis is accepted.
    title.resize(1000, 20);
    EXPECT_EQ(title.shownText(), QStringLiteral("main → feature/login"));
    title.resize(60, 20);
    EXPECT_TRUE(title.shownText().contains(QStringLiteral("→")) || title.shownText().contains(QStringLiteral("…")));
}

FileCardFacts headerFacts(const std::string& path, bool ignored) {
    FileCardFacts f;
    f.rootId = "web";
    f.path = path;
    // The file counts as loaded text. The root id is fixed at "web" to match the root and the card
    // body that addFileCard sets up.
    f.hasText = true;
    f.gitignored = ignored;
    return f;
}

// Opens a file card of `path` in the root "website", with an origin chip.
std::shared_ptr<WorkspaceCard> addFileCard(DeckHarness& d, std::uint8_t n, const std::string& path, FileCardFacts facts,
                                           bool dirty = false) {
    // Three places must agree on "web": this root, the card body and the facts. The root's path
    // also leads the detail tool tip, so "dist/bundle.js" is shown as
    // "/home/you/website/dist/bundle.js".
    d.projectList().setAllRoots({FileRoot{"web", "website", "/home/you/website", false}});
    CardBody body;
    body.value = CardBody::File{"web", path};
    auto model = std::make_unique<HeaderFileCard>(body);
    // Facts and dirty flag are set before the card enters the workspace, so its first layout
    // already shows them. Afterwards the card owns the model, and tests reach it by casting
    // entry->model().
    model->facts = std::move(facts);
    model->dirty = dirty;
    auto entry = std::make_shared<WorkspaceCard>(deckCardId(n), std::move(model),
                                                 CardOrigin{d.ws().cards()[0]->id(), "src/app.ts"},
                                                 Timestamp::fromMillis(1'700'000'000'000), false, std::nullopt);
    d.ws().insert(entry);
    d.settle();
    return entry;
}

// Writes cardheader-<state>-<light|dark>.png of one card's header.
void shootHeader(DeckHarness& d, CardView* view, const QString& state) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Both the application and the deck get the palette, and the deck settles before the grab,
        // so the picture does not show the previous look.
        QApplication::setPalette(ThemeController::palette(look));
        d.view->setPalette(ThemeController::palette(look));
        d.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The picture takes the header and 40 pixels of the body below it.
        view->grab(QRect(0, 0, view->width(), view->header()->height() + 40))
            .save(QStringLiteral("%1/cardheader-%2-%3.png").arg(folder, state, theme));
    }
    // The application's palette is shared by the whole test process; left dark, it would carry
    // over into later tests.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    d.view->setPalette(ThemeController::palette(Appearance::Light));
    d.settle();
}

TEST(CardView, AnIgnoredFileShowsTheGitignoredChipThenDropsChipsInOrderAsTheHeaderNarrows) {
    DeckHarness d;
    // In focus mode the card is fetched through focusedView(), and the assertion on cardId() below
    // confirms that the inserted card is the one shown.
    d.ws().setFocusMode(true);
    addFileCard(d, 20, "dist/bundle.js", headerFacts("dist/bundle.js", true));
    CardView* view = d.view->focusedView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->cardId(), deckCardId(20));
    Chip* ignored = view->gitignoredChip();
    ASSERT_NE(ignored, nullptr);
    EXPECT_TRUE(ignored->isVisibleTo(view));
    EXPECT_EQ(ignored->toolTip(),
              QStringLiteral("Ignored by Git. It is not in the repo, and changes here are not in any diff."));
    ASSERT_NE(view->detailChip(), nullptr);
    EXPECT_EQ(view->detailChip()->toolTip(), QStringLiteral("/home/you/website/dist/bundle.js"));
    ASSERT_NE(view->originChip(), nullptr);
    shootHeader(d, view, QStringLiteral("chips"));

    // Narrowing step by step: Gitignored goes first, then the origin, then the detail.
    QStringList gone;
    const auto note = [&](QWidget* chip, const char* name) {
        // A name is added the first time its chip is found hidden, so `gone` holds the order in
        // which chips disappear. Two chips lost within one 5 pixel step would be listed in the
        // order of the calls below.
        if (!chip->isVisibleTo(view) && !gone.contains(QLatin1String(name))) gone << QLatin1String(name);
    };
    // The width goes from 1100 down to 120 in 197 steps, settling at each, so the chips react to
    // gradual narrowing and not to one jump.
    for (int width = 1100; width >= 120; width -= 5) {
        view->setFixedWidth(width);
        d.settle();
        note(ignored, "gitignored");
        note(view->originChip(), "origin");
        note(view->detailChip(), "detail");
        // A chip once dropped stays dropped while the header keeps narrowing.
        if (gone.contains(QLatin1String("gitignored"))) {
            EXPECT_FALSE(ignored->isVisibleTo(view)) << width;
        }
        if (gone.contains(QLatin1String("origin"))) {
            EXPECT_FALSE(view->originChip()->isVisibleTo(view)) << width;
        }
    }
    // Comparing the full list demands both the order and that all three chips are gone by width
    // 120.
    EXPECT_EQ(gone, (QStringList{QStringLiteral("gitignored"), QStringLiteral("origin"), QStringLiteral("detail")}));
}

TEST(CardView, TheGitignoredChipFollowsTheLoadedFile) {
    DeckHarness d;
    auto entry = addFileCard(d, 21, "src/app.ts", headerFacts("src/app.ts", false));
    CardView* view = d.view->stackView(deckCardId(21));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->gitignoredChip()->isVisibleTo(view));
    // The facts change on the live model while the same view stays in use, so the chip has to
    // appear without the card being opened again.
    static_cast<HeaderFileCard&>(entry->model()).set(headerFacts("src/app.ts", true), false);
    d.settle();
    EXPECT_TRUE(view->gitignoredChip()->isVisibleTo(view));

    // Other kinds never show it, and have no file actions.
    CardView* note = d.view->stackView(d.ws().cards()[0]->id());
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->gitignoredChip()->isVisibleTo(note));
    // Null means the kind has no file actions at all; a file card that is not loaded has the
    // object but keeps it hidden, as the last test shows.
    EXPECT_EQ(note->fileActions(), nullptr);
}

// A query card's header names its connection with the connection's own
// chip: the environment's dot, the name with the access word, and the
// environment and access in the tool tip.
TEST(CardView, AQueryCardShowsTheChipOfItsConnection) {
    DeckHarness d;
    d.giveSources();
    DBConnection prod;
    prod.id = "prod";
    prod.name = "orders";
    prod.environment = DBEnvironment::Production;
    prod.access = DBAccess::Direct;
    // The name differs from the id so the text shows which one is used: id "prod" finds the
    // connection, while name "orders" and the access make "orders · direct".
    d.projectList().setAllConnections({prod});
    CardBody sql;
    sql.value = CardBody::Sql{"prod", "select 1"};
    d.add(23, sql);
    d.settle();
    CardView* view = d.view->stackView(deckCardId(23));
    ASSERT_NE(view, nullptr);
    auto* chip = qobject_cast<ConnectionChip*>(view->detailChip());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("orders · direct"));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Production, writes: direct."));
    int dots = 0;
    // The cast finds the dot among all child widgets without relying on its class having its own
    // meta-object, as a typed findChildren would. Each match adds 1.
    for (QWidget* child : chip->findChildren<QWidget*>()) dots += dynamic_cast<EnvironmentDot*>(child) != nullptr;
    EXPECT_EQ(dots, 1);
}

// A worktree card shows its repository until the window has loaded the
// repository's worktrees, then the worktree with its branch.
TEST(CardView, AWorktreeCardShowsItsBranchChip) {
    DeckHarness d;
    d.giveSources();
    CardBody diff;
    // The first field holds the worktree's id, the same as w.id below; until the Git state knows
    // it, the chip cannot name the path and branch.
    diff.value = CardBody::Diff{"shop--fix", "HEAD", ""};
    d.add(22, diff);
    d.settle();
    ASSERT_NE(d.view->stackView(deckCardId(22)), nullptr);
    ASSERT_NE(d.view->stackView(deckCardId(22))->detailChip(), nullptr);
    EXPECT_NE(d.view->stackView(deckCardId(22))->detailChip()->toolTip(),
              QStringLiteral("/home/you/shop-fix · fix/login"));

    GitWorktree w;
    w.id = "shop--fix";
    w.repo = "shop";
    w.name = "fix";
    w.path = "/home/you/shop-fix";
    w.branch = "fix/login";
    // The list is filed under the repository's id, which matches w.repo.
    d.git().setWorktrees("shop", {w});
    d.settle();
    // Fetched again after the relayout instead of keeping the earlier pointer.
    CardView* view = d.view->stackView(deckCardId(22));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->detailChip(), nullptr);
    EXPECT_EQ(view->detailChip()->toolTip(), QStringLiteral("/home/you/shop-fix · fix/login"));
    const auto symbols = view->detailChip()->findChildren<CardViewChipSymbol*>();
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0]->symbol(), QStringLiteral("arrow.triangle.branch"));
    shootHeader(d, view, QStringLiteral("worktree"));
    QStringList texts;
    for (const QLabel* label : view->detailChip()->findChildren<QLabel*>()) texts << label->text();
    // Only the worktree's name is written on the chip; its path and branch are left to the tool
    // tip.
    EXPECT_EQ(texts, QStringList{QStringLiteral("fix")});

    // The main checkout shows its repository.
    CardBody main;
    // "shop" is the id of the repository from giveSources() and not of the listed worktree, so the
    // chip falls back to the repository's name.
    main.value = CardBody::Diff{"shop", "HEAD", ""};
    d.add(23, main);
    d.settle();
    CardView* repo = d.view->stackView(deckCardId(23));
    ASSERT_NE(repo, nullptr);
    ASSERT_NE(repo->detailChip(), nullptr);
    texts.clear();
    for (const QLabel* label : repo->detailChip()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, QStringList{QStringLiteral("shop")});
}

TEST(CardView, FileActionsFollowTheCardAndActOnIt) {
    DeckHarness d;
    // Allows editing in the root; with false, as in the next test, Discard and Save are not
    // offered.
    d.projectList().setOwnBox(true);
    auto entry = addFileCard(d, 24, "README.md", headerFacts("README.md", true), true);
    auto& file = static_cast<HeaderFileCard&>(entry->model());
    // Being active is what gives this card's Save action its Ctrl+S shortcut.
    d.ws().setActive(deckCardId(24));
    d.settle();
    CardView* view = d.view->stackView(deckCardId(24));
    ASSERT_NE(view, nullptr);
    CardViewFileActions* actions = view->fileActions();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->isVisibleTo(view));

    // Unsaved text: the reader switch waits, Save is on in the success tone.
    EXPECT_EQ(actions->viewButton()->symbol(), QStringLiteral("book"));
    // The switch's symbol names the view a click leads to: "book" while the source shows, the code
    // symbol while the reader does. Dirty text keeps the source in place, so the switch shows
    // "book" but is off.
    EXPECT_FALSE(actions->viewButton()->isEnabled());
    EXPECT_EQ(actions->viewButton()->toolTip(), QStringLiteral("Save or discard the changes to read the file."));
    EXPECT_TRUE(actions->wrapButton()->isVisibleTo(view));
    EXPECT_TRUE(actions->discardButton()->isEnabled());
    EXPECT_TRUE(actions->saveButton()->isEnabled());
    EXPECT_EQ(actions->saveButton()->tint(), PaletteRole::Green);
    EXPECT_EQ(actions->saveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    shootHeader(d, view, QStringLiteral("file-dirty"));

    QTest::mouseClick(actions->saveButton(), Qt::LeftButton);
    d.settle();
    EXPECT_EQ(file.saves, 1);
    EXPECT_FALSE(actions->saveButton()->isEnabled());
    EXPECT_FALSE(actions->discardButton()->isEnabled());
    // Clean and the reader on: the rendered view shows, so no wrap switch.
    EXPECT_TRUE(actions->viewButton()->isEnabled());
    EXPECT_EQ(actions->viewButton()->symbol(), QStringLiteral("chevron.left.forwardslash.chevron.right"));
    EXPECT_FALSE(actions->wrapButton()->isVisibleTo(view));
    shootHeader(d, view, QStringLiteral("file-reader"));

    QTest::mouseClick(actions->viewButton(), Qt::LeftButton);
    d.settle();
    // The click writes a window preference, not a state of the card, so the result is read from
    // the preferences.
    EXPECT_EQ(d.h.prefs->boolValue(QStringLiteral("file.markdownReader")), false);
    EXPECT_EQ(actions->viewButton()->symbol(), QStringLiteral("book"));
    ASSERT_TRUE(actions->wrapButton()->isVisibleTo(view));
    QTest::mouseClick(actions->wrapButton(), Qt::LeftButton);
    d.settle();
    // Wrapping starts on, so one click stores false.
    EXPECT_EQ(d.h.prefs->boolValue(QStringLiteral("file.wraps")), false);
    EXPECT_EQ(actions->wrapButton()->toolTip(), QStringLiteral("Long lines scroll sideways."));

    // While a write runs the spinner turns and a second Save is off.
    FileCardFacts writing = headerFacts("README.md", true);
    writing.saving = true;
    // The card is still dirty here, so Save is off because of the running write and not because
    // there is nothing to save.
    file.set(writing, true);
    d.settle();
    EXPECT_TRUE(actions->spinner()->isVisibleTo(view));
    EXPECT_FALSE(actions->saveButton()->isEnabled());
    QTest::mouseClick(actions->saveButton(), Qt::LeftButton);
    d.settle();
    // The click on the disabled button changed nothing: the count is still 1 from the first save.
    EXPECT_EQ(file.saves, 1);

    // The write has ended and the text is dirty again, which turns Discard back on for the click
    // below.
    file.set(headerFacts("README.md", true), true);
    d.settle();
    EXPECT_FALSE(actions->spinner()->isVisibleTo(view));
    QTest::mouseClick(actions->discardButton(), Qt::LeftButton);
    d.settle();
    // Discarding reads the file again, and the card is clean afterwards.
    EXPECT_EQ(file.rereads, 1);
    EXPECT_FALSE(actions->discardButton()->isEnabled());

    // Ctrl+S saves the active card; with another card active it no longer saves this one.
    file.set(headerFacts("README.md", true), true);
    d.settle();
    // The key goes to the deck and not to the card, so it takes the shortcut route a user's key
    // press would; this brings the count from 1 to 2.
    QTest::keyClick(d.view.get(), Qt::Key_S, Qt::ControlModifier);
    d.settle();
    EXPECT_EQ(file.saves, 2);
    // Made dirty once more before another card becomes active. On a clean card Save would be off
    // anyway, and the unchanged count would prove nothing about activity.
    file.set(headerFacts("README.md", true), true);
    d.ws().setActiveId(d.ws().cards()[0]->id());
    d.settle();
    // An inactive card gives the shortcut up. If two file cards held Ctrl+S in one window, Qt
    // would see the key as ambiguous and trigger neither action.
    EXPECT_TRUE(actions->saveAction()->shortcut().isEmpty());
    QTest::keyClick(d.view.get(), Qt::Key_S, Qt::ControlModifier);
    d.settle();
    EXPECT_EQ(file.saves, 2);
}

TEST(CardView, AWindowThatMayNotEditTheRootOffersNoDiscardOrSave) {
    DeckHarness d;
    d.projectList().setOwnBox(false);
    auto entry = addFileCard(d, 25, "src/app.ts", headerFacts("src/app.ts", false), true);
    CardView* view = d.view->stackView(deckCardId(25));
    ASSERT_NE(view, nullptr);
    view->refresh();
    CardViewFileActions* actions = view->fileActions();
    ASSERT_NE(actions, nullptr);
    // Wrapping only changes how the text is shown, so it stays available without the right to
    // edit.
    EXPECT_TRUE(actions->wrapButton()->isVisibleTo(view));
    EXPECT_FALSE(actions->discardButton()->isVisibleTo(view));
    EXPECT_FALSE(actions->saveButton()->isVisibleTo(view));
    // The file is dirty, so a shortcut left in place could still save through the keyboard while
    // the button is hidden.
    EXPECT_TRUE(actions->saveAction()->shortcut().isEmpty());

    // A file card without a loaded file (its model not there yet) shows no actions.
    CardBody stored;
    stored.value = CardBody::File{"web", "b.txt"};
    // The harness's factory gives this card a plain stored model, which has no file facts to act
    // on.
    d.add(26, stored);
    d.settle();
    CardView* bare = d.view->stackView(deckCardId(26));
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->fileActions(), nullptr);
    EXPECT_FALSE(bare->fileActions()->isVisibleTo(bare));
}

}  // namespace
}  // namespace tolvan::ui::testing
