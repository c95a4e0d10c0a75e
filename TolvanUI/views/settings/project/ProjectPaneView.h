#pragma once
// The form of one project in the Settings window's Projects tab: the project
// picker and Name, Folders and Connections with their add menus and row
// menus, Agent Worktrees, Other Devices, Compose, and the search scope of
// each folder root. It draws what its ProjectPaneModel says and redraws the
// parts that follow the window's lists when they change; the text fields
// keep what the user typed. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "TolvanUI/models/scope/SettingsAreas.h"
#include "TolvanUI/views/settings/SettingsForm.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QVBoxLayout;

namespace tolvan::ui {

class PartPicker;
class ProjectScope;
class ProjectPaneModel;
class SearchScopeSectionView;
class SystemActions;

class ProjectPaneView : public SettingsForm {
    Q_OBJECT
public:
    // `pane` edits the project through the areas of the same window.
    // `choose` is called with a project id chosen in the picker.
    ProjectPaneView(const SettingsAreas& areas, std::unique_ptr<ProjectPaneModel> pane, SystemActions* actions,
                    std::function<void(std::string)> choose, QWidget* parent = nullptr);
    ~ProjectPaneView() override;

    ProjectPaneModel& pane() const { return *pane_; }
    // The projects of the window whose areas the pane edits through; null once it closed.
    const ProjectScope* projects() const;
    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* globsField() const { return globs_; }
    QLabel* errorLine() const { return error_; }
    PartPicker* projectPicker() const { return picker_; }
    // The add menu of the folders or connections section, filled as it opens.
    QMenu* addMenu(bool folders) const { return folders ? addFolders_ : addConnections_; }
    const std::vector<SearchScopeSectionView*>& scopeSections() const { return scopes_; }

private:
    void rebuildPicker();
    void rebuildMembers(bool folders);
    void rebuildDevices();
    void rebuildCompose();
    void fillAddMenu(bool folders);
    void askForget(const std::string& key);
    void pickFolder();
    void openConnectionSheet(const std::string& editing);
    void updateScopeFooters();
    void showError();

    const SettingsAreas areas_;
    QPointer<const ProjectScope> projects_;  // gone with the window
    std::unique_ptr<ProjectPaneModel> pane_;
    SystemActions* actions_;
    std::function<void(std::string)> choose_;
    QVBoxLayout* pickerHolder_ = nullptr;
    PartPicker* picker_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* error_ = nullptr;
    QVBoxLayout* folders_ = nullptr;
    QVBoxLayout* connections_ = nullptr;
    QMenu* addFolders_ = nullptr;
    QMenu* addConnections_ = nullptr;
    QPlainTextEdit* globs_ = nullptr;
    Section* devicesSection_ = nullptr;
    QVBoxLayout* devices_ = nullptr;
    Section* composeSection_ = nullptr;
    QVBoxLayout* compose_ = nullptr;
    std::vector<Section*> scopeFrames_;
    std::vector<SearchScopeSectionView*> scopes_;
    std::vector<std::string> refsFor_;  // the repositories whose branches were last asked for
};

}  // namespace tolvan::ui
