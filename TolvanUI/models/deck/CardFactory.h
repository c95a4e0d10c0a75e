#pragma once
// The open workspace's cards as the window builds and moves them: a card
// model for each stored body (by the builder its kind installed, else the
// stored body itself), reopening the last closed card, opening into the
// split column, and the file cards looking at the disk again. GUI thread
// only; coroutines check the factory (QPointer) after every await.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/scope/workspace/CardReopener.h"

namespace tolvan {
struct Card;
}  // namespace tolvan

namespace tolvan::ui {

class CardModel;
class Reporter;
class Workspace;
class WorkspaceCard;

class CardFactory final : public CardReopener {
    Q_OBJECT
public:
    // Builds a card model for a stored body; nullptr when it cannot.
    using CardBuilder = std::function<std::unique_ptr<CardModel>(const CardBody&)>;

    CardFactory(Workspace& workspace, Reporter& reporter, QObject* parent = nullptr);

    // A kind without a builder of its own shows as its stored body.
    std::unique_ptr<CardModel> makeCardModel(const CardBody& body);
    std::shared_ptr<WorkspaceCard> makeWorkspaceCard(const Card& card);
    // Cards of `kind` are built by `builder` from now on.
    void setCardBuilder(CardBody::Kind kind, CardBuilder builder);
    // Asks for a revert or cherry-pick of a log card's commit; installed by
    // the window once those actions exist, none until then.
    const LogCardWindow::AskPick& logPickHook() const { return logPickHook_; }
    void setLogPickHook(LogCardWindow::AskPick hook) { logPickHook_ = std::move(hook); }

    QCoro::Task<> reopenClosedCard() override;
    QCoro::Task<> openInSplit(std::function<QCoro::Task<>()> open);
    QCoro::Task<> refreshFileCards(bool all);
    // The change feed told of files changed in these repositories: their
    // file cards look at the disk at once instead of at the next tick, by
    // the same choice of cards as the tick (in focus mode only those on
    // screen; the others keep the tick's slower round).
    QCoro::Task<> refreshFileCardsOf(std::set<std::string> repoIds);

private:
    // The file cards the tick would choose, with `repoIds` only those whose
    // root lies in one of those repositories (empty: every one).
    QCoro::Task<> refreshChosenFileCards(bool all, std::set<std::string> repoIds);

    Workspace& workspace_;
    Reporter& reporter_;
    std::map<CardBody::Kind, CardBuilder> builders_;
    LogCardWindow::AskPick logPickHook_;
};

}  // namespace tolvan::ui
