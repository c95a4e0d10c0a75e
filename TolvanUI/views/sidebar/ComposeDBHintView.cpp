/*
 * Turns a failed request's connection and error into a hint and shows it as a strip. Signals from
 * the compose services and the scope go through schedule() to evaluate(), which recomputes hint_
 * and sets every child widget from it; painting and the button press read the same hint_.
 * evaluate() also calls askOnce() while visible, and showEvent() calls it on appearing. Flags
 * limit these requests and are cleared on hiding.
 */
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

ComposeDBHintView::ComposeDBHintView(ComposeServices& compose, const ProjectScope& scope, std::string connectionId,
                                     APIError error, QWidget* parent)
    : QWidget(parent), compose_(&compose), connectionId_(std::move(connectionId)), error_(std::move(error)) {
    setObjectName(QStringLiteral("composeDBHint"));
    auto* row = new QHBoxLayout(this);
    // The left margin leaves room for the dot that paintEvent draws: 12 before it, 7 for its width
    // and 8 after it, 27 in all.
    row->setContentsMargins(12 + 7 + 8, 8, 12, 8);
    row->setSpacing(8);
    sentence_ = new QLabel(this);
    sentence_->setTextFormat(Qt::PlainText);
    QFont font = sentence_->font();
    font.setPixelSize(12);
    sentence_->setFont(font);
    row->addWidget(sentence_, 1);
    auto* busy = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes the bar show endless activity instead of a
    // percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 6);
    spinner_ = busy;
    row->addWidget(spinner_);
    button_ = new PartButton(QString(), PartButton::Look::Neutral, this);
    row->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (compose_) ComposeDBHint::press(*compose_, hint_);
    });
    connect(&compose, &ComposeServices::statusesChanged, this, &ComposeDBHintView::schedule);
    connect(&compose, &ComposeServices::busyChanged, this, &ComposeDBHintView::schedule);
    connect(&scope, &ProjectScope::scopeChanged, this, &ComposeDBHintView::schedule);
    // Evaluated directly, so hint_ and the child widgets are set before the first show.
    evaluate();
}

void ComposeDBHintView::schedule() { evaluateOnce_.request(); }

void ComposeDBHintView::evaluate() {
    if (!compose_) return;
    hint_ = ComposeDBHint::evaluate(*compose_, connectionId_, error_);
    const bool strip = hint_.shows == ComposeHintData::Shows::Strip;
    // Without a strip the hint takes no room; it stays "shown" so its asks run.
    setMaximumHeight(strip ? QWIDGETSIZE_MAX : 0);
    sentence_->setVisible(strip);
    spinner_->setVisible(strip && hint_.busy);
    // The spinner and the button exclude each other: while busy, the button is hidden and cannot
    // be pressed again.
    button_->setVisible(strip && !hint_.busy && hint_.button != ComposeHintData::Button::None);
    if (strip) {
        sentence_->setText(hint_.sentence);
        QPalette colors = sentence_->palette();
        colors.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, this));
        sentence_->setPalette(colors);
        // replace() changes the string in place, so it works on a copy and hint_ keeps its title.
        // Doubling & stops the button from reading it as a shortcut mark.
        QString title = hint_.buttonTitle;
        button_->setText(title.replace(u'&', QStringLiteral("&&")));
        button_->setLook(hint_.prominent ? PartButton::Look::Primary : PartButton::Look::Neutral);
        // Tooltips may be read as rich text, so the help is escaped to show as written.
        button_->setToolTip(hint_.buttonHelp.toHtmlEscaped());
        button_->setEnabled(hint_.buttonEnabled);
    }
    updateGeometry();
    update();
    // While hidden, nothing is asked; showEvent() does it later with the hint computed here.
    if (isVisible()) askOnce();
}

void ComposeDBHintView::askOnce() {
    if (!compose_) return;
    ComposeServices& compose = *compose_;
    if (hint_.shows == ComposeHintData::Shows::Probe && !probed_) {
        // Set before the call, so an evaluation that follows from the probe does not start another
        // one.
        probed_ = true;
        auto started = compose.probe();
    } else if (hint_.shows == ComposeHintData::Shows::Strip && refreshed_ != hint_.root) {
        refreshed_ = hint_.root;
        auto started = compose.loadComposeStatus(hint_.root);
    }
}

void ComposeDBHintView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    askOnce();
}

void ComposeDBHintView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The next appearance starts anew and may ask again.
    probed_ = false;
    refreshed_.reset();
}

void ComposeDBHintView::paintEvent(QPaintEvent*) {
    if (hint_.shows != ComposeHintData::Shows::Strip) return;
    QPainter p(this);
    p.fillRect(rect(), Palette::color(PaletteRole::Panel, this));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::withOpacity(Palette::color(hint_.dot.role, this), hint_.dot.opacity));
    // Centred on the strip's height: at 40 px the dot runs from 16.5 to 23.5.
    p.drawEllipse(QRectF(12, height() / 2.0 - 3.5, 7, 7));
}

}  // namespace tolvan::ui
