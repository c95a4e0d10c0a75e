#pragma once
// Adding a picked folder to a project, as the views that offer it see the
// window's folder adding: add a folder to a project or make a project of it,
// the question asked when the folder lies inside a repository (add the whole
// repository or only the folder), with a signal when it changes, and reading
// the box's folders again.
// Implemented by the window's FolderAdding; a QObject so that a holder can
// tell when it is gone. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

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

class FolderAdds : public QObject {
    Q_OBJECT
public:
    explicit FolderAdds(QObject* parent = nullptr) : QObject(parent) {}

    // The question waiting for an answer, none when no folder asks.
    virtual const std::optional<AddFolderQuestion>& addQuestion() const = 0;
    // Drops the question of `origin`; one of the other origin stays.
    virtual void clearAddQuestion(AddOrigin origin) = 0;
    // Adds the folder at `path` to `project` (none: the window's project); a
    // folder inside a repository asks first. `completion` is told what was
    // added.
    virtual QCoro::Task<> addFolder(std::string path, std::optional<std::string> project, AddOrigin origin,
                                    std::function<void(const AddedMember&)> completion = {}) = 0;
    // A project made of one picked folder; a folder inside a repository asks first.
    virtual QCoro::Task<> newProjectFromFolder(std::string path) = 0;
    // Reads the box's folders and repositories again into the project list
    // (a failure is reported).
    virtual QCoro::Task<> loadFileRoots() = 0;

Q_SIGNALS:
    void addQuestionChanged();
};

}  // namespace tolvan::ui
