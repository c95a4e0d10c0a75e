#pragma once
// What a workspace asks before work is lost, and the cards it closed
// recently: the close question (closing cards of which one would lose
// something) with its answers, the staged question (an operation that
// would drop staged grid edits), and the closed cards kept for reopening.
// Part of the window's Workspace, which closes the cards, and reached
// through its closing(); the deck sees it as CardClosing. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"

namespace tolvan::ui {

class Workspace;
class WorkspaceCard;

class WorkspaceClosing final : public CardClosing {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<WorkspaceCard>>;

    static constexpr std::size_t kClosedLimit = 10;

    explicit WorkspaceClosing(Workspace& workspace);
    ~WorkspaceClosing() override;
    WorkspaceClosing(const WorkspaceClosing&) = delete;
    WorkspaceClosing& operator=(const WorkspaceClosing&) = delete;

    // Closed cards, the most recently closed last.
    const std::vector<ClosedCard>& closed() const override { return closed_; }
    void setClosed(std::vector<ClosedCard> closed);
    // Keeps a card that closed; the oldest beyond the limit are dropped.
    void remember(ClosedCard card);
    std::optional<ClosedCard> popClosed();

    // Closes the cards, or asks first when one of them would lose something.
    void closeCards(const std::vector<Uuid>& ids) override;
    const std::optional<CloseQuestion>& closeQuestion() const override { return closeQuestion_; }
    // The answers take the question the user saw; each does nothing unless
    // that question is still the pending one.
    void closeWithoutSaving(const CloseQuestion& presented) override;
    QCoro::Task<> saveAndClose(CloseQuestion presented) override;
    void cancelCloseQuestion(const CloseQuestion& presented) override;

    // Staged grid edits
    // The open cards whose grids hold staged edits, in card order.
    CardList stagedGrids() const;
    // True when no grid card holds staged edits. Otherwise raises the staged
    // question with `followUp`, which runs after the edits were saved or
    // discarded, and answers false.
    bool askAboutStagedEdits(const QString& action, std::function<void()> followUp);
    const std::optional<StagedQuestion>& stagedQuestion() const override { return stagedQuestion_; }
    // Takes the pending question when it is the one presented.
    std::optional<StagedQuestion> takeStagedQuestion(const Uuid& presented) override;
    // The user settled the edits (Save or Discard) or cancelled the question.
    void answerStagedQuestion(const Uuid& questionId, bool settled);

    // closedChanged, closeQuestionChanged and stagedQuestionChanged come
    // from CardClosing.

private:
    void setCloseQuestion(std::optional<CloseQuestion> question);

    Workspace& workspace_;
    std::vector<ClosedCard> closed_;
    std::optional<CloseQuestion> closeQuestion_;
    std::optional<StagedQuestion> stagedQuestion_;
};

}  // namespace tolvan::ui
