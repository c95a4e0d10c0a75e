/*
 * Builds one scrolling column and keeps its stack on the tab that the SidebarFrame names. The
 * sections are made once, in the constructor, in the order of SidebarTabs::kAll; later changes of
 * tab, scope or compose state only move between them through showSection(). A removal pending in
 * the frame opens an alert in presentRemoval(), and the answer goes back to the frame with the
 * connection's id. Polling runs only if the setup brings a clock.
 */
#include "TolvanUI/views/sidebar/Sidebar.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/WindowChoices.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/sidebar/SidebarPolling.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/FilesSectionView.h"
#include "TolvanUI/views/sidebar/SidebarTabBar.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// The empty section set makes Files use the built-in view and leaves the tabs other than Db and
// Files blank. With no value in `only` the tab bar and every tab are still built; only the saved
// workspaces are missing.
Sidebar::Sidebar(const SidebarAreas& areas, SystemActions& system, ConnectionFiles* files,
                 std::optional<SidebarTab> only, QWidget* parent)
    : Sidebar(areas, system, Setup{files, only, {}, nullptr}, parent) {}

Sidebar::Sidebar(const SidebarAreas& areas, SystemActions& system, Setup setup, QWidget* parent)
    : QWidget(parent), frame_(new SidebarFrame(areas.frame, system, setup.files, setup.only, this)) {
    setObjectName(QStringLiteral("sidebarView"));
    // One scroll view for the whole column: a long list of saved workspaces
    // pushes the tab bar and the section down instead of squeezing them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sidebarScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width and grows to its own height, so only vertical
    // scrolling is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("sidebarColumn"));
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 6, 0, 12);
    column->setSpacing(0);
    const SidebarSections& make = setup.sections;
    if (!setup.only) {
        if (make.workspaces) {
            workspaces_ = make.workspaces(*frame_, content);
            column->addWidget(workspaces_);
        }
        tabBar_ = new SidebarTabBar(areas, content);
        column->addWidget(tabBar_);
    }
    stack_ = new QStackedWidget(content);
    // The stretch gives spare height to the stack, so the workspaces and the tab bar stay together
    // at the top.
    column->addWidget(stack_, 1);
    for (const SidebarTab tab : SidebarTabs::kAll) {
        // A skipped tab gets no entry in sections_, so section() returns null for it and
        // showSection() leaves the stack alone.
        if (setup.only && *setup.only != tab) continue;
        QWidget* section = nullptr;
        if (tab == SidebarTab::Db) {
            connections_ = new ConnectionsSectionView(*frame_, stack_);
            section = connections_;
        } else if (tab == SidebarTab::Files && !make.files) {
            // The sidebar's own, as the frame holds the section's model.
            files_ = new FilesSectionView(*frame_, areas.languages, stack_);
            section = files_;
        } else {
            // Db, and Files without a maker, were handled above. A Files maker from the setup
            // lands here, and then files_ stays null and so does filesView().
            const SidebarSections::Make& maker = tab == SidebarTab::Git     ? make.repos
                                                 : tab == SidebarTab::Files ? make.files
                                                                            : make.compose;
            if (maker) section = maker(*frame_, stack_);
            // A sidebar made without a tab's section (one showing a single
            // tab, a test) keeps the tab's place empty.
            if (!section) section = new QWidget(stack_);
        }
        sections_[tab] = section;
        stack_->addWidget(section);
    }
    // The slot takes no arguments and asks the frame for the tab each time, so a signal that
    // leaves the tab as it was does no harm.
    connect(&areas.preferences, &WindowChoices::sidebarTabChanged, this, &Sidebar::showSection);
    connect(&areas.sidebar, &SidebarControls::composeChanged, this, &Sidebar::showSection);
    connect(&areas.scope, &ProjectScope::scopeChanged, this, &Sidebar::showSection);
    connect(frame_, &SidebarFrame::removingChanged, this, &Sidebar::presentRemoval);
    // The poller is given the application's state at the start and each change after that. Without
    // a QGuiApplication it starts inactive and no state change is connected.
    if (setup.clock) {
        const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const bool active = app && QGuiApplication::applicationState() == Qt::ApplicationActive;
        polling_ =
            new SidebarPolling({areas.scope, areas.git, areas.sidebar, areas.workspace}, *setup.clock, active, this);
        if (app)
            connect(app, &QGuiApplication::applicationStateChanged, polling_,
                    [polling = polling_](Qt::ApplicationState state) {
                        polling->setApplicationActive(state == Qt::ApplicationActive);
                    });
    }
    // The signals above report later changes only, so the first tab is chosen here.
    showSection();
}

QWidget* Sidebar::section(SidebarTab tab) const {
    const auto it = sections_.find(tab);
    return it == sections_.end() ? nullptr : it->second;
}

QWidget* Sidebar::shownSection() const { return stack_->currentWidget(); }

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(PaletteRole::Sidebar, this));
}

// The stack asks for the largest hint among its pages, and an Ignored policy takes a page out of
// that. With sections of 300 and 900 px, showing the first asks for 300, not 900.
void Sidebar::showSection() {
    QWidget* shown = section(frame_->shownTab());
    if (!shown) return;
    // The column is as tall as the shown section alone; hidden sections ask
    // for no room.
    for (const auto& [tab, widget] : sections_) {
        const auto vertical = widget == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), vertical);
    }
    stack_->setCurrentWidget(shown);
    stack_->updateGeometry();
}

void Sidebar::presentRemoval() {
    const std::optional<DBConnection>& removing = frame_->removing();
    if (!removing) {
        // An answered dialog is already hidden if its answer makes the frame clear the removal, so
        // the visibility check keeps it from being closed a second time.
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // A question for another connection replaces the open one unanswered.
    if (alert_) {
        // The handler is taken off first: close() can emit finished, which would report the old
        // question as declined.
        alert_->disconnect(this);
        alert_->close();
    }
    const QString title = SidebarFrame::removalTitle(removing);
    const auto made = ConnectionRemovalAlert::make(this, title, frame_->removalNote(*removing));
    alert_ = made.alert;
    QPushButton* remove = made.remove;
    QPointer<SidebarFrame> frame(frame_);
    QPointer<QMessageBox> alert(alert_);
    // The id is copied because `removing` refers to the frame's own optional, which may hold
    // another connection, or none, by the time the user answers.
    const std::string presented = removing->id;
    connect(alert_, &QDialog::finished, this, [frame, alert, remove, presented] {
        if (!frame) return;
        // Anything but the remove button, closing the dialog included, counts as no.
        const bool removed = alert && alert->clickedButton() == remove;
        frame->answerRemoval(presented, removed);
    });
    // open() returns at once; the answer arrives through finished.
    alert_->open();
}

}  // namespace tolvan::ui
