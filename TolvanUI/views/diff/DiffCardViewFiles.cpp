/*
 * Feeds the changed-files list from a diff card's model and turns the user's actions there into
 * calls on that model. One method reads the model into a plain value, the other builds the
 * callbacks that write back. The value is a reading of one moment, so it has to be built again
 * after the model changes.
 */
#include "TolvanUI/views/diff/DiffCardViewFiles.h"

#include <QPointer>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/scope/GitLink.h"

namespace tolvan::ui {

ChangedFilesCard DiffCardViewFiles::card(const DiffCardModel& diff) {
    ChangedFilesCard out;
    if (diff.result().summary()) out.files = diff.result().summary()->files;
    // For a range that is not the working tree, `stages` stays as it was made. Otherwise the marks
    // come from one call over the paths of the summary just read, so both describe the same files.
    if (diff.range().isWorkingTree()) {
        std::vector<std::string> paths;
        paths.reserve(out.files.size());
        for (const GitFileChange& file : out.files) paths.push_back(file.path);
        // Conflicted files too: their row carries the conflict mark.
        out.stages = diff.staging().stageMarks(paths);
    }
    out.viewed = diff.list().viewed();
    out.selectedPath = diff.selectedPath();
    out.canStage = diff.staging().canStage();
    out.canDiscard = diff.staging().canDiscard();
    out.canResolve = diff.staging().canResolve();
    out.order = diff.list().order();
    out.listFiltered = diff.list().filtered();
    return out;
}

ChangedFilesActions DiffCardViewFiles::actions(DiffCardModel& diff) {
    QPointer<DiffCardModel> model(&diff);
    // Takes a plain function pointer, to which only a captureless lambda converts, so an action
    // cannot hold on to `diff` itself and reaches the model through the tested pointer.
    const auto onPath = [model](void (*act)(DiffCardModel&, const std::string&)) {
        return [model, act](const std::string& path) {
            if (model) act(*model, path);
        };
    };
    ChangedFilesActions out;
    out.select = onPath([](DiffCardModel& m, const std::string& path) { m.fileLoads().selectFile(path); });
    out.requestFocus = [model] {
        if (model) model->patch().requestFocus();
    };
    // A conflicted file's toggle goes to resolving inside the model.
    out.toggleStage = onPath([](DiffCardModel& m, const std::string& path) { m.staging().toggleStage(path); });
    out.stage = [model](const GitStageRequest& request) {
        if (model) model->staging().stageAll(request.command, request.paths);
    };
    out.stagePaths = [model](GitStageCommand command, const std::vector<std::string>& paths) {
        if (model) model->staging().stageAll(command, paths);
    };
    out.toggleStageAll = [model](const std::vector<std::string>& paths) {
        if (model) model->staging().toggleFolderStage(paths);
    };
    out.rollback = [model](const std::vector<std::string>& paths) {
        if (model) model->staging().rollback(paths, std::nullopt);
    };
    out.rollbackFolder =
        onPath([](DiffCardModel& m, const std::string& folder) { m.staging().rollbackFolder(folder); });
    // The state is read when the action runs, not when the row was drawn. A file no longer
    // conflicted is left alone, since the same toggle would change its staging.
    out.resolve = onPath([](DiffCardModel& m, const std::string& path) {
        if (m.staging().stageState(path) == StageState::Conflicted) m.staging().toggleStage(path);
    });
    out.toggleViewed = onPath([](DiffCardModel& m, const std::string& path) { m.list().toggleViewed(path); });
    // The model's open hook can be unset, so it is tested before the call.
    out.openFile = onPath([](DiffCardModel& m, const std::string& path) {
        if (m.open()) m.open()(GitLink::file(path));
    });
    out.writeOrder = [model](const std::vector<std::string>& order, bool filtered) {
        if (!model) return;
        model->list().setOrder(order);
        model->list().setFiltered(filtered);
    };
    return out;
}

}  // namespace tolvan::ui
