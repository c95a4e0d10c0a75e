#include "TolvanUI/views/shell/RootView.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/FirstLoads.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/window/InfoBannerTimer.h"
#include "TolvanUI/models/window/WindowLayout.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/banners/BannerColumn.h"
#include "TolvanUI/views/banners/ErrorBannerView.h"
#include "TolvanUI/views/git/GitActionsMenuView.h"
#include "TolvanUI/views/projects/AddFolderQuestionAlert.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/SidebarSplit.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "TolvanUI/views/sync/SyncConflictBar.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "TolvanUI/views/window/StatusBar.h"
#include "TolvanUI/views/window/StripFront.h"
#include "TolvanUI/views/window/WindowButtons.h"

namespace tolvan::ui {
namespace {

// A column background in the window colour of the current look.
class CanvasPane : public QWidget {
public:
    explicit CanvasPane(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::color(PaletteRole::Canvas, this));
    }
};

// Stands in a column until its owner gives the real view.
QWidget* columnPlaceholder(const QString& name) {
    auto* pane = new CanvasPane;
    pane->setObjectName(name);
    return pane;
}

}  // namespace

RootView::RootView(AppModel& model, WindowPanels& panels, Services services, QWidget* parent)
    : QWidget(parent), model_(&model), panels_(&panels), services_(std::move(services)) {
    setObjectName(QStringLiteral("rootView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    workspaceColumn_ = new CanvasPane;
    workspaceColumn_->setObjectName(QStringLiteral("workspaceColumn"));
    auto* workspaceRows = new QVBoxLayout(workspaceColumn_);
    workspaceRows->setContentsMargins(0, 0, 0, 0);
    workspaceRows->setSpacing(0);
    workspaceRows->addWidget(new SyncConflictBar(model.sync(), workspaceColumn_));
    workspaceView_ = columnPlaceholder(QStringLiteral("workspaceView"));
    workspaceRows->addWidget(workspaceView_, 1);

    split_ = new SidebarSplit(panels, services_.prefs, columnPlaceholder(QStringLiteral("sidebarView")),
                              workspaceColumn_, this);
    column->addWidget(split_, 1);
    status_ = new StatusBar(WindowAreas::shell(model), panels, this);
    // The branch piece's menu offers the window's Git actions.
    status_->setGitMenu([model = model_, status = status_](QMenu& menu, const std::string& checkout) {
        if (model) GitActionsMenuView::fill(menu, WindowAreas::git(*model), checkout, status);
    });
    column->addWidget(status_);

    overlayHost_ = this;
    panelLayer_ = new FloatingPanelLayer(panels, overlayHost_);
    banners_ = new BannerColumn(WindowAreas::shell(model), services_.system, overlayHost_);
    connect(banners_, &BannerColumn::relayoutWanted, this, &RootView::placeBanners, Qt::QueuedConnection);
    overlayHost_->installEventFilter(this);
    bannerTimer_ = new InfoBannerTimer(model.banners(), services_.clock, this);
    // Connected after the panel layer's own relayout, so banners stay on top.
    connect(&panels, &WindowPanels::panelsChanged, this, &RootView::placeBanners);

    // A change of the active card closes the status bar's database popover.
    GitReads* git = &WindowAreas::git(model).git;
    connect(&model.workspace(), &Workspace::activeIdChanged, git, [git] { git->setStatusDBOpen(false); });
    // Opening a connection in the sidebar shows the sidebar first.
    connect(&model.commands(), &AppCommands::sidebarWanted, &panels, [p = &panels] { p->setSidebarHidden(false); });
    // So does a request posted to the sidebar.
    connect(&model.sidebar(), &SidebarState::showWanted, &panels, [p = &panels] { p->setSidebarHidden(false); });
    placeBanners();
}

RootView::~RootView() { firstLoads_.cancel(); }

void RootView::attach(ProjectWindow& window) {
    QHBoxLayout* strip = window.stripLayout();
    front_ = new StripFront(WindowAreas::shell(*model_), *panels_, window.strip());
    front_->setProjectPicker(
        new ProjectPicker(WindowAreas::sidebar(*model_), services_.prefs, services_.system, services_.actions, front_));
    strip->insertWidget(0, front_);
    buttons_ = new WindowButtons(
        WindowAreas::shell(*model_), *panels_,
        [self = QPointer<RootView>(this)] { return self ? self->currentConnectionName() : std::nullopt; },
        [self = QPointer<RootView>(this)](CardKind kind) {
            if (self && self->addCard_) self->addCard_(kind);
        },
        window.strip());
    // After the stretch that follows the left group, before any accessory.
    strip->insertWidget(2, buttons_);
    window.setBody(this);

    // The window's own add-folder question (one asked from Settings shows there).
    addFolderAlert_ = new AddFolderQuestionAlert(model_->folderAdding(), AddOrigin::Window, &window);

    // The panels and banners lie over the whole window content, strip included.
    QWidget* content = window.centralWidget();
    overlayHost_->removeEventFilter(this);
    overlayHost_ = content;
    panelLayer_->setParent(content);
    banners_->setParent(content);
    content->installEventFilter(this);
    content->installEventFilter(panelLayer_);
    // The strip always stands in the content here; the frame state still
    // follows full screen for the views that read it.
    window_ = &window;
    window.installEventFilter(this);
    panels_->setFullScreen(window.isFullScreen());
    panelLayer_->relayout();
    banners_->show();
    placeBanners();
}

void RootView::setSidebarView(QWidget* sidebar) { split_->setSidebar(sidebar); }

void RootView::setWorkspaceView(QWidget* workspace) {
    auto* rows = static_cast<QVBoxLayout*>(workspaceColumn_->layout());
    // The layout hands back the old widget's item, which is ours to delete.
    delete rows->replaceWidget(workspaceView_, workspace);
    delete workspaceView_;
    workspaceView_ = workspace;
}

void RootView::startFirstLoads() {
    if (firstLoads_.isValid() || !model_) return;
    QPointer<AppModel> model(model_);
    ClientCalls calls = services_.calls;
    QPointer<RootView> self(this);
    firstLoads_ = TaskHandle<>::start(
        [self, model, calls](CancelToken token) { return runFirstLoads(self, model, calls, token); });
}

void RootView::cancelFirstLoads() { firstLoads_.cancel(); }

QCoro::Task<> RootView::runFirstLoads(QPointer<RootView> view, QPointer<AppModel> model, ClientCalls calls,
                                      CancelToken token) {
    co_await FirstLoads::run(model, calls, token);
    if (view && !token.isCancelled()) Q_EMIT view->firstLoadsEnded();
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startFirstLoads();
    placeBanners();
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && panels_)
        panels_->setFullScreen(window_->isFullScreen());
    if (watched == overlayHost_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeBanners();
    return QWidget::eventFilter(watched, event);
}

void RootView::placeBanners() {
    if (!banners_ || !overlayHost_) return;
    banners_->setAvailableWidth(overlayHost_->width());
    banners_->adjustSize();
    const QSize size = banners_->sizeHint();
    int top = overlayHost_->height() - WindowLayoutPlan::kBannerBottom - size.height();
    QWidget* error = banners_->errorView();
    // A banner that goes from below the error banner would pull it down under
    // the pointer on its way to ×; the error banner keeps its top instead, and
    // moves up only when the column would pass the window's bottom margin.
    if (error && error == placedError_ && overlayHost_->height() == placedHostHeight_)
        top = std::min(top, placedErrorTop_ - error->y());
    placedError_ = error;
    placedErrorTop_ = top + (error ? error->y() : 0);
    placedHostHeight_ = overlayHost_->height();
    banners_->setGeometry((overlayHost_->width() - size.width()) / 2, top, size.width(), size.height());
    banners_->setVisible(!banners_->isEmpty());
    banners_->raise();
}

std::optional<QString> RootView::currentConnectionName() const {
    if (!model_) return std::nullopt;
    const std::optional<std::string> id = model_->commands().currentConnectionId();
    if (!id) return std::nullopt;
    for (const DBConnection& connection : model_->projectList().allConnections())
        if (connection.id == *id) return QString::fromStdString(connection.name);
    return std::nullopt;
}

}  // namespace tolvan::ui
