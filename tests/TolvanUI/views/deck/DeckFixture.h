/*
 * Builds an active window with a filled CardStack in it and registers that window with the shared
 * ActiveCard instance, so view tests can click, scroll and type in real card views. Changes of the
 * active card reach the host, whose log shows which call made them and in which order. The cards
 * hold stored bodies only and need no workspace behind them.
 */
#pragma once
// A window holding a card stack of stored cards, each card view a frame with
// an inner text view long enough to scroll, and a workspace stand-in that
// records how the active card moves. For the deck's view tests.

#include <memory>
#include <vector>

#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CardStack.h"

namespace tolvan::ui::testing {

// activateInPlace and setActive leave the same active id behind, so only the log tells them apart.
// The focused id is never set by a call here; a test assigns it directly.
class RecordingActiveHost final : public QObject, public ActiveCardHost {
public:
    std::optional<Uuid> activeId() const override { return active; }
    void activateInPlace(const Uuid& id) override {
        active = id;
        log.push_back("inPlace");
    }
    void setActive(const Uuid& id) override {
        active = id;
        log.push_back("setActive");
    }
    void clearActive() override {
        active.reset();
        log.push_back("clear");
    }
    std::optional<Uuid> focusedId() const override { return focused; }
    std::optional<Uuid> active;
    std::optional<Uuid> focused;
    std::vector<std::string> log;
};

// Takes the body by value and moves it into the model. Every call makes a new random id, so two
// cards with equal bodies are still different cards to the stack.
inline std::shared_ptr<WorkspaceCard> storedCard(CardBody body) {
    return std::make_shared<WorkspaceCard>(Uuid::random(), std::make_unique<StoredCardModel>(std::move(body)),
                                           std::nullopt, Timestamp{}, false, std::nullopt);
}

inline std::shared_ptr<WorkspaceCard> noteCard(const std::string& text) {
    CardBody body;
    body.value = CardBody::Note{text};
    return storedCard(std::move(body));
}

// Each card view: a frame whose only child is a text view of 200 lines.
inline QWidget* textCardView(WorkspaceCard&, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* text = new QPlainTextEdit(frame);
    // DeckWindow::inner() finds the text view by this name, so a factory that wants to work with
    // it has to use the same one.
    text->setObjectName(QStringLiteral("inner"));
    QString lines;
    for (int i = 0; i < 200; ++i) lines += QStringLiteral("line %1\n").arg(i);
    text->setPlainText(lines);
    layout->addWidget(text);
    return frame;
}

// The input stays a member, so a test can change it and hand it to the stack again. Cards and
// heights run in parallel, one height for each card, and have to grow or shrink together.
struct DeckWindow {
    explicit DeckWindow(int cardCount, double height = 300, CardViewFactory factory = textCardView) {
        window.resize(680, 640);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new CardStack(std::move(factory), &window);
        layout->addWidget(stack);
        for (int i = 0; i < cardCount; ++i) {
            input.cards.push_back(noteCard("card " + std::to_string(i)));
            input.heights.push_back(height);
        }
        input.width = 600;
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        // Set only once the window is shown, so the stack takes its cards in at the window's real
        // size. Watching starts after that, with the cards already in place.
        stack->setInput(input);
        ActiveCard::instance().watch(&window, host, &host);
    }
    const Uuid& id(int i) const { return input.cards[static_cast<std::size_t>(i)]->id(); }
    // Null when the stack has no cell for the card or the cell holds no view named "inner", as may
    // be the case with another factory. The index itself is not checked and has to be from 0 to
    // the card count less one.
    QPlainTextEdit* inner(int i) const {
        CardCell* cell = stack->host(id(i));
        return cell ? cell->findChild<QPlainTextEdit*>(QStringLiteral("inner")) : nullptr;
    }

    QWidget window;
    CardStack* stack = nullptr;
    StackInput input;
    RecordingActiveHost host;
};

}  // namespace tolvan::ui::testing
