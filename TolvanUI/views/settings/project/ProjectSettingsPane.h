#pragma once
// The Settings window's Projects tab: the project of a project window that
// "settings.project" names, else the window's own project, shown as its
// pane; "No Window" without a window or a project to show. The window's
// model is the one given when the tab was built. GUI thread only.

#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/SettingsAreas.h"

class QVBoxLayout;

namespace tolvan::ui {

class Prefs;
class ProjectScope;
class ProjectPaneView;
class SystemActions;

class ProjectSettingsPane : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kProjectKey = "settings.project";
    static constexpr const char* kNoWindowTitle = "No Window";
    static constexpr const char* kNoWindowText = "Open a project window. Its projects are listed through it.";

    ProjectSettingsPane(std::optional<SettingsAreas> areas, Prefs& prefs, SystemActions* actions,
                        QWidget* parent = nullptr);
    ~ProjectSettingsPane() override;

    // The pane shown; null while "No Window" shows.
    ProjectPaneView* paneView() const { return view_; }
    // The project the tab shows: the stored one, else the window's.
    std::optional<std::string> shownProject() const;

private:
    void choose(std::string id);
    void refresh();

    std::optional<SettingsAreas> areas_;
    QPointer<const ProjectScope> projects_;  // gone with the window
    Prefs& prefs_;
    SystemActions* actions_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    ProjectPaneView* view_ = nullptr;
    std::optional<std::string> shown_;
};

}  // namespace tolvan::ui
