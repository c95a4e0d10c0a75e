#pragma once
// What the rows of the repository section do: clicks, the hover button, the
// context menus and their commands, and the loads of an open repository and
// of the program becoming active again. Held by the section, whose rows,
// lookups and hooks it reads. GUI thread only.

#include <string>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/repos/RepoRow.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class GitReads;

class RepoRowActions {
public:
    RepoRowActions(RepoSection& section, RepoSection::Areas areas);
    RepoRowActions(const RepoRowActions&) = delete;
    RepoRowActions& operator=(const RepoRowActions&) = delete;

    // A single click on a row; `alt`: Alt was held (a branch compares).
    void activate(const QString& key, bool alt = false);
    // The branch row's hover button.
    void pressHover(const QString& key);
    // The row's context menu; empty for a row without one.
    std::vector<MenuItemData> menu(const QString& key) const;
    void choose(const RepoRow& row, const QString& id);

    // The loads of an open repository and the refresh when the program
    // becomes active again.
    QCoro::Task<> loadOpenRepository(std::string repoId);
    void refreshOnActivation();

private:
    void showChanges(const std::string& checkout);
    void showStash(const std::string& checkout, const GitStash& stash);
    std::vector<MenuItemData> repositoryMenu(const RepoRow& row) const;
    std::vector<MenuItemData> branchMenu(const RepoRow& row) const;
    std::vector<MenuItemData> changesMenu(const RepoRow& row) const;
    std::vector<MenuItemData> stashMenu(const RepoRow& row) const;
    const RepoSectionHooks& hooks() const { return section_.hooks(); }

    RepoSection& section_;
    RepoSection::Areas areas_;
    QPointer<GitReads> live_;  // gone with the window
};

}  // namespace tolvan::ui
