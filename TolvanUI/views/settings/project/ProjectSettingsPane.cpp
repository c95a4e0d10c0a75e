#include "TolvanUI/views/settings/project/ProjectSettingsPane.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/settings/project/ProjectPaneView.h"

namespace tolvan::ui {

ProjectSettingsPane::ProjectSettingsPane(AppModel* model, Prefs& prefs, SystemActions* actions, QWidget* parent)
    : QWidget(parent), model_(model), prefs_(prefs), actions_(actions) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (model_) {
        connect(&model_->projectList(), &ProjectList::projectsChanged, this, &ProjectSettingsPane::refresh);
        // A first load lists the projects before it picks the window's one.
        connect(&model_->projectList(), &ProjectList::projectIdChanged, this, &ProjectSettingsPane::refresh);
    }
    refresh();
}

ProjectSettingsPane::~ProjectSettingsPane() {
    // The pane stores what it still waits to store while this tab can take
    // the list's change.
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
        disconnect(&model_->projectList(), nullptr, this, nullptr);
    }
    delete content_;
}

std::optional<std::string> ProjectSettingsPane::shownProject() const {
    if (!model_) return std::nullopt;
    const auto has = [this](const std::string& id) {
        return std::any_of(model_->projectList().projects().begin(), model_->projectList().projects().end(),
                           [&](const Project& p) { return p.id == id; });
    };
    const std::string stored = prefs_.stringValue(QString::fromLatin1(kProjectKey), QString()).toStdString();
    if (!stored.empty() && has(stored)) return stored;
    if (model_->projectList().projectId() && has(*model_->projectList().projectId())) return model_->projectList().projectId();
    return std::nullopt;
}

void ProjectSettingsPane::choose(std::string id) {
    prefs_.setString(QString::fromLatin1(kProjectKey), QString::fromStdString(id));
    // The picker that asked belongs to the pane that goes: not now.
    QMetaObject::invokeMethod(this, &ProjectSettingsPane::refresh, Qt::QueuedConnection);
}

void ProjectSettingsPane::refresh() {
    const std::optional<std::string> wanted = shownProject();
    if (content_ && wanted == shown_) return;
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
        QLabel* text =
            HostPalette::label(QString::fromLatin1(kNoWindowText), 13, HostPalette::Tone::Secondary, true, QFont::Normal);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        column->addWidget(text);
        column->addStretch(2);
        content_ = empty;
    } else {
        const Project& project = *std::find_if(model_->projectList().projects().begin(), model_->projectList().projects().end(),
                                               [&](const Project& p) { return p.id == *wanted; });
        QPointer<ProjectSettingsPane> self(this);
        const ProjectPaneModel::Areas areas{
            model_->projectList(),       model_->git(),     model_->gitSteps(), model_->fileTree(),
            model_->connectionSchemas(), model_->compose(), model_->clock()};
        view_ = new ProjectPaneView(*model_, std::make_unique<ProjectPaneModel>(areas, project), actions_,
                                    [self](std::string id) {
                                        if (self) self->choose(std::move(id));
                                    });
        content_ = view_;
    }
    layout_->addWidget(content_);
}

}  // namespace tolvan::ui
