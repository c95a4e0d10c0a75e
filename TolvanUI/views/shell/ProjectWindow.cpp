#include "TolvanUI/views/shell/ProjectWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace tolvan::ui {

ProjectWindow::ProjectWindow(MenuBarBuilder::MenuSource menus, MenuBarBuilder::Dispatch dispatch, QWidget* parent)
    : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    setWindowTitle(QStringLiteral("Tolvanbox"));
    MenuBarBuilder::install(menuBar(), std::move(menus), std::move(dispatch));

    auto* content = new QWidget(this);
    contentLayout_ = new QVBoxLayout(content);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);

    strip_ = new QWidget(content);
    strip_->setObjectName(QStringLiteral("windowStrip"));
    strip_->setFixedHeight(kStripHeight);
    stripLayout_ = new QHBoxLayout(strip_);
    stripLayout_->setContentsMargins(8, 0, 8, 0);
    stripLayout_->setSpacing(6);
    stripLayout_->addStretch(1);
    contentLayout_->addWidget(strip_);

    auto* placeholder = new QLabel(content);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setObjectName(QStringLiteral("windowBody"));
    contentLayout_->addWidget(placeholder, 1);
    body_ = placeholder;

    setCentralWidget(content);
}

void ProjectWindow::setBody(QWidget* body) {
    // The layout hands back the old widget's item, which is ours to delete.
    delete contentLayout_->replaceWidget(body_, body);
    delete body_;
    body_ = body;
}

void ProjectWindow::closeWithoutGuard() {
    closeApproved_ = true;
    close();
}

void ProjectWindow::closeEvent(QCloseEvent* event) {
    if (closeApproved_ || !closeGuard_) {
        Q_EMIT closing();
        event->accept();
        return;
    }
    // Ask the guard without blocking the event loop; the window closes again
    // from runCloseGuard once it agrees. A second request meanwhile waits for
    // the first answer.
    event->ignore();
    if (guardRunning_) return;
    guardRunning_ = true;
    runCloseGuard();
}

QCoro::Task<> ProjectWindow::runCloseGuard() {
    QPointer<ProjectWindow> self(this);
    const CloseGuard guard = closeGuard_;
    bool agreed = false;
    try {
        agreed = co_await guard();
    } catch (const std::exception&) {
        agreed = false;  // a guard that fails keeps the window and its state
    }
    if (!self) co_return;
    guardRunning_ = false;
    if (agreed) closeWithoutGuard();
}

}  // namespace tolvan::ui
