#pragma once
// What the language views read from and hand to the window model: the
// project's roots, the box's symbol statuses and pack list, the install marks
// and watch, and the pack and index actions. The window model provides it;
// the derived answers below are computed from those reads every time they
// are asked, so they never go stale. GUI thread only.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/window/IndexActivity.h"

namespace tolvan::ui {

class LanguageSupport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window project's roots, in order.
    virtual const std::vector<FileRoot>& roots() const = 0;
    // Root id to the status the box last gave (any root the window holds).
    virtual const std::map<std::string, SymbolStatus>& symbolStatus() const = 0;
    virtual const std::vector<LanguagePackInfo>& packs() const = 0;
    // Pack ids whose install request is still marked.
    virtual std::set<std::string> installRequested() const = 0;
    virtual std::optional<InstallWatch> installWatch() const = 0;
    virtual bool isInstallingPack(const std::string& id) const = 0;
    // The pack that reads files with this extension, if any.
    virtual std::optional<LanguagePackInfo> languagePack(const std::string& extension) const = 0;

    virtual bool statusDetailsOpen() const = 0;
    virtual void setStatusDetailsOpen(bool open) = 0;
    virtual bool languageSupportOpen() const = 0;
    virtual void setLanguageSupportOpen(bool open) = 0;

    // Actions return at once; the work and its error report are the model's.
    virtual void installLanguagePacks(const std::vector<std::string>& ids) = 0;
    virtual void removeLanguagePack(const std::string& id) = 0;
    virtual void declinePackPrompt(const FileRoot& root, const std::vector<std::string>& ids) = 0;
    virtual void rebuildIndex(const std::string& rootId) = 0;
    virtual void refreshPacks() = 0;

    // Derived answers.
    std::optional<IndexActivity> languageStatus() const;
    QString packNames(const std::vector<std::string>& ids) const;
    std::vector<std::string> installedPackIDs() const;
    std::optional<LanguagePackInfo> packInfo(const std::string& id) const;
    // The summed download size as a decimal file size; none when no id is known.
    std::optional<QString> packDownloadSize(const std::vector<std::string>& ids) const;
    // Suggested packs first, then the packs of the extensions no pack reads.
    std::vector<std::string> neededPacks(const std::string& rootId) const;
    // Of those, the ones the pack list lacks or shows as not installed.
    std::vector<std::string> missingPacks(const std::vector<std::string>& ids) const;
    std::vector<std::string> rootsNeedingPack(const std::string& id) const;
    // The project's roots the box has reported on, in order.
    std::vector<FileRoot> indexedRoots() const;
    const SymbolStatus* statusOf(const std::string& rootId) const;

Q_SIGNALS:
    // Any read above may have changed.
    void changed();
};

}  // namespace tolvan::ui
