#include "TolvanUI/models/shellcard/ShellCards.h"

#include <algorithm>
#include <map>
#include <set>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanShellClient.h"
#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanCore/compose/ComposeServiceSpec.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/tasks/ShellEcosystems.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/shell/CommandTargets.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// The root with that id, else the loaded worktree with that checkout id. A
// worktree that has not loaded yet is not stood in for by its repository's
// root: the card runs in the worktree, so the repository's name and folder
// would name a place it does not run in.
std::optional<FileRoot> shellCardsRootOf(const ProjectList& projects, const GitState& git, const std::string& id) {
    const auto& roots = projects.roots();
    const auto exact = std::find_if(roots.begin(), roots.end(), [&](const FileRoot& r) { return r.id == id; });
    if (exact != roots.end()) return *exact;
    return git.worktreeRoot(id);
}

Timestamp shellCardsNow(const Clock& clock) { return clock.wallStamp(); }

}  // namespace

ShellCards::ShellCards(ComposeStacks& compose, const ProjectList& projects, const GitState& git, Workspace& workspace,
                       Reporter& reporter, ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName,
                       QObject* parent)
    : ShellRuns(parent),
      compose_(compose),
      projects_(projects),
      git_(git),
      workspace_(workspace),
      reporter_(reporter),
      calls_(std::move(calls)),
      clock_(clock),
      prefs_(prefs),
      boxName_(std::move(boxName)) {
    compose_.setShellCards(this);
}

std::unique_ptr<CardModel> ShellCards::makeStoredCard(const CardBody& body) const {
    return ShellCardModel::make(body, calls_, clock_, approvalStore());
}

ShellCards::~ShellCards() { compose_.setShellCards(nullptr); }

QString ShellCards::boxIdentity() const {
    if (projects_.ownBox()) return QString::fromLatin1(ShellApprovalStore::kOwnBox);
    return identity_;
}

ShellApprovalStore ShellCards::approvalStore() const { return ShellApprovalStore(prefs_, boxIdentity()); }

bool ShellCards::shellAllowed(const std::string& id) const { return compose_.shellAllowed(id); }

std::optional<std::string> ShellCards::defaultShellRoot() const {
    if (const auto focused = workspace_.focusedCard())
        if (const auto* shell = dynamic_cast<const ShellCardModel*>(&focused->model())) return shell->rootID();
    if (const auto target = CommandTargets::gitTarget({projects_, git_, workspace_})) return target->id;
    const auto& roots = projects_.roots();
    if (roots.empty()) return std::nullopt;
    const FileRoot& first = roots.front();
    return first.isRepo ? git_.activeCheckout(first.id) : first.id;
}

std::vector<ShellTarget> ShellCards::shellTargets() const {
    std::vector<ShellTarget> targets;
    for (const FileRoot& root : projects_.roots()) {
        const QString name = QString::fromStdString(root.name);
        const std::vector<GitWorktree> worktrees =
            root.isRepo ? git_.repoWorktrees(root.id) : std::vector<GitWorktree>{};
        if (worktrees.size() > 1) {
            for (const GitWorktree& worktree : worktrees)
                targets.push_back({worktree.id, worktree.isMain ? name
                                                                : name + QStringLiteral(" \u00b7 ") +
                                                                      QString::fromStdString(worktree.name)});
        } else {
            targets.push_back({root.id, name});
        }
    }
    return targets;
}

QString ShellCards::shellTargetName(const std::string& id) const {
    if (const auto worktree = git_.worktree(id); worktree && !worktree->isMain)
        return QString::fromStdString(worktree->name);
    if (const auto root = shellCardsRootOf(projects_, git_, id)) return QString::fromStdString(root->name);
    return QString::fromStdString(id);
}

QString ShellCards::shellTargetLabel(const std::string& id, const std::optional<std::string>& dir) const {
    QString label = shellTargetName(id);
    if (dir && !dir->empty()) label += QStringLiteral(" / ") + QString::fromStdString(*dir);
    return label;
}

QString ShellCards::shellTargetPath(const std::string& id, const std::optional<std::string>& dir) const {
    QString path = QString::fromStdString(id);
    if (const auto worktree = git_.worktree(id)) path = QString::fromStdString(worktree->path);
    else if (const auto root = shellCardsRootOf(projects_, git_, id)) path = QString::fromStdString(root->path);
    if (dir && !dir->empty()) path += QLatin1Char('/') + QString::fromStdString(*dir);
    return path;
}

QString ShellCards::shellRootLabel(const std::string& id) const { return shellTargetName(id); }

std::optional<QString> ShellCards::whatRuns(const ShellCardModel& card) const {
    const std::string command = ShellCardTexts::trimmed(card.command());
    if (const ShellRun* shown = card.history().shown();
        shown && shown->status.exec && shown->status.command == command && shown->status.service == card.service())
        return QString::fromStdString(*shown->status.exec);
    if (!card.service()) return std::nullopt;
    std::optional<std::string> inside;
    if (const ComposeStatus* status = compose_.status(card.rootID()))
        if (const ComposeServiceStatus* service = status->service(*card.service()))
            inside = service->spec().containerPath(shellTargetPath(card.rootID(), card.dir()).toStdString());
    return QString::fromStdString(composeExecDisplay(*card.service(), inside, command.empty() ? "…" : command));
}

QStringList ShellCards::explanation(const ShellCardModel& card) const {
    if (!shellAllowed(card.rootID())) return {QString::fromUtf8(ComposeStacks::kShellOffText)};
    const QString key = KeyText::command("shell.run");
    QString first;
    if (card.service()) {
        first = key + QStringLiteral(" runs it inside the compose service ") + QString::fromStdString(*card.service()) +
                QStringLiteral(" of ") + shellRootLabel(card.rootID()) + QStringLiteral(", through sh -lc.");
    } else {
        first = key + QStringLiteral(" runs it in ") + shellTargetLabel(card.rootID(), card.dir()) +
                QStringLiteral(" on ") + boxName_ + QStringLiteral(", through your login shell.");
    }
    return {first, QStringLiteral("Output is captured, this is not a terminal: no input, no colours. The last ") +
                       QString::number(ShellRun::kKept) + QStringLiteral(" runs stay with the card.")};
}

QString ShellCards::serviceLabel(const ShellCardModel& card) const {
    if (!card.service()) return ShellCardTexts::thisPlace(projects_.ownBox());
    QString label = QString::fromStdString(*card.service());
    if (const ComposeStatus* status = compose_.status(card.rootID()))
        if (const ComposeServiceStatus* service = status->service(*card.service()))
            label += QStringLiteral(" · ") + QString::fromStdString(service->label());
    return label;
}

std::unique_ptr<ShellCardModel> ShellCards::makeCard(const std::string& rootId, const std::string& command) {
    return std::make_unique<ShellCardModel>(calls_, clock_, approvalStore(), rootId, command);
}

std::shared_ptr<WorkspaceCard> ShellCards::openShellCard(const std::optional<std::string>& rootId,
                                                         const std::string& command) {
    const std::optional<std::string> root = rootId ? rootId : defaultShellRoot();
    if (!root) {
        reporter_.setBanner(QString::fromUtf8(ShellCardTexts::kNoTargetText));
        return nullptr;
    }
    auto model = makeCard(*root, command);
    model->setWantsFocus(true);
    auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, shellCardsNow(clock_),
                                                false, std::nullopt);
    Workspace& workspace = workspace_;
    const auto focused = workspace.focusedCard();
    workspace.insert(card, focused ? std::optional(focused->id()) : std::nullopt);
    return card;
}

std::shared_ptr<WorkspaceCard> ShellCards::runFileScript(const FileCardModel& file, const std::string& command) {
    if (!shellAllowed(file.rootId())) {
        reporter_.setBanner(QString::fromUtf8(ComposeStacks::kShellOffText));
        return nullptr;
    }
    const std::string& path = file.path();
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string ecosystem;
    for (const ShellEcosystem& e : ShellEcosystems::all())
        if (std::find(e.manifests.begin(), e.manifests.end(), name) != e.manifests.end()) {
            ecosystem = e.id;
            break;
        }
    auto model = makeCard(file.rootId(), command);
    ShellCardModel* shell = model.get();
    if (!folder.empty()) shell->fill(command, std::nullopt, folder, std::nullopt);
    Workspace& workspace = workspace_;
    std::shared_ptr<WorkspaceCard> from;
    for (const auto& card : workspace.cards())
        if (&card->model() == &file) from = card;
    std::optional<CardOrigin> origin;
    if (from) origin = CardOrigin{from->id(), "From " + name};
    auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), origin, shellCardsNow(clock_), false,
                                                std::nullopt);
    const auto focused = workspace.focusedCard();
    workspace.insert(card, from ? std::optional(from->id()) : focused ? std::optional(focused->id()) : std::nullopt);
    workspace.setFocusedId(card->id());
    // The card shows at once; its command starts once the root's compose
    // stack is known, so a tooling run in a service goes there.
    auto running = [](QPointer<ComposeStacks> compose, QPointer<ShellCardModel> shell, std::string root,
                      std::string ecosystem, std::string command,
                      std::optional<std::string> dir) -> QCoro::Task<> {
        if (!compose || !shell) co_return;
        if (!ecosystem.empty()) {
            if (!compose->status(root)) co_await compose->loadComposeStatus(root);
            if (!compose || !shell) co_return;
            if (const auto service = compose->defaultService(ecosystem, root))
                shell->fill(command, std::nullopt, dir, service);
        }
        co_await shell->run();
    }(QPointer<ComposeStacks>(&compose_), QPointer<ShellCardModel>(shell), file.rootId(), ecosystem, command,
                                                      folder.empty() ? std::nullopt : std::optional(folder));
    return card;
}

std::optional<GutterRuns> ShellCards::gutterRuns(const std::string& rootId, const std::string& path,
                                                 const QString& text) const {
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (!ShellEcosystems::manifests().contains(name)) return std::nullopt;
    const std::string body = text.toStdString();
    GutterRuns runs;
    for (const ShellEntry& entry : ShellEcosystems::entries(name, body, {name}))
        if (entry.line) runs.lines.emplace(*entry.line, QString::fromStdString(entry.command));
    if (runs.lines.empty()) return std::nullopt;
    if (!shellAllowed(rootId)) runs.off = QString::fromUtf8(ComposeStacks::kShellOffText);
    return runs;
}

std::shared_ptr<WorkspaceCard> ShellCards::open(const std::string& rootId, const std::string& command) {
    return openShellCard(rootId, command);
}

bool ShellCards::leaveKeyboard(WorkspaceCard& card) {
    auto* shell = dynamic_cast<ShellCardModel*>(&card.model());
    if (!shell) return false;
    shell->setWantsFocus(false);
    return true;
}

void ShellCards::run(WorkspaceCard& card) {
    if (auto* shell = dynamic_cast<ShellCardModel*>(&card.model())) auto running = shell->run();
}

void ShellCards::setComposeService(WorkspaceCard& card, const std::string& service) {
    if (auto* shell = dynamic_cast<ShellCardModel*>(&card.model())) shell->chooseService(service);
}

QCoro::Task<std::vector<ShellRecentEntry>> ShellCards::loadRecentCommands(std::vector<std::string> ids,
                                                                          std::string rootId) {
    if (std::find(ids.begin(), ids.end(), rootId) == ids.end()) ids.push_back(rootId);
    auto read = [ids](TolvanShellClient& c) { return c.shellRecent(ids); };
    auto answer = co_await calls_.run(std::move(read));
    co_return answer ? std::move(*answer) : std::vector<ShellRecentEntry>{};
}

QCoro::Task<ShellScripts> ShellCards::readProjectScripts(std::string rootId, std::optional<std::string> dir) {
    QPointer<ShellCards> self(this);
    ShellScripts out;
    std::vector<std::string> ids;
    for (const ShellTarget& target : shellTargets()) ids.push_back(target.id);
    // The recent commands come alongside the listing and the reads.
    auto recent = loadRecentCommands(ids, rootId);
    const ClientCalls calls = calls_;
    const std::string folder = dir.value_or(std::string());
    auto list = [rootId, folder](TolvanFilesClient& c) { return c.listFiles(rootId, folder); };
    auto listed = co_await calls.run(std::move(list));
    if (listed) {
        std::set<std::string> names;
        for (const FileEntry& entry : *listed) names.insert(entry.name);
        std::map<std::string, std::string> texts;
        for (const std::string& name : ShellEcosystems::filesToRead(names)) {
            const std::string path = folder.empty() ? name : folder + "/" + name;
            auto read = [rootId, path](TolvanFilesClient& c) { return c.readFile(rootId, path); };
            auto content = co_await calls.run(std::move(read));
            if (content && content->text) texts.emplace(name, std::move(*content->text));
        }
        out.scripts = ShellEcosystems::scan(texts, names);
    }
    out.recent = co_await std::move(recent);
    co_return out;
}

}  // namespace tolvan::ui
