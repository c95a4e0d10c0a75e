#pragma once
// A window's Git steps as one area: the step runner with its busy marks,
// the pending Git questions, the branch actions and the everyday change
// actions (staging, commits, conflict sides, operations). Owned by AppModel;
// GUI thread only.

#include <memory>

#include <QObject>

namespace tolvan::ui {

class AppModel;
class BranchActions;
class GitActions;
class GitQuestions;
class GitStepRunner;

class GitSteps : public QObject {
    Q_OBJECT
public:
    explicit GitSteps(AppModel& app, QObject* parent = nullptr);
    ~GitSteps() override;

    GitStepRunner& runner() const { return *runner_; }
    GitQuestions& questions() const { return *questions_; }
    BranchActions& branches() const { return *branches_; }
    GitActions& actions() const { return *actions_; }

private:
    GitStepRunner* runner_;
    GitQuestions* questions_;
    BranchActions* branches_;
    GitActions* actions_;
};

}  // namespace tolvan::ui
