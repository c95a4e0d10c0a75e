#pragma once
// A window's Git parts without the window model, over a BoxHarness: the
// project list and the banners (a "git_missing" report marks Git missing),
// a fake card lookup whose workspace holds the cards and a card factory
// over it, the Git state, the Git steps and the repository area, wired as
// the window wires them: the feed reads the open file cards through the
// factory, the steps' runner is the background fetch's and loads the
// stashes through the Git state, a confirmed repository removal goes
// through the starred branches, and the area opens split cards through the
// factory. Bringing up the sidebar's connections is counted instead of
// done. The accessors are named as the window's. GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"

namespace tolvan::ui {
class Banners;
class CardFactory;
class GitRepos;
class GitState;
class GitSteps;
class ProjectList;
class ProjectScope;
class Reporter;
}  // namespace tolvan::ui

namespace tolvan::ui::testing {

class GitParts {
public:
    explicit GitParts(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"));
    ~GitParts();
    GitParts(const GitParts&) = delete;
    GitParts& operator=(const GitParts&) = delete;

    // Loads the box's projects, as a window's first loads do.
    void open();

    const ClientCalls& calls() const { return calls_; }
    Clock& clock() const { return h_.clock; }
    Prefs& prefs() const { return *h_.prefs; }
    ProjectList& projectList() const { return *list_; }
    const ProjectScope& scope() const;
    Banners& banners() const { return *banners_; }
    Reporter& reporter() const;
    FakeCardLookup& cardLookup() const { return *cards_; }
    Workspace& workspace() const { return cards_->workspace(); }
    CardFactory& cardFactory() const { return *factory_; }
    GitState& git() const { return *git_; }
    GitSteps& gitSteps() const { return *steps_; }
    GitRepos& gitRepos() const { return *repos_; }
    // Whether this device may write with Git, as the window answers it.
    bool allowsGitWrites() const;

    // How often the area asked for the sidebar's connections.
    int connectionsShown = 0;

private:
    BoxHarness& h_;
    ClientCalls calls_;
    std::unique_ptr<ProjectList> list_;
    std::unique_ptr<Banners> banners_;
    std::unique_ptr<FakeCardLookup> cards_;
    std::unique_ptr<CardFactory> factory_;
    std::unique_ptr<GitState> git_;
    std::unique_ptr<GitSteps> steps_;
    std::unique_ptr<GitRepos> repos_;
};

}  // namespace tolvan::ui::testing
