/*
 * Keeps the tab bar, the window title and one pane in step with the tab id stored in Prefs. A
 * click on a tab only writes the id; the change signal from Prefs then runs showStoredTab, which
 * swaps the pane. Another window that writes the key takes the same path, so there is a single
 * place where panes change. current_ is the id now on show and tells a real change from a repeat.
 */
#include "TolvanUI/views/settings/SettingsWindow.h"

#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/sheets/EscapeCloses.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/settings/SettingsForm.h"
#include "TolvanUI/views/shell/WindowPlacement.h"

namespace tolvan::ui {
namespace {

// Ten tabs share 720 pixels: each asks only for its text and a little
// padding, and the bar spreads the rest, so none hides behind scroll arrows.
class CompactTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        // A title 40 pixels wide gives a tab of 66. Ten tabs spend 260 of the 720 pixels on
        // padding, which leaves 460 for the titles.
        size.setWidth(fontMetrics().horizontalAdvance(tabText(index)) + 26);
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

}  // namespace

SettingsWindow::SettingsWindow(Prefs& prefs, std::vector<SettingsTab> tabs, PaneFactory panes, QWidget* parent)
    : QWidget(parent, Qt::Window), prefs_(prefs), tabs_(std::move(tabs)), panes_(std::move(panes)) {
    setFixedSize(kSize);
    EscapeCloses::install(this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 4, 0, 0);
    layout_->setSpacing(0);
    tabBar_ = new CompactTabBar;
    tabBar_->setObjectName(QStringLiteral("settingsTabs"));
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(true);
    tabBar_->setDocumentMode(true);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideNone);
    QFont tabFont = tabBar_->font();
    tabFont.setPixelSize(11);
    tabBar_->setFont(tabFont);
    for (const SettingsTab& tab : tabs_) tabBar_->addTab(tab.title);
    layout_->addWidget(tabBar_);
    // Connected after the addTab calls, because adding the first tab already makes it current and
    // would otherwise overwrite the stored id.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        // The user picked a tab: it is remembered for the next opening.
        if (index >= 0 && index < static_cast<int>(tabs_.size()) && tabs_[index].id != current_)
            prefs_.setString(QString::fromLatin1(SettingsTabs::kTabKey), tabs_[index].id);
    });
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsTabs::kTabKey)) showStoredTab();
    });
    showStoredTab();
}

void SettingsWindow::present(const QWidget* asker) {
    showStoredTab();
    WindowPlacement::present(this, asker);
}

void SettingsWindow::showStoredTab() {
    const QString stored = prefs_.stringValue(QString::fromLatin1(SettingsTabs::kTabKey), QString());
    const QString current = SettingsTabs::current(tabs_, stored);
    setWindowTitle(SettingsTabs::windowTitle(tabs_, current));
    // The same id with a living pane needs no work, so presenting the window again keeps the pane
    // and what was typed in it.
    if (current == current_ && pane_) return;
    current_ = current;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].id != current) continue;
        // Moving the bar from code must not look like a pick by the user, so its signals are
        // blocked for this call.
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(static_cast<int>(i));
    }
    QWidget* next = panes_ ? panes_(current) : nullptr;
    if (!next) next = placeholderPane(SettingsTabs::windowTitle(tabs_, current));
    next->setObjectName(QStringLiteral("pane:") + current);
    if (pane_) {
        // The layout hands back the old pane's item, which is ours to delete.
        delete layout_->replaceWidget(pane_, next);
        // Deleted from the event loop, since the change may have started in a signal of one of the
        // old pane's own widgets.
        pane_->deleteLater();
    } else {
        layout_->addWidget(next, 1);
    }
    pane_ = next;
}

QWidget* SettingsWindow::placeholderPane(const QString& title) const {
    auto* form = new SettingsForm;
    SettingsForm::Section* section = form->addSection(title);
    section->addWide(HostPalette::label(QStringLiteral("These settings are not in this version of Tolvanbox yet."), 13,
                                        HostPalette::Tone::Secondary, true, QFont::Normal));
    form->finish();
    return form;
}

}  // namespace tolvan::ui
