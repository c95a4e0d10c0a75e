#pragma once
// Starred branches per project and repository, kept in the project record on
// the box so that every device of the project sees the same stars: a
// repository without stored stars counts its default branch as its one star,
// an empty stored list as none. Every star edit is made on a fresh read of
// the project, so an edit from another window or device is never written
// over. Also the removal of a whole repository from the box. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
struct GitRepo;
}

namespace tolvan::ui {

class GitQuestions;
class GitState;
class ProjectList;
class Reporter;

class BranchStars : public QObject {
    Q_OBJECT
public:
    BranchStars(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git, GitQuestions& questions,
                QObject* parent = nullptr);

    // The repository's stars as stored, else its default branch alone.
    std::vector<std::string> starredBranches(const std::string& repoId) const;
    // The branch rows: starred local branches in star order, the current
    // branch, then at most `limit` others in ref order.
    std::vector<std::string> branchList(const std::string& repoId, const std::optional<std::string>& current,
                                        int limit) const;
    // Stars (appended last) or unstars (every occurrence) a branch; nothing
    // is sent when the fresh project already says so.
    QCoro::Task<> setStar(std::string branch, std::string repoId, bool starred);
    // Stores the list in the user's order, each name once (first kept).
    QCoro::Task<> saveStarredBranches(std::vector<std::string> branches, std::string repoId);

    // Asks whether to remove the repository from the box.
    void askRemoveRepo(const GitRepo& repo);
    // Names of the projects holding the repository, in list order, leaving
    // out `except` (none: the current project).
    std::vector<std::string> otherProjectsHolding(const std::string& repoId,
                                                  const std::optional<std::string>& except = std::nullopt) const;
    // Removes the repository from the box and reloads what follows the
    // repository list; true when the box removed it.
    QCoro::Task<bool> removeRepo(std::string repoId);

private:
    QCoro::Task<> editStars(std::string repoId, std::function<bool(std::vector<std::string>&)> edit);

    ClientCalls calls_;
    Reporter& reporter_;
    ProjectList& projects_;
    GitState& git_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
