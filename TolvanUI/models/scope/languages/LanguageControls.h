#pragma once
// The window's language support as its status bar, sidebar, settings pane,
// palette and prompts reach it: the project's roots and the symbol index
// status the box last gave per root, the language pack list and the
// installs asked for and followed, the index status popover and the
// language support sheet being open, the install prompts, and installing,
// removing and rebuilding. Implemented by the window's LanguageSupport; a
// QObject so that a holder follows its changes and can tell when it is
// gone. GUI thread only.

#include <map>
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
#include "TolvanUI/models/scope/languages/InstallWatch.h"
#include "TolvanUI/models/scope/languages/PackPrompt.h"

namespace tolvan::ui {

class LanguageControls : public QObject {
    Q_OBJECT
public:
    explicit LanguageControls(QObject* parent = nullptr) : QObject(parent) {}

    // The window project's roots in order, the status the box last gave per
    // root (a failed read keeps it; see statusError), the statuses of the
    // roots whose last read succeeded, the pack list, and the packs whose
    // install request is still marked.
    virtual const std::vector<FileRoot>& roots() const = 0;
    virtual const std::map<std::string, SymbolStatus>& symbolStatus() const = 0;
    virtual std::map<std::string, SymbolStatus> currentSymbolStatus() const = 0;
    virtual const std::vector<LanguagePackInfo>& packs() const = 0;
    virtual std::set<std::string> installRequested() const = 0;
    // Why the root's last status read failed; none when it succeeded.
    virtual const APIError* statusError(const std::string& rootId) const = 0;
    // The index status popover is open.
    virtual bool statusDetailsOpen() const = 0;
    virtual void setStatusDetailsOpen(bool open) = 0;

    // The install the window follows; none when no install is under way.
    virtual const std::optional<InstallWatch>& installWatch() const = 0;
    // The language support sheet is shown (the window then runs no key commands).
    virtual bool languageSupportOpen() const = 0;
    virtual void setLanguageSupportOpen(bool open) = 0;

    // Packs
    virtual std::optional<LanguagePackInfo> languagePack(const std::string& extension) const = 0;
    virtual std::vector<LanguagePackInfo> suggestedPacks() const = 0;
    virtual bool isInstallingPack(const std::string& id) const = 0;
    // Returns at once; the request runs in its own task. Ids the list shows
    // installed are left out; with none left nothing happens.
    virtual void installLanguagePacks(const std::vector<std::string>& ids) = 0;
    virtual QCoro::Task<> removeLanguagePack(std::string id) = 0;
    virtual QCoro::Task<> rebuildIndex(std::string rootId) = 0;
    // A failure keeps the last list and records the box's error.
    virtual QCoro::Task<> refreshPacks() = 0;
    virtual void declinePackPrompt(const PackPrompt& prompt) = 0;
    // Display names of pack ids, ids the list does not hold as they are.
    virtual QString packNames(const std::vector<std::string>& ids) const = 0;

    // Install prompts and the palette's line of what is not indexed.
    virtual std::vector<PackPrompt> packPrompts() const = 0;
    virtual std::optional<QString> symbolStatusText() const = 0;

Q_SIGNALS:
    void installWatchChanged();
    void languageSupportOpenChanged();
    // Any read above may have changed.
    void changed();
};

}  // namespace tolvan::ui
