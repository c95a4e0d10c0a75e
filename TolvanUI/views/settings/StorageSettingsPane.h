#pragma once
// The Storage pane: what the box of a project window keeps in memory and on
// disk (memory, disk, the roots under their projects, language packs, the
// keep rules) and the actions that free it, all through that window's
// client. The report is fetched while the pane shows and every 5 seconds;
// the pane rebuilds its form when what it shows changed, keeping its
// scroll position, and never while one of its menus is open. Without a window it shows "No Window". GUI thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/scope/SettingsAreas.h"

class QMessageBox;

namespace tolvan::ui {

class ProjectScope;
class SettingsForm;
class StorageSettings;

class StorageSettingsPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopupRetry = 250;  // ms

    explicit StorageSettingsPane(std::optional<SettingsAreas> areas, QWidget* parent = nullptr);
    ~StorageSettingsPane() override;

    StorageSettings& storage() const { return *storage_; }
    SettingsForm* form() const { return form_; }
    // The open clear confirmation; null when none is asked.
    QMessageBox* clearDialog() const { return clearDialog_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Shown;
    void storageChanged();
    void rebuild();
    void buildMemory(SettingsForm& form, const StorageReport& report);
    void buildDisk(SettingsForm& form, const StorageReport& report);
    void buildProjects(SettingsForm& form, const StorageReport& report);
    void buildLanguages(SettingsForm& form, const StorageReport& report);
    void buildRules(SettingsForm& form, const StorageReport& report);
    void showClearDialog();
    template <class Action>
    void startAction(Action action);

    std::optional<SettingsAreas> areas_;
    QPointer<const ProjectScope> projects_;  // gone with the window
    std::unique_ptr<StorageSettings> storage_;
    SettingsForm* form_ = nullptr;
    QPointer<QMessageBox> clearDialog_;
    std::unique_ptr<Shown> shown_;
    bool rebuildWaiting_ = false;
};

}  // namespace tolvan::ui
