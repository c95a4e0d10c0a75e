#pragma once
// The window's language support: the box's language packs and the symbol
// index status of every root of the project, kept current by one loop per
// window that polls quickly while the box installs or indexes and rarely
// when it is idle, and follows a pack install until the box has been quiet
// for a moment (its LanguageStatusLoop). Also installs, removes and
// rebuilds, and the install prompts of the project's roots. The state the
// views read lives in the window's FilesState; the install watch here. What
// the views derive from these reads is in LanguageAnswers. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/languages/LanguageRules.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/window/IndexActivity.h"

namespace tolvan::ui {

class FilesState;
class LanguageStatusLoop;
class Prefs;
class ProjectList;
class Reporter;
class SymbolStatusPoll;
class SymbolStatusPolls;

class LanguageSupport : public QObject {
    Q_OBJECT
public:
    using Instant = Clock::Instant;

    static constexpr Clock::Duration kInstallMarkLifetime = std::chrono::seconds(5);
    static constexpr const char* kDeclinedKeyPrefix = "packs.notNow.";

    // `loadFileRoots` reads the box's folders into the project list.
    LanguageSupport(ProjectList& projects, FilesState& files, Reporter& reporter,
                    std::function<QCoro::Task<>()> loadFileRoots, ClientCalls calls, Clock& clock, Prefs& prefs,
                    QString boxName);
    ~LanguageSupport() override;

    // What the views read: the window project's roots in order, the status
    // the box last gave per root (a failed read keeps it; see statusError),
    // the pack list, and the packs whose install request is still marked.
    const std::vector<FileRoot>& roots() const;
    const std::map<std::string, SymbolStatus>& symbolStatus() const;
    const std::vector<LanguagePackInfo>& packs() const;
    std::set<std::string> installRequested() const;
    // Why the root's last status read failed; none when it succeeded.
    const APIError* statusError(const std::string& rootId) const;
    // The index status popover is open.
    bool statusDetailsOpen() const;
    void setStatusDetailsOpen(bool open);

    // The install the window follows; none when no install is under way.
    // Installing starts or extends it; the status loop advances and ends it,
    // and removes the marks of the packs it saw installed.
    const std::optional<InstallWatch>& installWatch() const { return installWatch_; }
    void setInstallWatch(std::optional<InstallWatch> watch);
    void removeInstallMarks(const std::vector<std::string>& ids);
    // The language support sheet is shown (the window then runs no key commands).
    bool languageSupportOpen() const { return languageSupportOpen_; }
    void setLanguageSupportOpen(bool open);

    // Packs
    std::optional<LanguagePackInfo> languagePack(const std::string& extension) const;
    std::vector<LanguagePackInfo> suggestedPacks() const;
    bool isInstallingPack(const std::string& id) const;
    // Returns at once; the request runs in its own task. Ids the list shows
    // installed are left out; with none left nothing happens.
    void installLanguagePacks(const std::vector<std::string>& ids);
    void markInstallRequested(const std::vector<std::string>& ids, Instant now, Clock::Duration lifetime);
    QCoro::Task<> removeLanguagePack(std::string id);
    QCoro::Task<> rebuildIndex(std::string rootId);
    // A failure keeps the last list and records the box's error.
    QCoro::Task<> refreshPacks();
    void loadDeclinedPacks();
    void declinePackPrompt(const PackPrompt& prompt);
    // The next pass of the loop starts at once and asks the box for every root.
    void kickSymbolPoll();
    // Display names of pack ids, ids the list does not hold as they are.
    QString packNames(const std::vector<std::string>& ids) const;

    // Install prompts and rebuilding
    std::vector<PackPrompt> packPrompts() const;
    std::optional<PackPrompt> packPrompt(const FileRoot& root) const;
    // Returns at once; loads the roots first when there are none.
    void rebuildAllIndexes();

    // The status loop that keeps the reads above current.
    LanguageStatusLoop& statusLoop() const { return *statusLoop_; }

    // Of the project's last statuses: the extension of a file no installed
    // pack reads, and the palette's line.
    std::optional<std::string> missingPackExtension(const std::string& rootId, const std::string& path) const;
    std::optional<QString> symbolStatusText() const;

    // The status cache of the window's box, shared with the box's other
    // windows. Tests give each window group its own polls; windows share the
    // process's.
    std::shared_ptr<SymbolStatusPoll> poll() const;
    void setPolls(std::shared_ptr<SymbolStatusPolls> polls);

    // The window's language state, for the answers that read it.
    FilesState& files() const { return files_; }

Q_SIGNALS:
    void installWatchChanged();
    void languageSupportOpenChanged();
    // Any read above may have changed.
    void changed();

private:
    QString declinedKey() const;

    ProjectList& projects_;
    FilesState& files_;
    Reporter& reporter_;
    std::function<QCoro::Task<>()> loadFileRoots_;
    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;
    std::shared_ptr<SymbolStatusPolls> polls_;
    std::optional<InstallWatch> installWatch_;
    bool languageSupportOpen_ = false;
    // Cancelled when the window's model goes, so the mark expiries' sleeps end.
    CancelToken lifetime_;
    std::unique_ptr<LanguageStatusLoop> statusLoop_;
};

}  // namespace tolvan::ui
