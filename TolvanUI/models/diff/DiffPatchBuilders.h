#pragma once
// The work a diff card hands off to build what its patch view shows: a
// file's patch source (syntax tokens, changed words), the laid-out
// documents of one layout and state, the context file of a file's whole
// text, and the order in which the unfiltered change list shows the files;
// plus where such work runs. The card calls the builders only inside
// `detach`, on values it copied, so they touch no model state. The stand-ins
// build plain values; the patch area's own builders replace them. Plain
// value; copies share the functions.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanUI/models/diff/DiffPatchTypes.h"

namespace tolvan::ui {

// What one build of a file's documents is made from, besides its source.
struct DocumentRecipe {
    std::string path;
    PatchLayout layout = PatchLayout::Unified;
    PatchState state;
    std::optional<ContextFile> context;
    QString fontFamily;
    double fontSize = 0;  // the patch font size
    bool operator==(const DocumentRecipe&) const = default;
};

struct DiffPatchBuilders {
    using MakeSource = std::function<PatchSource(const GitFileDiff&, GitFileChange::Status)>;
    // One document for the unified layout; two (old side, new side) for split.
    using MakeDocuments = std::function<std::vector<PatchDocument>(const PatchSource&, const DocumentRecipe&)>;
    using MakeContext = std::function<ContextFile(const std::string& text, const std::string& path)>;
    using OrderPaths = std::function<std::vector<std::string>(const std::vector<GitFileChange>&)>;
    // Runs `work` away from the GUI thread and resumes on it once it ended.
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;

    MakeSource source;
    MakeDocuments documents;
    MakeContext context;
    OrderPaths orderedPaths;
    Detach detach;

    // Plain builders: the source holds the diff and status, documents are
    // labelled by path, layout, collapsed hunks and context lines, the
    // context is the text's lines, the order is the summary's; the work
    // runs on the application's thread pool.
    static DiffPatchBuilders standIns();
    // Runs work on the GUI thread and resumes on the next turn of the
    // event loop: for headless tests, which use no threads.
    static Detach inlineDetach();
};

}  // namespace tolvan::ui
