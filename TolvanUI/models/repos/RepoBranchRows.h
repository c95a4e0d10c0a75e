#pragma once
// The branch rows of the repository section: which branches stand in the
// list and in which order, what a row shows and says, its click and hover
// button, and the drag and drop that reorders the stars. Held by the
// section, whose lookups and hooks it reads and whose dragChanged it
// raises. GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/repos/RepoRow.h"
#include "TolvanUI/models/repos/RepoSection.h"

namespace tolvan::ui {

class GitReads;

class RepoBranchRows {
public:
    RepoBranchRows(RepoSection& section, RepoSection::Areas areas);
    RepoBranchRows(const RepoBranchRows&) = delete;
    RepoBranchRows& operator=(const RepoBranchRows&) = delete;

    // The Branches group of an open repository: its header and, unfolded,
    // the starred and listed branches and the row that finds all of them.
    void appendBranches(std::vector<RepoRow>& rows, const GitRepo& repo) const;
    // The hover button of a branch row (label and help); none for the
    // current branch or without Git writes.
    std::optional<std::pair<QString, QString>> branchAction(const GitRepo& repo, const GitRef& branch) const;
    // A branch row's click; `alt`: compares it with the default branch.
    void openBranch(const std::string& repoId, const std::string& branch, bool alt);

    // Star drag and drop: every decision rests on draggingStar and the star
    // list read at the moment of the call.
    const std::optional<std::string>& draggingStar() const { return draggingStar_; }
    const std::optional<QString>& dropTarget() const { return dropTarget_; }
    void startStarDrag(const std::string& repoId, const std::string& name);
    bool dropPasses(const std::string& repoId, const std::string& name) const;
    void dropEntered(const std::string& repoId, const std::string& name);
    void dropExited(const std::string& repoId, const std::string& name);
    // Clears the drag, then (when the drop passes) reorders the stars in a
    // task of its own; answers whether the drop was taken.
    bool performDrop(const std::string& repoId, const std::string& name);
    static QString dropKey(const std::string& repoId, const std::string& name);

    // Star edits as the menu and the drop make them.
    QCoro::Task<> setStarred(bool star, std::string branch, std::string repoId);

private:
    RepoRow branchRow(const GitRepo& repo, const GitRef& branch, const std::optional<std::string>& current,
                      const std::vector<std::string>& starred, const std::string& defaultBranch,
                      const std::map<std::string, GitWorktree>& holders) const;
    QString branchHelp(const GitRepo& repo, const GitRef& branch, const std::string& defaultBranch, bool starred,
                       bool current) const;
    const RepoSectionHooks& hooks() const { return section_.hooks(); }

    RepoSection& section_;
    RepoSection::Areas areas_;
    QPointer<GitReads> live_;  // gone with the window
    std::optional<std::string> draggingStar_;
    std::optional<QString> dropTarget_;
};

}  // namespace tolvan::ui
