#pragma once
// Adding a picked folder to a project, or making a project of it: a Git
// repository's top joins as a repository, any other folder as a plain folder,
// and a folder inside a repository asks first which of the two to add. The
// box stores the members; the project list shows them. GUI thread only;
// coroutines check the area (QPointer) after every await. The views that
// offer adding see it as FolderAdds.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/FolderAdds.h"

namespace tolvan::ui {

class ProjectList;
class Reporter;

class FolderAdding final : public FolderAdds {
    Q_OBJECT
public:
    // What the area asks of the window: whether Git is missing (every folder
    // then joins as a plain folder), switching to a project just made, and
    // working in the checkout of a repository that lies in a folder (a
    // linked worktree joins through its repository, whose id names the main
    // checkout).
    struct Window {
        std::function<bool()> gitMissing;
        std::function<QCoro::Task<>(std::string projectId)> switchProject;
        std::function<QCoro::Task<>(std::string repoId, std::string folder)> workInFolder;
    };

    FolderAdding(ClientCalls calls, ProjectList& projects, Reporter& reporter, Window window,
                 QObject* parent = nullptr);

    const std::optional<AddFolderQuestion>& addQuestion() const override { return addQuestion_; }
    void clearAddQuestion(AddOrigin origin) override;
    QCoro::Task<> addFolder(std::string path, std::optional<std::string> project, AddOrigin origin,
                            std::function<void(const AddedMember&)> completion = {}) override;
    QCoro::Task<std::optional<AddedMember>> registerFolder(std::string path, bool asRepo,
                                                           std::optional<std::string> project, bool add);
    QCoro::Task<> loadFileRoots() override;

    QCoro::Task<> newProjectFromFolder(std::string path) override;
    QCoro::Task<> newProjectFromRoot(std::string path, bool asRepo);

    // The window's project works in the checkout the person picked.
    QCoro::Task<> workInPicked(const AddedMember& member, std::string folder, std::optional<std::string> project);

private:
    QCoro::Task<std::optional<AddedMember>> registerNewFolder(std::string path, bool asRepo,
                                                              std::optional<std::string> project, bool add);

    ClientCalls calls_;
    ProjectList& projects_;
    Reporter& reporter_;
    Window window_;
    std::optional<AddFolderQuestion> addQuestion_;
};

}  // namespace tolvan::ui
