#pragma once
// A repository's own filters and diff drivers (git-crypt, LFS): the box
// reads without them until the user trusts them. This points them out once
// per repository and window, opens the trust question with what the box
// found, sends the answer and reloads what the filters change: the loaded
// statuses of the repository's checkouts and their loaded changes cards.
// GUI thread only; coroutines end quietly once the window is gone.

#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
struct GitConfigEntry;
}

namespace tolvan::ui {

class CardLookup;
class GitQuestions;
class GitState;
class ProjectList;
class Reporter;

class RepoTrust : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kHintSuffix =
        " has filters of its own (git-crypt, LFS). Tolvanbox reads without them, so it may show changes Git does not.";
    static constexpr const char* kHintButton = "Trust Its Filters\u2026";
    static constexpr const char* kNoDriversSuffix = " sets no filters or diff drivers of its own.";
    static constexpr const char* kTrustedSuffix = "'s own filters run on reads now, until they change.";
    static constexpr const char* kUntrustedSuffix = "'s own filters are off on reads again.";

    RepoTrust(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git, GitQuestions& questions,
              CardLookup& cards, QObject* parent = nullptr);

    // Points out the filters of the checkout's repository once, when its
    // status was read without them and shows changes; on this computer the
    // banner offers to trust them. Safe to call at any time.
    void hintDrivers(const std::string& checkout);
    const std::set<std::string>& driversHinted() const { return driversHinted_; }

    // Reads the repository's own drivers afresh and opens the trust
    // question, or says there are none.
    QCoro::Task<> loadDrivers(GitRepo repo);
    // Closes the question, sends the answer and reloads. A refusal because
    // the drivers changed since they were shown asks again with the new ones.
    QCoro::Task<> setTrust(GitRepo repo, std::optional<std::string> fingerprint, bool trusted);

    // One configuration entry as the trust question lists it: key, " = ",
    // value, and " (this worktree)" for the worktree's own configuration,
    // as plain text (see plainText).
    static QString entryLine(const GitConfigEntry& entry);
    // Text from a repository's configuration made safe to show: control
    // characters become visible (their pictures, or \u{..} for the C1 range)
    // and bidirectional embeddings, overrides and isolates are dropped, so
    // the text reads in the order it is stored.
    static QString plainText(const QString& text);

private:
    ClientCalls calls_;
    Reporter& reporter_;
    ProjectList& projects_;
    GitState& git_;
    GitQuestions& questions_;
    CardLookup& cards_;
    std::set<std::string> driversHinted_;  // only grows
};

}  // namespace tolvan::ui
