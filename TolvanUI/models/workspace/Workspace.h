#pragma once
// The open workspace of one window: its cards in stack order, note, focus
// mode, focus and split, and the cards closed recently. The window's model
// keeps one for the window's whole life and changes it in place, so views
// stay attached. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"

namespace tolvan::ui {

class WorkspaceCard;

class Workspace : public QObject {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<WorkspaceCard>>;

    // The pending Save / Discard / Cancel question about staged grid edits.
    struct StagedQuestion {
        Uuid id;
        QString action;  // "switching the project", ...
        std::function<void()> followUp;
    };

    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    const CardList& cards() const { return cards_; }
    void setCards(CardList cards);
    std::shared_ptr<WorkspaceCard> card(const Uuid& id) const;

    const QString& note() const { return note_; }
    void setNote(const QString& note);
    bool focusMode() const { return focusMode_; }
    void setFocusMode(bool on);
    const std::optional<Uuid>& focusedId() const { return focusedId_; }
    void setFocusedId(const std::optional<Uuid>& id);
    const std::optional<Uuid>& splitId() const { return splitId_; }
    void setSplitId(const std::optional<Uuid>& id);
    const std::vector<Card>& closed() const { return closed_; }
    void setClosed(std::vector<Card> closed);

    // Closes a card: remembered among the closed cards, its model torn down,
    // focus and split moved off it.
    void close(const Uuid& id);

    // True when no grid card holds staged edits. Otherwise sets the staged
    // question with `followUp`, which runs after the edits were saved or
    // discarded, and answers false.
    bool askAboutStagedEdits(const QString& action, std::function<void()> followUp);
    const std::optional<StagedQuestion>& stagedQuestion() const { return stagedQuestion_; }
    // The user settled the edits (Save or Discard) or cancelled the question.
    void answerStagedQuestion(const Uuid& questionId, bool settled);

Q_SIGNALS:
    void cardsChanged();
    void noteChanged();
    void focusModeChanged();
    void focusedIdChanged();
    void splitIdChanged();
    void closedChanged();
    void stagedQuestionChanged();

private:
    CardList cards_;
    QString note_;
    bool focusMode_ = false;
    std::optional<Uuid> focusedId_;
    std::optional<Uuid> splitId_;
    std::vector<Card> closed_;
    std::optional<StagedQuestion> stagedQuestion_;
};

}  // namespace tolvan::ui
