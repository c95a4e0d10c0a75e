#pragma once
// The window's shell cards: where shell commands may run from this window,
// the places a card can run in and their names, opening cards (empty, with
// a command, inside a compose service), the approvals store of the window's
// box, and what the command picker offers (recent commands from the box and
// the tasks of the folder's manifests, read through the box). Owned by the
// window model, which builds stored shell cards through it; GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/tasks/ShellEntry.h"
#include "TolvanUI/models/cards/ScrollMemory.h"
#include "TolvanUI/models/compose/ComposeShellCards.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/ShellRuns.h"
#include "TolvanUI/models/shellcard/ShellApprovalStore.h"

namespace tolvan {
struct CardBody;
}  // namespace tolvan

namespace tolvan::ui {

class CardModel;
class Clock;
class ComposeStacks;
class FileCardModel;
class GitState;
class Prefs;
class ProjectList;
class Reporter;
class Workspace;
class ShellCardModel;
class WorkspaceCard;

class ShellCards : public ShellRuns, public ComposeShellCards {
    Q_OBJECT
public:
    // Serves the compose area while it lives.
    ShellCards(ComposeStacks& compose, const ProjectList& projects, const GitState& git, Workspace& workspace,
               Reporter& reporter, ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName,
               QObject* parent = nullptr);
    ~ShellCards() override;

    // The approvals of the window's box are kept under its identity: "local"
    // on the box inside this program, else the digest of the box's key,
    // which the window's wiring sets. Without one nothing is kept.
    void setBoxIdentity(QString digest) { identity_ = std::move(digest); }
    QString boxIdentity() const;
    ShellApprovalStore approvalStore() const;

    // The focused shell card's root, else the Git commands' checkout, else
    // the first root (a repository's checkout in use).
    std::optional<std::string> defaultShellRoot() const;
    QString shellTargetName(const std::string& id) const;

    // A stored shell card as this window's model.
    std::unique_ptr<CardModel> makeStoredCard(const CardBody& body) const;
    // A card model of this window, typed here, not placed.
    std::unique_ptr<ShellCardModel> makeCard(const std::string& rootId, const std::string& command);
    // After the focused card, its field taking the keyboard; none (with the
    // banner) without a root to run in.
    std::shared_ptr<WorkspaceCard> openShellCard(const std::optional<std::string>& rootId, const std::string& command);

    // ShellRuns
    bool shellAllowed(const std::string& id) const override;
    std::vector<ShellTarget> shellTargets() const override;
    QString shellTargetLabel(const std::string& id, const std::optional<std::string>& dir) const override;
    QString shellTargetPath(const std::string& id, const std::optional<std::string>& dir) const override;
    QString shellRootLabel(const std::string& id) const override;
    std::optional<QString> whatRuns(const ShellCardModel& card) const override;
    QStringList explanation(const ShellCardModel& card) const override;
    QString serviceLabel(const ShellCardModel& card) const override;
    std::shared_ptr<WorkspaceCard> runFileScript(const FileCardModel& file, const std::string& command) override;
    std::optional<GutterRuns> gutterRuns(const std::string& rootId, const std::string& path,
                                         const QString& text) const override;
    QCoro::Task<ShellScripts> readProjectScripts(std::string rootId, std::optional<std::string> dir) override;

    // ComposeShellCards
    std::shared_ptr<WorkspaceCard> open(const std::string& rootId, const std::string& command) override;
    bool leaveKeyboard(WorkspaceCard& card) override;
    void run(WorkspaceCard& card) override;
    void setComposeService(WorkspaceCard& card, const std::string& service) override;

    // Never fails (what could not be read is left out).
    QCoro::Task<std::vector<ShellRecentEntry>> loadRecentCommands(std::vector<std::string> ids, std::string rootId);

private:
    ComposeStacks& compose_;
    const ProjectList& projects_;
    const GitState& git_;
    Workspace& workspace_;
    Reporter& reporter_;
    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;
    QString identity_;
};

}  // namespace tolvan::ui
