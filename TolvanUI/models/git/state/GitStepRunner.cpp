#include "TolvanUI/models/git/state/GitStepRunner.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// The age a status load keeps counting as fresh (the window's status rule).

bool gitStepUncommittedSide(const std::string& side) { return side == "WORKTREE" || side == "INDEX"; }

template <class Call>
QCoro::Task<GitStepRunner::Answer> gitStepRunCall(ClientCalls calls, Call call) {
    auto request = std::move(call);
    co_return co_await calls.run(std::move(request));
}

QString gitStepOperationWord(GitOperation operation) { return QString::fromUtf8(commandWord(operation)); }

QString gitStepOperationTitle(GitOperation operation) {
    QString word = gitStepOperationWord(operation);
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return word;
}

// Reloads one changes card, the repository's refs first when the window has
// none; the card is looked up again after every wait.
}  // namespace

GitStepRunner::GitStepRunner(ClientCalls calls, Reporter& reporter, GitState& git, const ProjectScope& scope,
                             CardLookup& cards, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), reporter_(reporter), git_(git), scope_(scope), cards_(cards) {}

QString GitStepRunner::busyText(const std::string& checkout, const QString& label) {
    return QStringLiteral("%1 is busy (%2). Try again when it ends.").arg(QString::fromStdString(checkout), label);
}

bool GitStepRunner::refuseWhenBusy(const std::string& checkout) {
    const auto running = busy_.find(checkout);
    if (running == busy_.end()) return false;
    reporter_.setBanner(busyText(checkout, running->second));
    return true;
}

void GitStepRunner::markBusy(const std::string& checkout, const QString& label) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    busy_[checkout] = label;
    Q_EMIT gitBusyChanged();
}

void GitStepRunner::clearGitBusy(const std::string& checkout) {
    if (busy_.erase(checkout) > 0) Q_EMIT gitBusyChanged();
}

GitStepRunner::Step GitStepRunner::callStep(Call call) const {
    ClientCalls calls = calls_;
    return [calls, call = std::move(call)]() { return gitStepRunCall(calls, call); };
}

GitStepRunner::Step GitStepRunner::callStep(ReadingCall call) const {
    ClientCalls calls = calls_;
    return [calls, call = std::move(call)]() { return gitStepRunCall(calls, call); };
}

QCoro::Task<std::optional<GitActionResult>> GitStepRunner::runGitStep(std::string checkout, QString label,
                                                                      bool statusOnly, Call call) {
    Step step = callStep(std::move(call));
    co_return co_await runGitStep(std::move(checkout), std::move(label), statusOnly, std::move(step));
}

QCoro::Task<std::optional<GitActionResult>> GitStepRunner::runGitStep(std::string checkout, QString label,
                                                                      bool statusOnly, ReadingCall call) {
    Step step = callStep(std::move(call));
    co_return co_await runGitStep(std::move(checkout), std::move(label), statusOnly, std::move(step));
}

QCoro::Task<std::optional<GitActionResult>> GitStepRunner::runGitStep(std::string checkout, QString label,
                                                                      bool statusOnly, Step step) {
    // Tested and marked with no wait in between: two steps on one checkout
    // never both start.
    if (refuseWhenBusy(checkout)) co_return std::nullopt;
    QPointer<GitStepRunner> self(this);
    markBusy(checkout, label);
    // The mark goes on every way out, also when the window closes meanwhile.
    const std::shared_ptr<void> unmark(nullptr, [self, checkout](void*) {
        if (self) self->clearGitBusy(checkout);
    });
    Answer answer = std::unexpected(APIError(std::string(internalCode), "The Git step did not run."));
    try {
        answer = co_await step();
    } catch (const APIError& error) {
        answer = std::unexpected(error);
    } catch (const std::exception& error) {
        answer = std::unexpected(APIError(std::string(internalCode), error.what()));
    }
    if (!self) co_return std::nullopt;
    if (!answer) {
        co_await wordFailure(checkout, answer.error());
        co_return std::nullopt;
    }
    const GitActionResult result = std::move(*answer);
    adoptStatus(checkout, result.status);
    if (!result.message.empty()) reporter_.setBanner(QString::fromStdString(lastOutputLine(result.message)));
    if (statusOnly) {
        auto inPlace = [](const std::string&, const std::string& to) { return gitStepUncommittedSide(to); };
        for (const auto& card : changesCards(checkout, inPlace))
            if (auto* changes = dynamic_cast<GitFedCard*>(&card->model())) changes->takeStatus(result.status);
    } else {
        co_await reloadAfterGitStep(checkout);
    }
    co_return result;
}

QCoro::Task<> GitStepRunner::wordFailure(std::string checkout, APIError error) {
    if (ClientCalls::isCancelled(error)) co_return;
    if (!scope_.ownBox() && isRemoteWritesOff(error)) {
        // The box changed nothing; the window names the project's switch,
        // the box's own words say where it is turned on.
        reporter_.showErrorBanner(kRemoteWritesOffText, error.sentence(), checkout);
        co_return;
    }
    QPointer<GitStepRunner> self(this);
    // Read before anything is reloaded: was an operation already waiting?
    const std::optional<GitStatus> before = git_.repoStatus(checkout);
    const bool wasIdle = !before || !before->operation;
    const std::size_t conflictedBefore = before ? before->conflicted().size() : 0;
    co_await git_.loadStatus(checkout, true);
    if (!self) co_return;
    const std::optional<GitStatus> now = git_.repoStatus(checkout);
    const std::optional<GitOperation> operation = now ? now->operation : std::nullopt;
    if (wasIdle && operation) {
        // The step started the operation and it stopped on conflicts: that
        // is an outcome to resolve, not an error.
        reporter_.setBanner(QStringLiteral("%1 stopped with %2 conflicted. Resolve them in the changes card.")
                                .arg(gitStepOperationTitle(*operation))
                                .arg(now->conflicted().size()));
        co_await reloadAfterGitStep(checkout);
        if (!self) co_return;
        openChanges(checkout);
    } else if (operation) {
        reporter_.showErrorBanner("The " + gitStepOperationWord(*operation).toStdString() +
                                      " is stopped and this step failed. It still waits.",
                                  error.sentence(), checkout);
    } else if (now && now->conflicted().size() > conflictedBefore) {
        // A stash apply leaves conflicts without an operation to continue or
        // abort; the box's words name the files, the changes card resolves them.
        reporter_.report(error, checkout);
        co_await reloadAfterGitStep(checkout);
        if (!self) co_return;
        openChanges(checkout);
    } else {
        reporter_.report(error, checkout);
    }
}

bool GitStepRunner::isRemoteWritesOff(const APIError& error) {
    return error.code == forbiddenCode &&
           QString::fromStdString(error.message)
               .startsWith(QLatin1String("git writes from other devices are off"), Qt::CaseInsensitive);
}

void GitStepRunner::adoptStatus(const std::string& checkout, const GitStatus& status) {
    // Stored as just read, so a status load within its age is skipped.
    git_.setRepoStatus(checkout, status);
}

QCoro::Task<> GitStepRunner::reloadAfterGitStep(std::string checkout) {
    QPointer<GitStepRunner> self(this);
    const std::string repo = gitMainCheckoutPath(checkout);
    co_await git_.loadRefs(repo);
    if (!self) co_return;
    co_await git_.loadWorktrees(repo, true);
    if (!self) co_return;
    co_await loadStashes(checkout, true);
    if (!self) co_return;
    auto uncommitted = [](const std::string& from, const std::string& to) {
        return gitStepUncommittedSide(from) || gitStepUncommittedSide(to);
    };
    QPointer<GitState> git(&git_);
    std::set<Uuid> reloaded;
    for (const auto& card : changesCards(checkout, uncommitted)) {
        const auto* changes = dynamic_cast<const GitFedCard*>(&card->model());
        reloaded.insert(card->id());
        // A card never shown was never loaded, and is left for its first show.
        if (!changes || !changes->wasLoaded()) continue;
        auto reload = [git, model = QPointer<CardModel>(&card->model())](CancelToken) -> QCoro::Task<> {
            if (git) co_await git->links().loadGitCard(model);
        };
        TaskHandle<>::start(std::move(reload));
    }
    // The step may have moved HEAD or a branch (a commit, a merge, a pull):
    // the repository's log and range cards follow as they do a change made
    // outside the window, whose feed event may never come for the window's
    // own write. Another checkout's own changes are not this step's.
    for (const auto& card : cards_.workspace().cards()) {
        if (card->model().kind() != CardKind::Diff) continue;
        const CardBody body = card->model().body();
        const auto* diff = body.as<CardBody::Diff>();
        if (diff && diff->repo != checkout && uncommitted(diff->from, diff->to)) reloaded.insert(card->id());
    }
    std::set<std::string> repos;
    repos.insert(GitState::repoIdOf(checkout));
    co_await git_.feed().refreshGitCards(std::move(repos), std::move(reloaded));
}

std::vector<std::shared_ptr<WorkspaceCard>> GitStepRunner::changesCards(
    const std::string& checkout, const std::function<bool(const std::string&, const std::string&)>& wants) const {
    std::vector<std::shared_ptr<WorkspaceCard>> out;
    for (const auto& card : cards_.workspace().cards()) {
        if (card->model().kind() != CardKind::Diff) continue;
        const CardBody body = card->model().body();
        const auto* diff = body.as<CardBody::Diff>();
        if (diff && diff->repo == checkout && wants(diff->from, diff->to)) out.push_back(card);
    }
    return out;
}

std::shared_ptr<WorkspaceCard> GitStepRunner::openChanges(const std::string& checkout) {
    auto workingTree = [](const std::string& from, const std::string& to) {
        return from == "HEAD" && to == "WORKTREE";
    };
    const auto shown = changesCards(checkout, workingTree);
    if (!shown.empty()) {
        cards_.workspace().setFocusedId(shown.front()->id());
        return shown.front();
    }
    return cards_.openers().openDiffCard(checkout, "HEAD", "WORKTREE", std::nullopt);
}

QCoro::Task<> GitStepRunner::loadStashes(std::string checkout, bool force) {
    if (git_.availability().gitMissing() || !stashLoader_) co_return;
    const StashLoader loader = stashLoader_;
    co_await loader(std::move(checkout), force);
}

std::vector<std::string> GitStepRunner::gitRepoIDs() const {
    std::vector<std::string> ids;
    if (git_.availability().gitMissing()) return ids;
    for (const GitRepo& repo : scope_.repos()) ids.push_back(repo.id);
    return ids;
}

namespace {

// The length of the terminal control sequence at `at` (an ESC): CSI (ESC [,
// parameters, intermediates, a final byte), OSC and the other strings (up to
// BEL or ESC \\), or ESC with intermediates and a final byte. A sequence cut
// off by the end of the text runs to the end.
std::size_t gitStepEscapeLength(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= text.size()) return i - at;
    const char kind = text[i];
    if (kind == '[') {
        ++i;
        while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x3F) ++i;
        return std::min(i + 1, text.size()) - at;
    }
    if (kind == ']' || kind == 'P' || kind == '^' || kind == '_' || kind == 'X') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\a') return i + 1 - at;
            if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\') return i + 2 - at;
        }
        return text.size() - at;
    }
    while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
    return std::min(i + 1, text.size()) - at;
}

// The length of the line break at `at`, or 0: line feed, carriage return
// (also before a line feed), vertical tab, form feed, U+0085, U+2028, U+2029.
std::size_t gitStepLineBreakLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\xC2\x85")) return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
    return 0;
}

}  // namespace

std::string GitStepRunner::lastOutputLine(std::string_view text) {
    // Git's progress goes back to the start of its line with a carriage
    // return and clears it with an escape sequence; what a terminal is left
    // showing is the last state, so both break lines here and the sequences
    // and other control characters go.
    std::string kept;
    std::string line;
    const auto finishLine = [&kept, &line] {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos) kept = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t lineBreak = gitStepLineBreakLength(text, i)) {
            finishLine();
            i += lineBreak;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B) {
            i += gitStepEscapeLength(text, i);
            continue;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            ++i;
            continue;
        }
        line.push_back(text[i]);
        ++i;
    }
    finishLine();
    return kept.empty() ? std::string(text) : kept;
}

}  // namespace tolvan::ui
