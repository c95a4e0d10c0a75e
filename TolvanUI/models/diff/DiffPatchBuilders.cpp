/*
 * Supplies plain functions for each building step of a diff card, and two ways to run them: on the
 * global thread pool or directly on the calling thread. The builders work only on their arguments,
 * which lets them run on any thread.
 */
#include "TolvanUI/models/diff/DiffPatchBuilders.h"

#include <QThreadPool>

#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

// Two collapsed hunks and 40 context lines in a split give "a.cpp:split:old:c2:x40" for the old
// side; no context gives x-1. Revealed gaps, hunk actions and the font leave the label unchanged.
std::string diffBuildersLabel(const PatchSource& source, const DocumentRecipe& recipe, const char* side) {
    std::string label = source.file.path + ":" + patchLayoutName(recipe.layout) + ":" + side + ":c" +
                        std::to_string(recipe.state.collapsed.size()) + ":x" +
                        std::to_string(recipe.context ? static_cast<long long>(recipe.context->lines.size()) : -1);
    return label;
}

}  // namespace

DiffPatchBuilders DiffPatchBuilders::standIns() {
    DiffPatchBuilders builders;
    builders.source = [](const GitFileDiff& diff, GitFileChange::Status status) { return PatchSource{diff, status}; };
    builders.documents = [](const PatchSource& source, const DocumentRecipe& recipe) {
        if (recipe.layout == PatchLayout::Unified)
            return std::vector<PatchDocument>{{PatchDocument::Side::Unified, diffBuildersLabel(source, recipe, "unified")}};
        return std::vector<PatchDocument>{{PatchDocument::Side::Old, diffBuildersLabel(source, recipe, "old")},
                                          {PatchDocument::Side::New, diffBuildersLabel(source, recipe, "new")}};
    };
    builders.context = [](const std::string& text, const std::string&) {
        ContextFile file;
        std::size_t start = 0;
        // A final newline adds no empty line: "a\nb\n" gives two lines, "a\n\nb" gives three, and
        // empty text gives none.
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                file.lines.push_back(text.substr(start));
                break;
            }
            file.lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return file;
    };
    builders.orderedPaths = [](const std::vector<GitFileChange>& files) {
        std::vector<std::string> paths;
        paths.reserve(files.size());
        for (const GitFileChange& file : files) paths.push_back(file.path);
        return paths;
    };
    builders.detach = [](std::function<void()> work) { return runOnPool(*QThreadPool::globalInstance(), std::move(work)); };
    return builders;
}

DiffPatchBuilders::Detach DiffPatchBuilders::inlineDetach() {
    // The lambda is itself a coroutine and captures nothing, so it may be destroyed while
    // suspended; captured values would die with it. The work is finished before the first
    // suspension.
    return [](std::function<void()> work) -> QCoro::Task<> {
        work();
        const auto wake = Wakeup<bool>::make();
        wake->fire(true);
        co_await *wake;
    };
}

}  // namespace tolvan::ui
