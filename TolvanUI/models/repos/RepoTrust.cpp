/*
 * Handles a repository's own filters from the first hint to the reload after the user's answer. A
 * hint's banner action leads to loading the drivers, which opens the trust question; the answer
 * goes to the box, and a conflict leads back to loading. Coroutines take their arguments by value
 * and hold a QPointer to this object, tested after each wait before members are touched. The
 * referenced services must outlive this object.
 */
#include "TolvanUI/models/repos/RepoTrust.h"

#include <memory>
#include <vector>

#include <QPointer>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitConfigEntry.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Both ranges include their ends: embeddings and overrides first, then isolates.
bool repoTrustIsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

RepoTrust::RepoTrust(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git,
                     GitQuestions& questions, CardLookup& cards, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      projects_(projects),
      git_(git),
      questions_(questions),
      cards_(cards) {}

// The repository is marked as hinted only after every check has passed, so a call made before its
// status or record is loaded does not use up the one hint. The mark is by repository, so its
// checkouts share it.
void RepoTrust::hintDrivers(const std::string& checkout) {
    const std::string repoId = GitState::repoIdOf(checkout);
    const std::optional<GitStatus> status = git_.repoStatus(checkout);
    // An unset `localDriversOff` also ends here; only an explicit true goes on.
    if (!status || status->localDriversOff != true || status->entries.empty()) return;
    if (driversHinted_.contains(repoId)) return;
    const std::optional<GitRepo> repo = git_.repo(repoId);
    if (!repo) return;
    driversHinted_.insert(repoId);
    const std::string message = repo->name + kHintSuffix;
    reporter_.setBanner(QString::fromStdString(message));
    if (!projects_.ownBox()) return;
    QPointer<RepoTrust> self(this);
    // The action may run long after this call, so it keeps a copy of the repository record and a
    // weak pointer.
    auto run = [self, record = *repo] {
        auto body = [self, record](CancelToken) -> QCoro::Task<> {
            if (self) co_await self->loadDrivers(record);
        };
        TaskHandle<>::start(std::move(body));
    };
    reporter_.setBannerAction(BannerAction{message, kHintButton, std::move(run)});
}

QCoro::Task<> RepoTrust::loadDrivers(GitRepo repo) {
    QPointer<RepoTrust> self(this);
    auto request = [id = repo.id](TolvanGitClient& c) { return c.drivers(id); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    if (!answer) {
        reporter_.report(answer.error(), repo.id);
        co_return;
    }
    if (answer->drivers.empty()) {
        reporter_.setBanner(QString::fromStdString(repo.name + kNoDriversSuffix));
        co_return;
    }
    // The answer travels with the question, so what the user is shown is what this read found.
    questions_.setTrustQuestion(TrustQuestion{std::move(repo), std::move(*answer)});
}

QCoro::Task<> RepoTrust::setTrust(GitRepo repo, std::optional<std::string> fingerprint, bool trusted) {
    QPointer<RepoTrust> self(this);
    // The question closes before the request goes out, so it is gone while waiting and whatever
    // the outcome; only a conflict opens a new one.
    questions_.setTrustQuestion(std::nullopt);
    auto request = [id = repo.id, trusted, fingerprint](TolvanGitClient& c) {
        return c.setTrust(id, trusted, fingerprint);
    };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    if (!answer) {
        if (answer.error().code == conflictCode) {
            // The filters changed since the question showed them: ask again.
            reporter_.setBanner(QString::fromStdString(answer.error().sentence()));
            co_await loadDrivers(std::move(repo));
        } else {
            reporter_.report(answer.error(), repo.id);
        }
        co_return;
    }
    std::vector<GitRepo> all = projects_.allRepos();
    for (GitRepo& known : all) {
        // The list is a copy, written back only when the repository is still in it. The break must
        // follow the write, because `all` has just been moved from and the loop may not go on over
        // it.
        if (known.id != answer->id) continue;
        known = *answer;
        projects_.setAllRepos(std::move(all));
        break;
    }
    reporter_.setBanner(QString::fromStdString(repo.name + (trusted ? kTrustedSuffix : kUntrustedSuffix)));

    // The ids are gathered before the first wait, so the loop does not depend on a worktree list
    // that may change meanwhile. The repository's own id stands for a checkout too.
    std::vector<std::string> checkouts;
    for (const GitWorktree& w : git_.repoWorktrees(repo.id)) checkouts.push_back(w.id);
    checkouts.push_back(repo.id);
    for (const std::string& checkout : checkouts) {
        // Checkouts never loaded stay so.
        if (!git_.repoStatus(checkout)) continue;
        // Without Git the status read is skipped, but the loaded changes cards are still asked to
        // reload.
        if (!git_.gitMissing()) {
            co_await git_.loadStatus(checkout, true);
            if (!self) co_return;
        }
        for (const auto& card : cards_.workspace().cards()) {
            // The cast gives null for cards that Git does not feed.
            auto* fed = dynamic_cast<GitFedCard*>(&card->model());
            if (!fed || fed->gitCardKind() != GitFedCard::Kind::Diff || fed->gitCheckout() != checkout ||
                !fed->wasLoaded())
                continue;
            // Not awaited, so one card does not hold up the next.
            auto reloading = git_.loadGitCard(QPointer<CardModel>(&card->model()));
        }
    }
}

QString RepoTrust::plainText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Works on whole code points, so characters outside the 16-bit range are not split into
    // halves.
    for (const char32_t c : text.toUcs4()) {
        if (repoTrustIsBidiControl(c)) continue;
        if (c < 0x20) {
            // A line feed, 0x0A, becomes U+240A, so a value with line breaks stays on one line.
            out += QChar(char16_t(0x2400 + c));  // the control's picture: ␀ … ␟
        } else if (c == 0x7F) {
            out += QChar(char16_t(0x2421));  // ␡
        } else if (c >= 0x80 && c <= 0x9F) {
            out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

// Key and value are cleaned before the separator and suffix are added.
QString RepoTrust::entryLine(const GitConfigEntry& entry) {
    QString line = plainText(QString::fromStdString(entry.key)) + QStringLiteral(" = ") +
                   plainText(QString::fromStdString(entry.value));
    if (entry.scope == "worktree") line += QStringLiteral(" (this worktree)");
    return line;
}

}  // namespace tolvan::ui
