#pragma once
// Adding a picked folder to a project, or making a project of it: a Git
// repository's top joins as a repository, any other folder as a plain folder,
// and a folder inside a repository asks first which of the two to add. The
// box stores the members; the project list shows them. GUI thread only;
// coroutines check the area (QPointer) after every await.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class ProjectList;
class Reporter;

enum class AddOrigin { Window, Settings };

// A picked folder lies inside a repository: add all of it or only the folder.
struct AddFolderQuestion {
    Uuid id;  // new for every question, so an answer finds the question it answers
    std::string path;
    std::string top;
    AddOrigin origin = AddOrigin::Window;
    std::function<QCoro::Task<>(std::string path, bool asRepo)> go;
};

// What registering a folder added: its id, name and whether it is a repository.
struct AddedMember {
    std::string id;
    std::string name;
    bool isRepo = false;
    bool operator==(const AddedMember&) const = default;
};

class FolderAdding : public QObject {
    Q_OBJECT
public:
    // What the area asks of the window: whether Git is missing (every folder
    // then joins as a plain folder) and switching to a project just made.
    struct Window {
        std::function<bool()> gitMissing;
        std::function<QCoro::Task<>(std::string projectId)> switchProject;
    };

    FolderAdding(ClientCalls calls, ProjectList& projects, Reporter& reporter, Window window,
                 QObject* parent = nullptr);

    const std::optional<AddFolderQuestion>& addQuestion() const { return addQuestion_; }
    void clearAddQuestion(AddOrigin origin);
    QCoro::Task<> addFolder(std::string path, std::optional<std::string> project, AddOrigin origin,
                            std::function<void(const AddedMember&)> completion = {});
    QCoro::Task<std::optional<AddedMember>> registerFolder(std::string path, bool asRepo,
                                                           std::optional<std::string> project, bool add);
    QCoro::Task<> loadFileRoots();

    // A project made of one picked folder; a folder inside a repository asks first.
    QCoro::Task<> newProjectFromFolder(std::string path);
    QCoro::Task<> newProjectFromRoot(std::string path, bool asRepo);

Q_SIGNALS:
    void addQuestionChanged();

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
