/*
 * Builds a row of search, add-card, stack/focus and rail buttons whose clicks change the window's
 * models. The look of the buttons is never set by a click handler directly: refresh reads focus
 * mode, card count and rail state from the models and applies them. It runs at the end of
 * construction, on the models' change signals, and after each click on a stack or focus segment.
 */
#include "TolvanUI/views/window/WindowButtons.h"

#include <QHBoxLayout>

#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/WindowChoices.h"
#include "TolvanUI/models/window/StripTexts.h"
#include "TolvanUI/views/theme/IconButton.h"

namespace tolvan::ui {

WindowButtons::WindowButtons(const ShellAreas& areas, FramePanels& panels, AddCardMenu::ConnectionName connectionName,
                             AddCardMenu::Handler addCard, QWidget* parent)
    : QWidget(parent), workspace_(&areas.workspace), preferences_(&areas.preferences), panels_(&panels) {
    setObjectName(QStringLiteral("windowButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    search_ = new IconButton(QStringLiteral("magnifyingglass"), StripTexts::searchHelp(), this);
    search_->setObjectName(QStringLiteral("searchButton"));
    connect(search_, &QAbstractButton::clicked, this, [this] {
        if (panels_) panels_->openPalette(QString());
    });
    row->addWidget(search_);

    addCard_ = new AddCardMenu(panels, std::move(connectionName), std::move(addCard), this);
    row->addWidget(addCard_);

    // The stack/focus switcher: two segments, the one matching the focus mode checked.
    auto* switcher = new QWidget(this);
    switcher->setObjectName(QStringLiteral("stackFocusSwitcher"));
    auto* segments = new QHBoxLayout(switcher);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    stack_ = new IconButton(QStringLiteral("rectangle.stack"), StripTexts::stackHelp(), switcher);
    focus_ = new IconButton(QStringLiteral("rectangle.inset.filled"), StripTexts::focusHelp(), switcher);
    for (IconButton* segment : {stack_, focus_}) {
        // Checkable but not in an exclusive group, so it is refresh that keeps exactly one segment
        // checked.
        segment->setCheckable(true);
        segments->addWidget(segment);
    }
    connect(stack_, &QAbstractButton::clicked, this, [this] {
        if (workspace_) workspace_->setFocusMode(false);
        // A click toggles a checkable button by itself. Pressing the segment that is already
        // active would leave it unchecked, and the mode has not changed, so the state is put back
        // here without waiting for a signal.
        refresh();
    });
    connect(focus_, &QAbstractButton::clicked, this, [this] {
        if (workspace_) workspace_->setFocusMode(true);
        refresh();
    });
    row->addWidget(switcher);

    // The help text starts empty because it depends on the rail's state; refresh fills it in
    // before the constructor returns.
    rail_ = new IconButton(QStringLiteral("sidebar.right"), QString(), this);
    rail_->setObjectName(QStringLiteral("railToggle"));
    connect(rail_, &QAbstractButton::clicked, this, [this] {
        if (preferences_) preferences_->setRailHidden(!preferences_->railHidden());
    });
    row->addWidget(rail_);

    OpenCards& workspace = areas.workspace;
    connect(&workspace, &OpenCards::cardsChanged, this, &WindowButtons::refresh);
    connect(&workspace, &OpenCards::focusModeChanged, this, &WindowButtons::refresh);
    connect(preferences_, &WindowChoices::railHiddenChanged, this, &WindowButtons::refresh);
    // Must come after all buttons exist, since refresh uses stack_, focus_ and rail_ unchecked.
    refresh();
}

void WindowButtons::refresh() {
    if (!workspace_ || !preferences_) return;
    const OpenCards& workspace = *workspace_;
    const bool focusMode = workspace.focusMode();
    stack_->setChecked(!focusMode);
    focus_->setChecked(focusMode);
    const bool hasCards = !workspace.cards().empty();
    // With no open cards both segments are disabled but still show the current mode.
    stack_->setEnabled(hasCards);
    focus_->setEnabled(hasCards);
    const bool hidden = preferences_->railHidden();
    rail_->setHelp(StripTexts::railHelp(hidden));
    // A visible rail tints its button in Ink; a hidden one clears the tint.
    rail_->setTint(hidden ? std::nullopt : std::optional<PaletteRole>(PaletteRole::Ink));
}

}  // namespace tolvan::ui
