#include "TolvanUI/views/shell/ProjectWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/views/deck/ActiveCard.h"

namespace tolvan::ui {

ProjectWindow::ProjectWindow(MenuSource menus, Dispatch dispatch, QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A small screen, or a large scale (QT_SCALE_FACTOR=2 halves the area
    // in the window's pixels), still shows the whole window.
    const QScreen* shown = screen();
    const QRect available = shown ? shown->availableGeometry() : QRect();
    const QSize size = openingSize(available);
    setMinimumSize(kMinimumSize.boundedTo(size));
    resize(size);
    if (!available.isEmpty() && size != kDefaultSize) {
        QRect placed(QPoint(0, 0), size);
        placed.moveCenter(available.center());
        move(placed.topLeft());
    }
    setWindowTitle(QStringLiteral("Tolvanbox"));
    // The menu bar is this window's own: its commands act here, whichever
    // window the desktop's focus is in by the time the queued command runs
    // (an open menu holds the focus itself).
    QPointer<ProjectWindow> self(this);
    auto source = [self, menus = std::move(menus)]() -> std::vector<MenuData> {
        if (!self) return {};
        self->noteMenuCard();
        return menus(*self);
    };
    auto send = [self, dispatch = std::move(dispatch)](const QString& commandId) {
        if (!self) return;
        self->restoreMenuCard();
        dispatch(*self, commandId);
    };
    MenuBarBuilder::install(menuBar(), std::move(source), std::move(send));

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

QSize ProjectWindow::openingSize(const QRect& available) {
    if (available.isEmpty()) return kDefaultSize;
    // A title bar and borders: what a window manager commonly adds outside
    // the window's own size.
    constexpr QSize kFrame{16, 48};
    const QSize room = (available.size() - kFrame).expandedTo(QSize(1, 1));
    return kDefaultSize.boundedTo(room);
}

void ProjectWindow::setBody(QWidget* body) {
    // The layout hands back the old widget's item, which is ours to delete.
    delete contentLayout_->replaceWidget(body_, body);
    delete body_;
    body_ = body;
}

void ProjectWindow::keepGeometryIn(Prefs& prefs, bool restore) {
    const QString key = QString::fromLatin1(kGeometryKey);
    // A geometry Qt cannot read (another version's, a hand edit) leaves the
    // default size.
    if (restore)
        if (const std::optional<QByteArray> saved = prefs.bytesValue(key)) restoreGeometry(*saved);
    QPointer<Prefs> store(&prefs);
    connect(this, &ProjectWindow::closing, this, [this, store, key] {
        if (store) store->setBytes(key, saveGeometry());
    });
}

void ProjectWindow::noteMenuCard() {
    const ActiveCardHost* host = ActiveCard::instance().hostFor(this);
    menuCard_ = host ? host->activeId() : std::nullopt;
}

void ProjectWindow::restoreMenuCard() {
    ActiveCardHost* host = ActiveCard::instance().hostFor(this);
    // A card closed meanwhile stays closed: the host ignores ids it lacks.
    if (host && menuCard_ && host->activeId() != menuCard_) host->setActive(*menuCard_);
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
