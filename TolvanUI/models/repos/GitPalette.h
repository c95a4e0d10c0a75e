#pragma once
// The Git entries of the command palette for the typed text: the active
// changes card's blame and log, the Git actions of each repository of the
// project (only where the window may write through Git), each repository's
// changes, staged changes, log and working tree against its default branch,
// and the commit the typed text names when it looks like a hash. Entries
// call the same operations as the sidebar and the Git menus. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardLookup;
class GitState;
class GitSteps;
class ProjectList;
class Reporter;

class GitPalette : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRemoteWritesOff = "Git writes from other devices are off for this project.";

    // Opens a card into the split column through `open`.
    using OpenInSplit = std::function<QCoro::Task<>(std::function<QCoro::Task<>()> open)>;

    GitPalette(ClientCalls calls, Reporter& reporter, const ProjectList& projects, GitState& git, GitSteps& steps,
               CardLookup& cards, OpenInSplit openInSplit, QObject* parent = nullptr);

    std::vector<PaletteItem> gitPaletteItems(const QString& typed) const;
    std::vector<PaletteItem> gitActionItems() const;
    // Opens the commit's changes card, or says there is no such commit.
    QCoro::Task<> openCommit(std::string hash, std::string repoId);

private:
    bool allowsGitWrites() const;
    // Starts a step that outlives the entry; it ends quietly once the palette is gone.
    static void start(QPointer<GitPalette> self, std::function<QCoro::Task<>(GitSteps&)> step);

    ClientCalls calls_;
    Reporter& reporter_;
    const ProjectList& projects_;
    GitState& git_;
    GitSteps& steps_;
    CardLookup& cards_;
    OpenInSplit openInSplit_;
};

}  // namespace tolvan::ui
