#include "TolvanUI/views/sidebar/Sidebar.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/FilesSectionView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

Sidebar::Sidebar(AppModel& model, SystemActions& system, ConnectionFiles* files, std::optional<SidebarTab> only,
                 QWidget* parent)
    : QWidget(parent), model_(&model), frame_(new SidebarFrame(model, system, files, only, this)) {
    setObjectName(QStringLiteral("sidebarView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    connections_ = new ConnectionsSectionView(*frame_, this);
    column->addWidget(connections_, 1);
    files_ = new FilesSectionView(*frame_, this);
    column->addWidget(files_, 1);
    connect(&model, &AppModel::sidebarTabChanged, this, &Sidebar::showSection);
    connect(frame_, &SidebarFrame::removingChanged, this, &Sidebar::presentRemoval);
    showSection();
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(PaletteRole::Sidebar, this));
}

void Sidebar::showSection() {
    connections_->setVisible(frame_->shownTab() == SidebarTab::Db);
    files_->setVisible(frame_->shownTab() == SidebarTab::Files);
}

void Sidebar::presentRemoval() {
    const std::optional<DBConnection>& removing = frame_->removing();
    if (!removing) {
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // A question for another connection replaces the open one unanswered.
    if (alert_) {
        alert_->disconnect(this);
        alert_->close();
    }
    const QString title = SidebarFrame::removalTitle(removing);
    const auto made = ConnectionRemovalAlert::make(this, title, frame_->removalNote(*removing));
    alert_ = made.alert;
    QPushButton* remove = made.remove;
    QPointer<SidebarFrame> frame(frame_);
    QPointer<QMessageBox> alert(alert_);
    const std::string presented = removing->id;
    connect(alert_, &QDialog::finished, this, [frame, alert, remove, presented] {
        if (!frame) return;
        const bool removed = alert && alert->clickedButton() == remove;
        frame->answerRemoval(presented, removed);
    });
    alert_->open();
}

}  // namespace tolvan::ui
