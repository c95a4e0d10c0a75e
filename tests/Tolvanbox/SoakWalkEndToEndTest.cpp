// A seeded random walk of the real window over real git repositories and
// real SQLite files: it switches projects, opens, focuses and closes cards
// of every kind, changes a diff's ends, stages and unstages, runs queries,
// pages grids, previews writes (some returning rows) and cancels them,
// cancels reads while they stream, changes the refs, moves a repository
// through git's rarer states (a detached HEAD, another branch, a merge or a
// pick stopped on a conflict, a merge or a revert all fixed) and quits and
// starts the window again; it types into file cards and goes through the
// palette, Go to Line, a definition and find in files by their keys. It
// fails on a crash, on a card view left behind by its card, on any warning
// Qt gives of a deleted or missing object, on a stopped write whose footer
// offers to run it again, on a cancelled read whose footer counts other
// rows than it kept, on a run key that ran nothing on an idle card whose
// editor has the keys, on keys typed into a file card that went elsewhere
// or never reached the box, and on find in files opening by itself; under
// the sanitizers (scripts/soak) a report ends it too.
// TOLVAN_SOAK_SEED picks the walk, TOLVAN_SOAK_STEPS its length
// (TOLVAN_SOAK_MINUTES walks for that long instead); a failure names the
// seed and the steps that led to it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffStaging.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/shell/CommandTargets.h"
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceClosing.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CardStack.h"
#include "TolvanUI/views/deck/CellResizeHandle.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/text/ElidedText.h"
#include "TolvanUI/views/diff/DiffCardHeader.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/TolvanUI/support/FileDialogAnswer.h"
#include "tests/Tolvanbox/support/TwoProjectDesk.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::TwoProjectDesk;

// Qt's warnings that an object was gone or missing where it was used: a
// connection or an event to nobody, a timer or a painter on a dead object.
class SoakWarnings {
public:
    SoakWarnings() {
        instance() = this;
        previous_ = qInstallMessageHandler(&SoakWarnings::hear);
    }
    ~SoakWarnings() {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }

    std::vector<std::string> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(heard_, {});
    }

    static bool aboutAGoneObject(const QString& text) {
        static const char* const marks[] = {"nullptr parameter",
                                            "null receiver",
                                            "Unexpected null",
                                            "deleted",
                                            "destroyed",
                                            "Destroyed",
                                            "dangling",
                                            "invalid null",
                                            "Paint device returned engine == 0",
                                            "Cannot create children",
                                            "different thread"};
        for (const char* mark : marks)
            if (text.contains(QLatin1String(mark))) return true;
        return false;
    }

private:
    static SoakWarnings*& instance() {
        static SoakWarnings* current = nullptr;
        return current;
    }
    static void hear(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (SoakWarnings* self = instance();
            self && type != QtDebugMsg && type != QtInfoMsg && aboutAGoneObject(text)) {
            const std::lock_guard lock(self->mutex_);
            self->heard_.push_back(text.toStdString());
        }
        if (SoakWarnings* self = instance(); self && self->previous_) self->previous_(type, context, text);
    }

    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> heard_;
};

long soakNumber(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    if (!text || !*text) return otherwise;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : otherwise;
}

struct SoakWalk {
    TwoProjectDesk& desk;
    std::mt19937 random;
    std::vector<std::string> steps;
    int edits = 0;
    std::unique_ptr<tolvan::testing::OutlivedViews> outlived;

    // Watches the window's cards; a window that quits takes its watch along.
    void watchWindow() {
        outlived = std::make_unique<tolvan::testing::OutlivedViews>(desk.model().workspace(), *desk.window());
    }
    std::string restart() {
        outlived.reset();
        const bool started = desk.restart();
        watchWindow();
        return started ? "quit and start again" : "restart failed: " + desk.why;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    Workspace& workspace() { return desk.model().workspace(); }

    template <class T>
    T* inShownCard() {
        std::vector<T*> found;
        for (CardView* view : desk.shownCards())
            for (T* part : view->findChildren<T*>())
                if (part->isVisible()) found.push_back(part);
        return found.empty() ? nullptr : found[static_cast<std::size_t>(pick(static_cast<int>(found.size())))];
    }
    std::shared_ptr<WorkspaceCard> anyCard(std::optional<CardKind> kind = std::nullopt) {
        std::vector<std::shared_ptr<WorkspaceCard>> cards;
        for (const auto& card : workspace().cards())
            if (!kind || card->model().kind() == *kind) cards.push_back(card);
        return cards.empty() ? nullptr : cards[static_cast<std::size_t>(pick(static_cast<int>(cards.size())))];
    }
    // Brings the card on screen and into the keys, as its number key does.
    bool bringForward(const std::shared_ptr<WorkspaceCard>& card) {
        const auto& cards = workspace().cards();
        const auto at = std::find(cards.begin(), cards.end(), card);
        if (at == cards.end()) return false;
        const int number = static_cast<int>(at - cards.begin()) + 1;
        if (number <= 9) desk.press(Qt::Key(Qt::Key_0 + number), Qt::ControlModifier);
        else workspace().focus(card->id());
        return eventually(
            [&] {
                for (CardView* view : desk.shownCards())
                    if (view->cardId() == card->id() && view->content()) return true;
                return false;
            },
            5'000);
    }
    template <class T>
    T* partOf(const std::shared_ptr<WorkspaceCard>& card) {
        for (CardView* view : desk.shownCards())
            if (view->cardId() == card->id())
                if (T* part = view->findChild<T*>(); part && part->isVisible()) return part;
        return nullptr;
    }

    void openSome() {
        const int p = desk.current();
        if (p < 0) return;
        const auto& project = desk.project(p);
        CardOpeners& open = desk.model().openers();
        switch (pick(8)) {
            case 0: desk.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); break;
            case 1:
                open.openQueryCard(project.connection, "select * from items where id > " + std::to_string(pick(900)));
                break;
            case 2: open.openTableCard(project.connection, project.table, {}, std::nullopt); break;
            case 3: desk.press(Qt::Key_0, Qt::ControlModifier); break;
            case 4: open.openDiffCard(project.repoId, pick(2) ? "HEAD~1" : "feature", "HEAD", std::nullopt); break;
            case 5: open.openFile(project.rootId, pick(2) ? "src/main.py" : "README.md", std::nullopt); break;
            case 6:
                desk.model().git().links().openLogCard(project.repoId, "HEAD", std::nullopt, std::nullopt,
                                                       std::nullopt);
                break;
            default: desk.press(Qt::Key_QuoteLeft, Qt::ControlModifier); break;
        }
    }

    void closeOne() {
        const auto card = anyCard();
        if (!card || !bringForward(card)) return;
        for (CardView* view : desk.shownCards())
            if (view->cardId() == card->id() && view->closeButton() && view->closeButton()->isVisible()) {
                QTest::mouseClick(view->closeButton(), Qt::LeftButton);
                return;
            }
    }

    void changeEnds() {
        const auto card = anyCard(CardKind::Diff);
        if (!card || !bringForward(card)) return;
        auto* view = partOf<DiffCardView>(card);
        if (!view) return;
        QAbstractButton* button = pick(2) ? static_cast<QAbstractButton*>(view->header()->swapButton())
                                          : static_cast<QAbstractButton*>(view->header()->mergeBaseButton());
        if (button && button->isVisible() && button->isEnabled()) QTest::mouseClick(button, Qt::LeftButton);
    }

    void stageOrUnstage() {
        const int p = desk.current();
        if (p < 0) return;
        // A day's edit first, so there is always something to stage.
        const int edit = ++edits;
        tolvan::testing::GitSandbox::write(desk.project(p).repo, "src/edit" + std::to_string(edit % 3) + ".py",
                                           "n = " + std::to_string(edit) + "\n");
        const auto card = anyCard(CardKind::Diff);
        auto* diff = card ? dynamic_cast<DiffCardModel*>(&card->model()) : nullptr;
        if (!diff || !diff->range().isWorkingTree() || !diff->staging().canStage()) return;
        const auto entries = diff->staging().entriesByPath();
        if (entries.empty()) return;
        auto entry = entries.begin();
        std::advance(entry, pick(static_cast<int>(entries.size())));
        diff->staging().toggleStage(entry->first);
    }

    void runQuery() {
        const auto card = anyCard(CardKind::Sql);
        if (!card || !bringForward(card)) return;
        auto* view = partOf<QueryCardView>(card);
        if (!view || !view->editor()) return;
        view->editor()->setFocus(Qt::OtherFocusReason);
        desk.press(Qt::Key_Return, Qt::ControlModifier);
    }

    // An SQL card brought forward with its editor's text selected, as a
    // person starts typing over it; none when the keys would land elsewhere
    // than the editor (keys that reach the grid edit its cells, and a run
    // then asks first whether to drop those edits).
    struct OverAnEditor {
        QPointer<QueryCardView> view;  // the deck may rebuild it while keys are handled
        QueryCardModel* model = nullptr;
        Uuid card;
    };
    std::optional<OverAnEditor> overAnEditor() {
        const auto card = anyCard(CardKind::Sql);
        if (!card || !bringForward(card)) return std::nullopt;
        const QPointer<QueryCardView> view = partOf<QueryCardView>(card);
        auto* model = dynamic_cast<QueryCardModel*>(&card->model());
        if (!view || !view->editor() || !model) return std::nullopt;
        view->editor()->setFocus(Qt::OtherFocusReason);
        desk.press(Qt::Key_A, Qt::ControlModifier);
        const QWidget* typing = QApplication::focusWidget();
        if (!view || !typing || (typing != view->editor() && !view->editor()->isAncestorOf(typing)))
            return std::nullopt;
        return OverAnEditor{view, model, card->id()};
    }

    // What stood in the run key's way on a card that ran nothing.
    std::string whyNotRun(const OverAnEditor& over) {
        std::vector<std::string> why;
        const auto& active = workspace().activeId();
        if (!over.view) why.push_back("the card's view went");
        else if (!active) why.push_back("no card is active");
        else if (*active != over.card) {
            const auto card = workspace().card(*active);
            why.push_back("another card is active (\"" + (card ? card->model().title().toStdString() : "") + "\")");
        }
        if (over.view && over.view->editor()->popup()->isOpen()) why.push_back("the completion list is open");
        if (const auto* panels = desk.window()->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (panels->paletteOpen()) why.push_back("the palette is open");
            if (panels->findOpen()) why.push_back("find in files is open");
        }
        if (over.model->runs().asking()) why.push_back("it asks for placeholders");
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != desk.window() && top->isVisible() &&
                (top->windowType() == Qt::Sheet || top->windowType() == Qt::Dialog))
                why.push_back("a question is shown");
        why.push_back("the keys go to " + whoHasTheKeys());
        std::string text;
        for (const std::string& reason : why) text += (text.empty() ? "" : ", ") + reason;
        return text;
    }

    // A write previewed and given up on, as a person who thinks better of
    // it: at once, where the cancel finds it starting, running or done, or
    // once its returned rows may be showing, and then the footer of the
    // stopped write offers nothing that would send it again.
    std::string cancelAWritePreview(bool returning) {
        const std::string name = returning ? "cancel a returning write" : "cancel a write preview";
        const auto over = overAnEditor();
        if (!over) return name;
        const QPointer<QueryCardView>& view = over->view;
        QueryCardModel* model = over->model;
        const std::string write = "update items set price = price + 1 where id > " + std::to_string(pick(1200)) +
                                  (returning ? " returning *" : "");
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(write));
        // The run key waits while the card still runs what it ran before (a
        // long read run again), and Cancel then stops that read instead.
        const bool busy = model->isRunning();
        desk.press(Qt::Key_Return, Qt::ControlModifier);
        // The footer is the write's only once the write is what the card ran;
        // a question asked first leaves the one of the run before.
        if (!model->result().ran() || model->result().ran()->sql.rfind("update items ", 0) != 0) {
            if (busy) return name + " (busy)";
            // A question asked first (staged grid edits) is the one reason an
            // idle card whose editor has the keys may run nothing.
            const std::string why = whyNotRun(*over);
            if (why.find("a question is shown") != std::string::npos || !over->view) return name + " (asked first)";
            return name + " failed: the run key ran nothing on an idle card: " + why;
        }
        if (returning) QTest::qWait(pick(4) * 15);
        desk.press(Qt::Key_Period, Qt::ControlModifier);
        if (!view) return name;
        const QueryCardBars* bars = view->results() ? view->results()->bars() : nullptr;
        if (bars && (bars->lastRowsButton()->isVisible() || bars->loadUpToButton()->isVisible()))
            return name + " failed: its footer offers to run the write again";
        return name;
    }

    // A read cancelled while it streams, at once or after its first rows
    // came: its rest costs the database a long scan. Once stopped, the
    // footer counts the rows the card kept, as its status line does.
    std::string cancelARead() {
        const std::string name = "cancel a read";
        const auto over = overAnEditor();
        if (!over) return name;
        const QPointer<QueryCardView>& view = over->view;
        QueryCardModel* model = over->model;
        // Half of the reads are stopped once the box holds more rows than the
        // grid shows, the others a moment after their first rows came: a
        // live result, whose release stops the scan, so no statement is
        // left running in the box to slow the steps after it.
        const bool streamed = pick(2) == 0;
        QTest::keyClicks(QApplication::focusWidget(),
                         QString::fromStdString("select a.id, a.name from items a where a.id <= " +
                                                std::to_string(streamed ? 501 + pick(600) : pick(1100)) +
                                                " or (select count(*) from items b, items c where b.id < a.id) < 0"));
        desk.press(Qt::Key_Return, Qt::ControlModifier);
        // A run that never started (staged edits ask first) ends the wait;
        // the box tells a running result's new count within 2 seconds.
        eventually(
            [&] {
                if (!model->isRunning()) return true;
                if (!streamed) return model->result().resultID().has_value();
                return model->result().state() && model->result().state()->isRunning() &&
                       model->result().bufferedRows() > model->pages().grid().rowCount();
            },
            4'000);
        if (!streamed) QTest::qWait(pick(4) * 25);
        desk.press(Qt::Key_Period, Qt::ControlModifier);
        if (!view || !eventually([&] { return !model->isRunning(); }, 5'000)) return name;
        QCoreApplication::processEvents();
        const auto* done = model->result().state() ? model->result().state()->complete() : nullptr;
        const QueryCardBars* bars = view->results() ? view->results()->bars() : nullptr;
        if (!done || done->commandTag != "cancelled" || !bars || !bars->footerRow()->isVisible()) return name;
        const QString kept = QStringLiteral("First ") + QLocale().toString(qint64(done->rowCount)) + u' ';
        if (done->rowCount != model->pages().grid().rowCount() || !bars->footerText()->whole().startsWith(kept))
            return name + " failed: its footer reads \"" + bars->footerText()->whole().toStdString() + "\" for " +
                   std::to_string(model->pages().grid().rowCount()) + " rows kept";
        return name;
    }

    void page() {
        const auto card = anyCard(pick(2) ? CardKind::Table : CardKind::Sql);
        if (!card || !bringForward(card)) return;
        auto* grid = partOf<GridTableView>(card);
        if (!grid) return;
        grid->setFocus(Qt::OtherFocusReason);
        for (int i = 0, n = 1 + pick(6); i < n; ++i) desk.press(Qt::Key_PageDown);
        if (pick(2)) desk.press(Qt::Key_End, Qt::ControlModifier);
    }

    // A click on the lower pixels of a button the card's resize strip lies
    // across (a footer's paging or copy), as a person aims at the button:
    // it must leave the card's height as it was.
    std::string clickUnderAStrip() {
        struct Aim {
            std::shared_ptr<WorkspaceCard> card;
            QPoint at;
        };
        std::vector<Aim> aims;
        for (CardCell* cell : desk.window()->findChildren<CardCell*>()) {
            if (!cell->isVisible() || !cell->handle()) continue;
            const QRect strip(cell->handle()->mapTo(cell, QPoint(0, 0)), cell->handle()->size());
            for (QAbstractButton* button : cell->findChildren<QAbstractButton*>()) {
                if (!button->isVisible() || !button->isEnabled()) continue;
                const QRect under = QRect(button->mapTo(cell, QPoint(0, 0)), button->size()) & strip;
                if (under.isEmpty() || !cell->visibleRegion().contains(under.center())) continue;
                for (const auto& card : workspace().cards())
                    if (card.get() == &cell->card()) aims.push_back({card, cell->mapTo(desk.window(), under.center())});
            }
        }
        if (aims.empty()) return "click under a strip (none)";
        const Aim& aim = aims[static_cast<std::size_t>(pick(static_cast<int>(aims.size())))];
        const auto before = aim.card->height();
        QTest::mouseMove(desk.window()->windowHandle(), aim.at);
        QTest::mouseClick(desk.window()->windowHandle(), Qt::LeftButton, {}, aim.at);
        return aim.card->height() == before ? "click under a strip" : "click under a strip failed: it resized";
    }

    // Who would take a key pressed now, as a failure names it: the widget,
    // and the card or window it lies in.
    std::string whoHasTheKeys() {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return "nobody";
        std::string who = focus->metaObject()->className();
        if (!focus->objectName().isEmpty()) who += " \"" + focus->objectName().toStdString() + "\"";
        if (focus->window() != desk.window()) return who + " in another window";
        for (CardView* view : desk.shownCards())
            if (view->isAncestorOf(focus))
                for (const auto& card : workspace().cards())
                    if (card->id() == view->cardId())
                        return who + " in the card \"" + card->model().title().toStdString() + "\"";
        return who + " outside the cards";
    }

    // An edit typed into an open file card, and where it has to end up: the
    // card's draft in the box's copy of the workspace the card was in.
    struct TypedEdit {
        Uuid workspace;
        Uuid card;
        std::string path;
        std::string keys;  // what was typed, found nowhere else in the file
        std::size_t step = 0;
        std::chrono::steady_clock::time_point typed;
    };
    // How long the box may take to hold an edit: many of the window's sync
    // ticks, and a save held while the window switches or restarts.
    static constexpr auto kEditPatience = std::chrono::seconds(30);
    std::vector<TypedEdit> typedEdits;  // the last edit of each card not yet seen in the box

    // A point of the editor's text a person can click: one the window shows
    // the text at, not a part of another card lying over it.
    std::optional<QPoint> visibleTextPoint(CodeEditor& editor) {
        QWidget* text = editor.viewport();
        for (const QRect& part : text->visibleRegion()) {
            const QPoint at = part.center();
            if (desk.window()->childAt(text->mapTo(desk.window(), at)) == text) return at;
        }
        return std::nullopt;
    }

    // A file card brought forward and typed into, as a person picks a card
    // and types: at once where its number key left the keys in its text,
    // else (or now and then anyway) after a click into the text it shows.
    // The keys must reach the card's editor, and the edit the box (checked
    // by the steps after it).
    std::string typeIntoAFile() {
        const std::string name = "type into a file";
        const auto card = anyCard(CardKind::File);
        if (!card || !bringForward(card)) return name + " (none)";
        auto* file = dynamic_cast<FileCardModel*>(&card->model());
        const QPointer<FileCardView> view = partOf<FileCardView>(card);
        if (!file || !view || !view->editor() || !view->editor()->isVisible() || view->editor()->isReadOnly())
            return name + " (no editor)";
        const QPointer<CodeEditor> editor = view->editor();
        // The number key shows the card and makes it active; the keys stay
        // where they were only when that was the card's own text.
        if (QApplication::focusWidget() != editor || pick(2) == 0) {
            const auto at = visibleTextPoint(*editor);
            if (!at) return name + " (its text out of view)";
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, *at);
            if (!editor) return name + " failed: the card's editor went at a click into its text";
            if (QApplication::focusWidget() != editor)
                return name + " failed: after a click into its text the keys go to " + whoHasTheKeys();
        }
        desk.press(Qt::Key_End, Qt::ControlModifier);
        // Digits and signs: nothing a completion list would finish.
        const QString keys = QStringLiteral(" %1+").arg(steps.size() + 1);
        for (const QChar key : keys) QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        if (!editor) return name + " failed: the card's editor went while keys were typed";
        if (!editor->toPlainText().endsWith(keys))
            return name + " failed: the keys went to " + whoHasTheKeys() + ", the editor reads \"" +
                   editor->toPlainText().toStdString() + "\"";
        const auto& target = desk.model().sync().target();
        if (!target) return name + " failed: the window shows no workspace";
        std::erase_if(typedEdits, [&](const TypedEdit& e) { return e.card == card->id(); });
        typedEdits.push_back({*target, card->id(), file->path(), keys.toStdString(), steps.size() + 1,
                              std::chrono::steady_clock::now()});
        return name;
    }

    // Every edit typed reaches the box within a few of the window's sync
    // ticks, and stays there: a project switch or a quit saves it first. An
    // edit whose card the walk closed since is no longer asked for; one
    // still missing past its patience fails the walk. None of this waits.
    std::string editsInTheBox() {
        const auto now = std::chrono::steady_clock::now();
        const auto& shown = desk.model().sync().target();
        for (auto edit = typedEdits.begin(); edit != typedEdits.end();) {
            const bool open = std::any_of(workspace().cards().begin(), workspace().cards().end(),
                                          [&](const auto& card) { return card->id() == edit->card; });
            if (shown == edit->workspace && !open) {
                edit = typedEdits.erase(edit);
                continue;
            }
            const Investigation stored = desk.desktop().box.newClient()->investigation(edit->workspace);
            std::string kept = "(no card)";
            for (const Card& card : stored.cards)
                if (card.id == edit->card) {
                    const auto* body = card.body.as<CardBody::File>();
                    kept = body && body->draft ? body->draft->text : "(no draft)";
                }
            if (kept.find(edit->keys) != std::string::npos) {
                edit = typedEdits.erase(edit);
                continue;
            }
            if (now - edit->typed > kEditPatience)
                return "the edit of step " + std::to_string(edit->step) + " in " + edit->path +
                       " never reached the box: it keeps \"" + kept + "\" without \"" + edit->keys + "\"";
            ++edit;
        }
        return {};
    }

    // A few of the window's panel and editor keys in a row, as a person
    // goes from the palette to Go to Line, a definition and find in files:
    // the find panel opens only when its key asks for it, and never opens a
    // hit when no key chose one.
    std::string panelKeys() {
        const std::string name = "panel keys";
        auto* panels = desk.window()->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
        if (!panels) return name + " (no panels)";
        if (const auto card = anyCard(pick(2) ? CardKind::File : CardKind::Sql)) bringForward(card);
        std::string keys;
        for (int i = 0, n = 1 + pick(5); i < n; ++i) {
            const bool findBefore = panels->findOpen();
            const auto cardsBefore = workspace().cards().size();
            std::string key;
            bool asksForFind = false;
            bool choosesAHit = false;
            switch (pick(8)) {
                case 0:
                    key = "Ctrl+K";
                    desk.press(Qt::Key_K, Qt::ControlModifier);
                    break;
                case 1:
                    key = "Escape";
                    desk.press(Qt::Key_Escape);
                    break;
                case 2:
                    key = "Ctrl+L";
                    desk.press(Qt::Key_L, Qt::ControlModifier);
                    break;
                case 3:
                    key = "Ctrl+B";
                    desk.press(Qt::Key_B, Qt::ControlModifier);
                    break;
                case 4:
                    key = "Ctrl+Shift+F";
                    asksForFind = true;
                    desk.press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
                    break;
                case 5:
                    // Return chooses in the palette too, where it could run any
                    // action of the window: only while the palette is closed.
                    if (panels->paletteOpen()) continue;
                    key = "Return";
                    choosesAHit = true;
                    desk.press(Qt::Key_Return);
                    break;
                case 6:
                    key = "Ctrl+E";
                    desk.press(Qt::Key_E, Qt::ControlModifier);
                    break;
                default:
                    key = "\"def\"";
                    for (const char c : {'d', 'e', 'f'}) desk.press(Qt::Key(Qt::Key_A + (c - 'a')));
                    break;
            }
            keys += (keys.empty() ? "" : " ") + key;
            QCoreApplication::processEvents();
            if (!findBefore && panels->findOpen() && !asksForFind)
                return name + " failed: find in files opened by itself on " + keys;
            if (findBefore && !choosesAHit && !panels->findOpen() && workspace().cards().size() > cardsBefore &&
                key != "Ctrl+B")
                return name + " failed: find in files opened a card by itself on " + keys;
            // A sheet (Go to Line) is answered as the walk answers every question.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != desk.window() && top->isVisible() &&
                    (top->windowType() == Qt::Sheet || top->windowType() == Qt::Dialog))
                    top->close();
        }
        // The walk goes on with the panels closed, as it found them.
        panels->closePanel(FloatingPanel::Palette);
        panels->closePanel(FloatingPanel::Find);
        panels->closePanel(FloatingPanel::Switcher);
        return name + " (" + keys + ")";
    }

    void scrollStack() {
        auto* deck = desk.window()->findChild<WorkspaceView*>();
        CardStack* stack = deck ? deck->stack() : nullptr;
        if (!stack) return;
        QScrollBar* bar = stack->verticalScrollBar();
        bar->setValue(pick(std::max(1, bar->maximum() + 1)));
    }

    // "New Project from Folder…" on a linked worktree of the first project's
    // repository, stopped in a merge, through the picker and the folder
    // chooser: the window then works in that worktree and reads its merge,
    // not the main checkout's clean state.
    std::string projectFromAWorktree() {
        const std::string name = "project from a worktree";
        const std::filesystem::path repo = desk.project(0).repo;
        const std::filesystem::path folder = repo.parent_path() / (repo.filename().string() + "-soak-worktree");
        const tolvan::testing::GitSandbox& git = desk.sandbox();
        if (!std::filesystem::exists(folder)) {
            git.git(repo, {"worktree", "add", "-q", "-b", "soak-worktree", folder.string(), "HEAD"});
            git.git(folder, {"switch", "-q", "-c", "soak-worktree-side"});
            tolvan::testing::GitSandbox::write(folder, "worktree.txt", "side\n");
            git.git(folder, {"add", "worktree.txt"});
            git.git(folder, {"commit", "-q", "-m", "side"});
            git.git(folder, {"switch", "-q", "soak-worktree"});
            tolvan::testing::GitSandbox::write(folder, "worktree.txt", "main\n");
            git.git(folder, {"add", "worktree.txt"});
            git.git(folder, {"commit", "-q", "-m", "main"});
            if (git.run(folder, {"merge", "soak-worktree-side"}).exitCode == 0)
                return name + " failed: no merge stopped";
        }
        auto* picker = desk.window()->findChild<ProjectPicker*>();
        if (!picker || !picker->isVisible()) return name + " (no picker)";
        bool found = false;
        const QString entry = QString::fromLatin1(ProjectPickerMenu::kNewFromFolder);
        QTimer::singleShot(0, picker, [picker, entry, &found] {
            QMenu* menu = picker->pickerMenu();
            if (QAction* action = menu->findChild<QAction*>(entry); action && action->isEnabled()) {
                found = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            if (menu->isVisible()) menu->hide();
        });
        QTest::mouseClick(picker, Qt::LeftButton);
        if (!found) return name + " (not offered)";
        if (!eventually([] { return tolvan::testing::openFileDialog() != nullptr; }, 5'000))
            return name + " failed: no folder chooser";
        const std::optional<std::string> before = desk.model().projectList().projectId();
        tolvan::testing::chooseInFileDialog(QString::fromStdString(folder.string()));
        AppModel& model = desk.model();
        const std::string repoId = desk.project(0).repoId;
        const bool arrived = eventually([&] {
            const auto status = model.git().repoStatus(model.git().activeCheckout(repoId));
            return model.projectList().projectId() != before && model.sync().syncHold() == 0 &&
                   model.git().activeCheckout(repoId) != repoId && status && status->operation == GitOperation::Merge;
        });
        if (!arrived) {
            const auto status = model.git().repoStatus(model.git().activeCheckout(repoId));
            return name + " failed: the window is on " + model.projectList().projectId().value_or("no project") +
                   " (hold " + std::to_string(model.sync().syncHold()) + ") and works in " +
                   model.git().activeCheckout(repoId) + (status && status->operation ? ", stopped" : "") +
                   ", not in the worktree";
        }
        // Back to a project of the walk, whose cards it knows.
        if (!desk.switchTo(0)) return name + " failed: no way back: " + desk.why;
        return name;
    }

    // Ctrl+W while the SQL history shows over a card: the history closes,
    // the window and its cards stay.
    std::string closeKeyOnAPopover() {
        QueryCardView* view = inShownCard<QueryCardView>();
        if (!view || !view->historyButton()->isVisible()) return "close key on a popover (no SQL card shown)";
        const std::size_t cards = workspace().cards().size();
        QPointer<ProjectWindow> window(desk.window());
        QTest::mouseClick(view->historyButton(), Qt::LeftButton);
        if (!eventually([] { return QApplication::activePopupWidget() != nullptr; }, 5'000))
            return "close key on a popover failed: the history did not show";
        QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        if (!eventually([] { return QApplication::activePopupWidget() == nullptr; }, 5'000))
            return "close key on a popover failed: the history stayed";
        QCoreApplication::processEvents();
        if (!window || !window->isVisible()) return "close key on a popover failed: the window closed";
        if (workspace().cards().size() != cards) return "close key on a popover failed: a card closed";
        return "close key on a popover";
    }

    // A stash applied with a conflict in a file of its own shows its error;
    // the file resolved as the merge window's "take theirs" does, the error
    // goes while the window shows it. The repository is left as it was.
    std::string mendAToastsCause() {
        const int p = desk.current();
        if (p < 0 || desk.project(p).state != 0) return "mend a toast's cause (not on main)";
        const std::filesystem::path& repo = desk.project(p).repo;
        const std::string checkout = desk.model().git().activeCheckout(desk.project(p).repoId);
        const auto idle = [this] { return desk.model().gitSteps().runner().gitBusy().empty(); };
        if (!eventually(idle)) return "mend a toast's cause failed: a git step never ended";
        auto& git = desk.sandbox();
        const std::string name = "toast-" + std::to_string(++edits) + ".txt";
        tolvan::testing::GitSandbox::write(repo, name, "base\n");
        git.git(repo, {"add", name});
        git.git(repo, {"commit", "-q", "-m", "Toast base", "--", name});
        tolvan::testing::GitSandbox::write(repo, name, "stashed\n");
        git.git(repo, {"stash", "push", "-q", "-m", name, "--", name});
        tolvan::testing::GitSandbox::write(repo, name, "committed\n");
        git.git(repo, {"commit", "-q", "-m", "Toast committed", "--", name});
        auto loading = desk.model().git().loadStashes(checkout, true);
        std::optional<GitStash> stash;
        eventually([&] {
            const auto& lists = desk.model().git().stashes();
            if (const auto list = lists.find(checkout); list != lists.end())
                for (const GitStash& listed : list->second)
                    if (listed.message().find(name) != std::string::npos) stash = listed;
            return stash.has_value();
        });
        std::string outcome = "mend a toast's cause";
        if (!stash) {
            outcome += " failed: the stash was not listed";
        } else {
            auto applying = desk.model().gitSteps().applyStash(checkout, *stash, GitStashAction::Apply);
            const auto shows = [&] {
                const auto& banner = desk.model().banners().errorBanner();
                return banner && banner->sentence.starts_with("The stash conflicts in " + name);
            };
            if (!eventually([&] { return idle() && shows(); })) {
                outcome += " failed: no conflict was shown";
            } else {
                auto taking = desk.model().gitSteps().takeConflictSide(checkout, name, GitConflictSide::Theirs);
                if (!eventually([&] { return idle() && !shows(); })) outcome += " failed: the conflict's error stayed";
            }
        }
        // Back to the day's own: the file as committed, the stash gone.
        git.run(repo, {"reset", "-q", "--", name});
        git.run(repo, {"checkout", "-q", "--", name});
        dropToastStash(repo, name);
        auto reading = desk.model().git().loadStatus(checkout, true);
        eventually(idle);
        return outcome;
    }
    void dropToastStash(const std::filesystem::path& repo, const std::string& name) {
        const auto listed = desk.sandbox().run(repo, {"stash", "list", "--format=%gd%x09%s"});
        std::size_t at = 0;
        while (at < listed.out.size()) {
            const std::size_t end = listed.out.find('\n', at);
            const std::string line = listed.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find(name) != std::string::npos) {
                desk.sandbox().run(repo, {"stash", "drop", "-q", line.substr(0, line.find('\t'))});
                return;
            }
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }

    // Two windows through a restart: each comes back on its own project.
    std::string restartWithTwoWindows() {
        outlived.reset();
        const bool started = desk.restartWithTwoWindows();
        watchWindow();
        return started ? "two windows through a restart" : "two windows through a restart failed: " + desk.why;
    }

    // The steps that walk the window's keys over popovers, its errors about
    // a state, and its windows over a restart.
    std::string windowKeysStep() {
        switch (pick(4)) {
            case 0:
            case 1: return closeKeyOnAPopover();
            case 2: return mendAToastsCause();
            default: return restartWithTwoWindows();
        }
    }

    // The editor font grown under the open grids, which measure their
    // columns again so that no header is cut, then set back; or the Stack
    // tab's key in the projects, which have no compose file, which says so.
    std::string fontOrStackKey() {
        if (pick(2)) {
            AppModel& model = desk.model();
            // While the window asks something the key goes to the question.
            const bool asking = CommandTargets::isAskingSomething(model.preferences(), model.languages(),
                                                                  model.workspace(), model.gitSteps().questions()) ||
                                QApplication::activeModalWidget() || QApplication::activePopupWidget();
            desk.press(Qt::Key_4, Qt::MetaModifier | Qt::ControlModifier);
            if (asking) return "the stack tab's key, while the window asks";
            const auto& said = desk.model().banners().banner();
            return said == QString::fromUtf8(CommandDispatcher::kNoStackTab)
                       ? "the stack tab's key"
                       : "the stack tab's key failed: it said " +
                             said.value_or(QStringLiteral("nothing")).toStdString();
        }
        Prefs& prefs = *desk.desktop().prefs;
        const QString key = QString::fromLatin1(EditorFontChoices::kSizeKey);
        const double size = 14 + pick(10);
        prefs.setDouble(key, size);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        std::string cut;
        for (GridView* grid : desk.window()->findChildren<GridView*>()) {
            if (!grid->isVisible()) continue;
            const QHeaderView* header = grid->table()->horizontalHeader();
            const GridData& data = grid->coordinator().data();
            for (int logical = 1; logical < header->count(); ++logical) {
                if (static_cast<std::size_t>(logical - 1) >= data.columns.size() || header->isSectionHidden(logical))
                    continue;
                const QString name = QString::fromStdString(data.columns[static_cast<std::size_t>(logical - 1)].name);
                if (header->sectionSize(logical) <
                    GridFonts::shared().headerName().metrics.horizontalAdvance(name) + 16)
                    cut = name.toStdString();
            }
        }
        prefs.setDouble(key, EditorFontChoices::kDefaultSize);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const std::string named = "editor font " + std::to_string(static_cast<int>(size));
        return cut.empty() ? named : named + " failed: the header " + cut + " is cut";
    }

    // One step; answers its name for the failure's story.
    std::string step() {
        switch (pick(23)) {
            case 0: {
                const int to = 1 - std::max(0, desk.current());
                int clicked = 0;
                const bool done = desk.switchTo(to, [&] {
                    const auto shown = desk.shownCards();
                    if (!shown.empty() && clicked++ < 40)
                        desk.clickCard(shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))]);
                });
                return done ? "switch to " + desk.project(to).name : "switch failed: " + desk.why;
            }
            case 1:
            case 2: openSome(); return "open a card";
            case 3: {
                const auto card = anyCard();
                if (card) bringForward(card);
                return "focus a card";
            }
            case 4: closeOne(); return "close a card";
            case 5: desk.press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier); return "focus mode";
            case 6: desk.press(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier); return "split";
            case 7: changeEnds(); return "change a diff's ends";
            case 8: stageOrUnstage(); return "stage or unstage";
            case 9: runQuery(); return "run a query";
            case 10: page(); return "page a grid";
            case 11: desk.changeRefs(pick(2)); return "change the refs";
            case 12: {
                const auto shown = desk.shownCards();
                if (!shown.empty())
                    desk.clickCard(shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))]);
                if (pick(2)) return clickUnderAStrip();
                scrollStack();
                return "click a card and scroll";
            }
            case 13: return cancelAWritePreview(false);
            case 14: return cancelAWritePreview(true);
            case 15: return cancelARead();
            case 16: {
                const int p = desk.current();
                if (p < 0) return "git state (no project)";
                return "git state " + desk.changeState(p, pick(TwoProjectDesk::kStates));
            }
            case 17: return typeIntoAFile();
            case 18: return panelKeys();
            case 19: return projectFromAWorktree();
            case 20: return windowKeysStep();
            case 21: return fontOrStackKey();
            default:
                if (pick(4) != 0) {
                    desk.press(Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
                    return "next card";
                }
                return restart();
        }
    }
};

TEST(SoakWalkEndToEnd, ARandomWalkOfTheWindowEndsWithNoCrashNoViewLeftBehindAndNoWarningOfAGoneObject) {
    const long seed = soakNumber("TOLVAN_SOAK_SEED", 1);
    const long minutes = soakNumber("TOLVAN_SOAK_MINUTES", 0);
    const long most = minutes > 0 ? 1'000'000'000 : soakNumber("TOLVAN_SOAK_STEPS", 60);
    SCOPED_TRACE("TOLVAN_SOAK_SEED=" + std::to_string(seed));
    SoakWarnings warnings;
    TwoProjectDesk desk;
    ASSERT_TRUE(desk.setUp()) << desk.why;
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    ASSERT_TRUE(desk.switchTo(0)) << desk.why;
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;

    SoakWalk walk{desk, std::mt19937(static_cast<std::mt19937::result_type>(seed)), {}, 0, nullptr};
    walk.watchWindow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
    const auto story = [&] {
        std::string text;
        const std::size_t from = walk.steps.size() > 12 ? walk.steps.size() - 12 : 0;
        for (std::size_t i = from; i < walk.steps.size(); ++i)
            text += "\n  " + std::to_string(i + 1) + ". " + walk.steps[i];
        return text;
    };
    for (long n = 0; n < most && (minutes == 0 || std::chrono::steady_clock::now() < until); ++n) {
        walk.steps.push_back(walk.step());
        ASSERT_EQ(walk.steps.back().find("failed"), std::string::npos) << story();
        QTest::qWait(walk.pick(3) * 20);
        ASSERT_TRUE(walk.outlived->outlived.empty()) << walk.outlived->outlived.front() << story();
        const std::string lost = walk.editsInTheBox();
        ASSERT_TRUE(lost.empty()) << lost << story();
        const auto heard = warnings.take();
        ASSERT_TRUE(heard.empty()) << heard.front() << story();
        // A question a step raised (closing a card with work in it) is
        // answered No, as the person walking would shrug it off.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != desk.window() && top->isVisible() &&
                (top->windowType() == Qt::Sheet || top->windowType() == Qt::Dialog))
                top->close();
        if (desk.model().workspace().cards().empty()) ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    }
    // The last edits typed reach the box too.
    std::string lost;
    eventually(
        [&] {
            lost = walk.editsInTheBox();
            return walk.typedEdits.empty() || !lost.empty();
        },
        40'000);
    ASSERT_TRUE(lost.empty()) << lost << story();
    ASSERT_TRUE(walk.typedEdits.empty()) << "the edit of step " << walk.typedEdits.front().step
                                         << " never reached the box" << story();
    walk.outlived.reset();
    std::map<std::string, int> kinds;
    for (const std::string& step : walk.steps) ++kinds[step.substr(0, std::min(step.find(" to "), step.find(" (")))];
    std::string counts;
    for (const auto& [kind, count] : kinds) counts += (counts.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    std::printf("soak walk: seed %ld, %zu steps (%s)\n", seed, walk.steps.size(), counts.c_str());
}

}  // namespace
}  // namespace tolvan::ui
