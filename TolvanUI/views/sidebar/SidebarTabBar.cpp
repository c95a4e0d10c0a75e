/*
 * Turns the offered tabs into the segments of a PartSwitcher. Changes of tab, repository status,
 * scope or compose state call rebuild(false), which replaces the switcher only when the options
 * differ and otherwise just corrects its selection. A pick is written to the preferences alone,
 * and their change signal leads back to rebuild().
 */
#include "TolvanUI/views/sidebar/SidebarTabBar.h"

#include <QEvent>
#include <QVBoxLayout>

#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/WindowChoices.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

SidebarTabBar::SidebarTabBar(const SidebarAreas& areas, QWidget* parent)
    : QWidget(parent),
      tabs_{areas.sidebar, areas.scope, areas.git, areas.preferences},
      preferences_(&areas.preferences) {
    setObjectName(QStringLiteral("sidebarTabBar"));
    auto* column = new QVBoxLayout(this);
    // The sidebar's own 8 px on each side, then the bar's 4.
    column->setContentsMargins(12, 12, 12, 6);
    column->setSpacing(0);
    const auto again = [this] { rebuild(false); };
    connect(&areas.preferences, &WindowChoices::sidebarTabChanged, this, again);
    connect(&areas.git, &GitReads::repoStatusChanged, this, again);
    connect(&areas.scope, &ProjectScope::scopeChanged, this, again);
    connect(&areas.sidebar, &SidebarControls::composeChanged, this, again);
    rebuild(true);
}

void SidebarTabBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The segments' colours follow the theme.
    if (event->type() == QEvent::PaletteChange) rebuild(true);
}

void SidebarTabBar::rebuild(bool force) {
    // Once the preferences are gone the options are not read again, and the switcher on screen
    // stays as it is.
    if (!preferences_) return;
    const SidebarTabs::Areas& tabs = tabs_;
    std::vector<SidebarTabs::Option> options = SidebarTabs::options(tabs);
    const QVariant shown = static_cast<int>(SidebarTabs::shown(tabs));
    // Colours are fixed in the segments when they are built, so equal options say nothing about a
    // theme change; changeEvent() therefore forces the rebuild.
    if (!force && switcher_ && options == options_) {
        if (switcher_->selection() != shown) switcher_->setSelection(shown);
        return;
    }
    options_ = std::move(options);
    std::vector<PartSwitcher::Option> segments;
    for (const SidebarTabs::Option& o : options_) {
        PartSwitcher::Option segment;
        // The tab travels as an int here, in the selection and in picked(), where it is cast back.
        segment.value = static_cast<int>(o.tab);
        segment.title = o.title;
        segment.count = o.count;
        segment.help = o.help;
        segment.color = Palette::color(o.role, this);
        segments.push_back(std::move(segment));
    }
    auto* next = new PartSwitcher(std::move(segments), true, this);
    next->setSelection(shown);
    // Connected after the first selection is set, so that setting it cannot write to the
    // preferences.
    connect(next, &PartSwitcher::picked, this, [preferences = preferences_](const QVariant& value) {
        if (preferences) preferences->setSidebarTab(static_cast<SidebarTab>(value.toInt()));
    });
    if (switcher_) {
        // The layout hands back the old switcher's item, which is ours to delete.
        delete layout()->replaceWidget(switcher_, next);
        // The old switcher may be in the middle of emitting picked(), which can lead here, so it
        // is deleted later and only hidden at once.
        switcher_->deleteLater();
        switcher_->hide();
    } else {
        layout()->addWidget(next);
    }
    switcher_ = next;
}

}  // namespace tolvan::ui
