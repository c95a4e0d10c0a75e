// Keys typed into the open cards of a real window while it leaves its
// workspace, after it has saved the cards and before they go. The cards on
// screen take the keys, so the box must hold them when the window comes
// back: a note, the SQL of a query card, a file card's unsaved text and a
// shell card's command line, left by the new-workspace key, by the project
// picker and by closing the window.

#include "TolvanUI/models/workspace/Workspace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/note/NoteCardView.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/shellcard/ShellCommandField.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/Tolvanbox/support/TwoProjectDesk.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::TwoProjectDesk;

// One kind of card the user types into: the text field that takes the keys
// in its view, and the text its stored body keeps.
struct TypedCard {
    std::string kind;
    std::function<std::shared_ptr<WorkspaceCard>(TwoProjectDesk&)> open;
    std::function<QPlainTextEdit*(CardView&)> field;
    std::function<std::string(const CardBody&)> stored;
    std::string start;  // the field's text once it is open
};

std::vector<TypedCard> typedCards() {
    return {
        {"note", [](TwoProjectDesk& d) { return d.model().openers().openNoteCard("seen"); },
         [](CardView& v) -> QPlainTextEdit* { return v.findChild<NoteCardView*>(); },
         [](const CardBody& b) { return b.as<CardBody::Note>() ? b.as<CardBody::Note>()->text : "?"; }, "seen"},
        {"SQL",
         [](TwoProjectDesk& d) {
             return d.model().openers().openQueryCard(d.project(d.current()).connection, "select 1");
         },
         [](CardView& v) -> QPlainTextEdit* {
             auto* view = v.findChild<QueryCardView*>();
             return view ? view->editor()->textView() : nullptr;
         },
         [](const CardBody& b) { return b.as<CardBody::Sql>() ? b.as<CardBody::Sql>()->query : "?"; }, "select 1"},
        {"file",
         [](TwoProjectDesk& d) {
             return d.model().openers().openFile(d.project(d.current()).rootId, "notes.txt", std::nullopt);
         },
         [](CardView& v) -> QPlainTextEdit* {
             auto* view = v.findChild<FileCardView*>();
             return view ? view->editor() : nullptr;
         },
         [](const CardBody& b) {
             const auto* file = b.as<CardBody::File>();
             return file && file->draft ? file->draft->text : "?";
         },
         "todo"},
        {"shell",
         [](TwoProjectDesk& d) {
             return d.model().shellCards().openShellCard(d.project(d.current()).rootId, "echo ready");
         },
         [](CardView& v) -> QPlainTextEdit* {
             auto* view = v.findChild<ShellCardView*>();
             return view ? &view->commandField() : nullptr;
         },
         [](const CardBody& b) { return b.as<CardBody::Shell>() ? b.as<CardBody::Shell>()->command : "?"; },
         "echo ready"},
    };
}

// Digits and signs only: nothing a completion list would offer to finish.
void typeAtEnd(QPlainTextEdit* field, const QString& keys) {
    ASSERT_NE(field, nullptr);
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, keys);
}

class WorkspaceEditsDesk {
public:
    explicit WorkspaceEditsDesk(TwoProjectDesk& desk) : desk_(desk) {}

    // Opens one card of every typed kind in the window's project.
    bool open() {
        cards_.clear();
        for (const TypedCard& kind : typedCards()) cards_.push_back(kind.open(desk_)->id());
        return fieldsShown();
    }

    // The fields of the open cards, on screen and showing their text.
    bool fieldsShown() {
        return eventually([&] {
            const auto kinds = typedCards();
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                QPlainTextEdit* field = fieldOf(i);
                if (!field || !field->isVisible()) return false;
                if (kinds[i].kind == "file" && field->toPlainText().isEmpty()) return false;
            }
            return true;
        });
    }

    QPlainTextEdit* fieldOf(std::size_t i) {
        auto* deck = desk_.window()->findChild<WorkspaceView*>();
        CardView* view = deck ? deck->stackView(cards_[i]) : nullptr;
        return view ? typedCards()[i].field(*view) : nullptr;
    }

    void typeIntoEach(const QString& keys) {
        for (std::size_t i = 0; i < cards_.size(); ++i) typeAtEnd(fieldOf(i), keys);
    }

    // The box's copy of the workspace: each typed card's text, in order.
    std::vector<std::string> storedTexts(const Uuid& workspace) {
        const Investigation stored = desk_.desktop().box.newClient()->investigation(workspace);
        std::vector<std::string> texts;
        const auto kinds = typedCards();
        for (std::size_t i = 0; i < cards_.size(); ++i) {
            std::string text = "(no card)";
            for (const Card& card : stored.cards)
                if (card.id == cards_[i]) text = kinds[i].stored(card.body);
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < cards_.size(); ++i) {
            QPlainTextEdit* field = fieldOf(i);
            texts.push_back(field ? field->toPlainText().toStdString() : "(no view)");
        }
        return texts;
    }

private:
    TwoProjectDesk& desk_;
    std::vector<Uuid> cards_;
};

// Types `late` into every card once, when the leaving window's save has been
// answered (the sync loop is stopped while a window leaves its workspace)
// and before the cards go.
class TypesAfterTheSave {
public:
    TypesAfterTheSave(AppModel& model, WorkspaceEditsDesk& cards, QString late)
        : model_(model), before_(model.sync().revision()) {
        connection_ =
            QObject::connect(&model.sync(), &WorkspaceSync::workspaceStateChanged, &model.sync(), [this, &cards, late] {
                if (typed || model_.sync().syncLoopRunning() || model_.sync().revision() == before_) return;
                typed = true;
                cards.typeIntoEach(late);
            });
    }
    ~TypesAfterTheSave() { QObject::disconnect(connection_); }

    bool typed = false;

private:
    AppModel& model_;
    std::optional<std::int64_t> before_;
    QMetaObject::Connection connection_;
};

std::vector<std::string> workspaceEditsExpected(const QString& typed) {
    std::vector<std::string> out;
    for (const TypedCard& kind : typedCards()) {
        std::string start = kind.start;
        if (kind.kind == "file") start += "\n";  // the file's own text ends its line; the keys go after it
        out.push_back(start + typed.toStdString());
    }
    return out;
}

TEST(WorkspaceEditsEndToEnd, KeysTypedWhileTheWindowLeavesItsWorkspaceAreInItWhenItComesBack) {
    TwoProjectDesk desk;
    ASSERT_TRUE(desk.setUp()) << desk.why;
    desk.window()->resize(1400, 2400);
    WorkspaceEditsDesk cards(desk);
    ASSERT_TRUE(cards.open());
    AppModel& model = desk.model();

    // Left by the new-workspace key, and back by opening it again.
    const Uuid first = *model.sync().target();
    cards.typeIntoEach(QStringLiteral("+1"));
    {
        TypesAfterTheSave late(model, cards, QStringLiteral("+2"));
        desk.press(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(eventually([&] { return model.sync().target() != first && model.sync().syncHold() == 0; }));
        ASSERT_TRUE(late.typed) << "the window left without saving first";
    }
    EXPECT_EQ(cards.storedTexts(first), workspaceEditsExpected(QStringLiteral("+1+2")));
    bool back = false;
    auto opening = [](AppModel& m, Uuid id, bool& done) -> QCoro::Task<> {
        co_await m.switching().openWorkspace(id, true);
        done = true;
    }(model, first, back);
    ASSERT_TRUE(eventually([&] { return back && model.sync().target() == first; }));
    ASSERT_TRUE(cards.fieldsShown());
    EXPECT_EQ(cards.shownTexts(), workspaceEditsExpected(QStringLiteral("+1+2")));

    // Left through the project picker, and back through it.
    const int project = desk.current();
    cards.typeIntoEach(QStringLiteral("+3"));
    {
        TypesAfterTheSave late(model, cards, QStringLiteral("+4"));
        ASSERT_TRUE(desk.switchTo(1 - project)) << desk.why;
        ASSERT_TRUE(late.typed) << "the window left without saving first";
    }
    EXPECT_EQ(cards.storedTexts(first), workspaceEditsExpected(QStringLiteral("+1+2+3+4")));
    ASSERT_TRUE(desk.switchTo(project)) << desk.why;
    ASSERT_EQ(model.sync().target(), first);
    ASSERT_TRUE(cards.fieldsShown());
    EXPECT_EQ(cards.shownTexts(), workspaceEditsExpected(QStringLiteral("+1+2+3+4")));

    // Left by closing the window, and back by starting it again.
    cards.typeIntoEach(QStringLiteral("+5"));
    {
        TypesAfterTheSave late(model, cards, QStringLiteral("+6"));
        ASSERT_TRUE(desk.restart()) << desk.why;
        ASSERT_TRUE(late.typed) << "the window closed without saving first";
    }
    EXPECT_EQ(cards.storedTexts(first), workspaceEditsExpected(QStringLiteral("+1+2+3+4+5+6")));
    desk.window()->resize(1400, 2400);
    ASSERT_EQ(desk.model().sync().target(), first);
    ASSERT_TRUE(cards.fieldsShown());
    EXPECT_EQ(cards.shownTexts(), workspaceEditsExpected(QStringLiteral("+1+2+3+4+5+6")));
}

}  // namespace
}  // namespace tolvan::ui
