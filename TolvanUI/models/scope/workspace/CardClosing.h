#pragma once
// What the open workspace asks before work is lost, and the cards it closed
// recently, as the deck's alerts, rail and welcome show them: the closed
// cards, closing cards (asking first when one would lose something) with
// the close question and its answers, and the staged question a replacing
// operation raises. Each answer takes the question presented and does
// nothing unless it is still the pending one. Implemented by the window's
// WorkspaceClosing; a QObject so that a holder follows its changes and can
// tell when it is gone. GUI thread only.

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/workspace/WorkspaceQuestions.h"

namespace tolvan::ui {

class CardClosing : public QObject {
    Q_OBJECT
public:
    explicit CardClosing(QObject* parent = nullptr) : QObject(parent) {}

    // Closed cards, the most recently closed last.
    virtual const std::vector<ClosedCard>& closed() const = 0;

    // Closes the cards, or asks first when one of them would lose something.
    virtual void closeCards(const std::vector<Uuid>& ids) = 0;
    virtual const std::optional<CloseQuestion>& closeQuestion() const = 0;
    virtual void closeWithoutSaving(const CloseQuestion& presented) = 0;
    virtual QCoro::Task<> saveAndClose(CloseQuestion presented) = 0;
    virtual void cancelCloseQuestion(const CloseQuestion& presented) = 0;

    virtual const std::optional<StagedQuestion>& stagedQuestion() const = 0;
    // Takes the pending question when it is the one presented.
    virtual std::optional<StagedQuestion> takeStagedQuestion(const Uuid& presented) = 0;

Q_SIGNALS:
    void closedChanged();
    void closeQuestionChanged();
    void stagedQuestionChanged();
};

}  // namespace tolvan::ui
