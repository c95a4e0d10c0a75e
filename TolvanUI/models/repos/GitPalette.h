#pragma once
// The Git entries of the command palette for the typed text: the active
// changes card's blame and log, the Git actions of each repository of the
// project (only where the window may write through Git), each repository's
// changes, staged changes, log and working tree against its default branch,
// and the commit the typed text names when it looks like a hash. Entries
// call the same operations as the sidebar and the Git menus. GUI thread only.

#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class AppModel;

class GitPalette : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRemoteWritesOff = "Git writes from other devices are off for this project.";

    explicit GitPalette(AppModel& app, QObject* parent = nullptr);

    std::vector<PaletteItem> gitPaletteItems(const QString& typed) const;
    std::vector<PaletteItem> gitActionItems() const;
    // Opens the commit's changes card, or says there is no such commit.
    QCoro::Task<> openCommit(std::string hash, std::string repoId);

private:
    AppModel& app_;
};

}  // namespace tolvan::ui
