/*
 * Picks the project this tab shows and swaps the tab's single content widget to match. A change of
 * the window's project list, a change of its current project and a choice in the picker all end in
 * refresh(), which compares the project to show with shown_ and rebuilds only when they differ.
 * The content is either a ProjectPaneView with a model made for that project or a "No Window"
 * page; content_ points to whichever is up, view_ only to the former.
 */
#include "TolvanUI/views/settings/project/ProjectSettingsPane.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/settings/project/ProjectPaneView.h"

namespace tolvan::ui {

ProjectSettingsPane::ProjectSettingsPane(std::optional<SettingsAreas> areas, Prefs& prefs, SystemActions* actions,
                                         QWidget* parent)
    : QWidget(parent),
      areas_(std::move(areas)),
      projects_(areas_ ? &areas_->scope : nullptr),
      prefs_(prefs),
      actions_(actions) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (projects_) {
        connect(projects_, &ProjectScope::projectsChanged, this, &ProjectSettingsPane::refresh);
        // A first load lists the projects before it picks the window's one.
        connect(projects_, &ProjectScope::projectIdChanged, this, &ProjectSettingsPane::refresh);
    }
    refresh();
}

ProjectSettingsPane::~ProjectSettingsPane() {
    // The pane stores what it still waits to store while this tab can take
    // the list's change.
    if (projects_) disconnect(projects_, nullptr, this, nullptr);
    delete content_;
}

std::optional<std::string> ProjectSettingsPane::shownProject() const {
    if (!projects_) return std::nullopt;
    const auto has = [this](const std::string& id) {
        return std::any_of(projects_->projects().begin(), projects_->projects().end(),
                           [&](const Project& p) { return p.id == id; });
    };
    const std::string stored = prefs_.stringValue(QString::fromLatin1(kProjectKey), QString()).toStdString();
    // A stored id that is not listed is passed over but stays in the preferences. With projects a
    // and b, the window on a and b stored, the tab shows b; once b leaves the list it shows a, and
    // b again if it returns.
    if (!stored.empty() && has(stored)) return stored;
    if (projects_->projectId() && has(*projects_->projectId())) return projects_->projectId();
    return std::nullopt;
}

void ProjectSettingsPane::choose(std::string id) {
    // Stored before the refresh is queued, since refresh() learns of the choice only by reading
    // the preference back.
    prefs_.setString(QString::fromLatin1(kProjectKey), QString::fromStdString(id));
    // The picker that asked belongs to the pane that goes: not now.
    QMetaObject::invokeMethod(this, &ProjectSettingsPane::refresh, Qt::QueuedConnection);
}

void ProjectSettingsPane::refresh() {
    const std::optional<std::string> wanted = shownProject();
    // Without content_ in the test, the first call for a tab with no project would return here, as
    // both values are empty, and leave the tab blank.
    if (content_ && wanted == shown_) return;
    // Set before the old pane is deleted: if its storing makes the project list signal a change,
    // the nested refresh() finds the same project in shown_ and returns, as long as the project to
    // show has not changed too.
    shown_ = wanted;
    if (content_) {
        layout_->removeWidget(content_);
        delete content_;  // a pane going stores what it still waits to store
        content_ = nullptr;
        view_ = nullptr;
    }
    if (!wanted) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("noWindow"));
        auto* column = new QVBoxLayout(empty);
        column->addStretch(1);
        QLabel* title = HostPalette::label(QString::fromLatin1(kNoWindowTitle), 17, HostPalette::Tone::Primary, false,
                                           QFont::DemiBold);
        title->setAlignment(Qt::AlignHCenter);
        QLabel* text = HostPalette::label(QString::fromLatin1(kNoWindowText), 13, HostPalette::Tone::Secondary, true,
                                          QFont::Normal);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        column->addWidget(text);
        column->addStretch(2);
        content_ = empty;
    } else {
        const Project& project = *std::find_if(projects_->projects().begin(), projects_->projects().end(),
                                               [&](const Project& p) { return p.id == *wanted; });
        QPointer<ProjectSettingsPane> self(this);
        const SettingsAreas& window = *areas_;
        const ProjectPaneModel::Areas areas{window.projects, window.git,     window.gitSteps, window.tree,
                                            window.schemas,  window.compose, window.clock};
        view_ = new ProjectPaneView(window, std::make_unique<ProjectPaneModel>(areas, project), actions_,
                                    [self](std::string id) {
                                        if (self) self->choose(std::move(id));
                                    });
        content_ = view_;
    }
    layout_->addWidget(content_);
}

}  // namespace tolvan::ui
