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
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/models/window/IndexActivity.h"

namespace tolvan::ui {

class FilesState;
class LanguageStatusLoop;
class Prefs;
class ProjectList;
class Reporter;
class SymbolStatusPoll;
class SymbolStatusPolls;

class LanguageSupport final : public LanguageControls {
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

    const std::vector<FileRoot>& roots() const override;
    const std::map<std::string, SymbolStatus>& symbolStatus() const override;
    std::map<std::string, SymbolStatus> currentSymbolStatus() const override;
    const std::vector<LanguagePackInfo>& packs() const override;
    std::set<std::string> installRequested() const override;
    const APIError* statusError(const std::string& rootId) const override;
    bool statusDetailsOpen() const override;
    void setStatusDetailsOpen(bool open) override;

    // Installing starts or extends the watch; the status loop advances and
    // ends it, and removes the marks of the packs it saw installed.
    const std::optional<InstallWatch>& installWatch() const override { return installWatch_; }
    void setInstallWatch(std::optional<InstallWatch> watch);
    void removeInstallMarks(const std::vector<std::string>& ids);
    bool languageSupportOpen() const override { return languageSupportOpen_; }
    void setLanguageSupportOpen(bool open) override;

    // Packs
    std::optional<LanguagePackInfo> languagePack(const std::string& extension) const override;
    std::vector<LanguagePackInfo> suggestedPacks() const override;
    bool isInstallingPack(const std::string& id) const override;
    void installLanguagePacks(const std::vector<std::string>& ids) override;
    void markInstallRequested(const std::vector<std::string>& ids, Instant now, Clock::Duration lifetime);
    QCoro::Task<> removeLanguagePack(std::string id) override;
    QCoro::Task<> rebuildIndex(std::string rootId) override;
    QCoro::Task<> refreshPacks() override;
    void loadDeclinedPacks();
    void declinePackPrompt(const PackPrompt& prompt) override;
    // The next pass of the loop starts at once and asks the box for every root.
    void kickSymbolPoll();
    QString packNames(const std::vector<std::string>& ids) const override;

    // Install prompts and rebuilding
    std::vector<PackPrompt> packPrompts() const override;
    std::optional<PackPrompt> packPrompt(const FileRoot& root) const;
    // Returns at once; loads the roots first when there are none.
    void rebuildAllIndexes();

    // The status loop that keeps the reads above current.
    LanguageStatusLoop& statusLoop() const { return *statusLoop_; }

    // Of the project's last statuses: the extension of a file no installed
    // pack reads, and the palette's line.
    std::optional<std::string> missingPackExtension(const std::string& rootId, const std::string& path) const;
    std::optional<QString> symbolStatusText() const override;

    // The status cache of the window's box, shared with the box's other
    // windows. Tests give each window group its own polls; windows share the
    // process's.
    std::shared_ptr<SymbolStatusPoll> poll() const;
    void setPolls(std::shared_ptr<SymbolStatusPolls> polls);
    // Another window of the box changed its pack list since this one last
    // read it.
    bool packsChangedElsewhere() const;

    // The window's language state, for the answers that read it.
    FilesState& files() const { return files_; }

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
    // The box's count of pack list changes when this window last read it.
    std::uint64_t packsChangesSeen_ = 0;
    bool languageSupportOpen_ = false;
    // Cancelled when the window's model goes, so the mark expiries' sleeps end.
    CancelToken lifetime_;
    std::unique_ptr<LanguageStatusLoop> statusLoop_;
};

}  // namespace tolvan::ui
