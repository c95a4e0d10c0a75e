#include "TolvanUI/views/languages/IndexStatusInline.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/models/scope/languages/LanguageState.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"
#include "TolvanUI/views/design/progress/ThinProgress.h"
#include "TolvanUI/views/languages/IndexStatusDetails.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kIndexGap = 6;
constexpr int kIndexFadeMs = 200;

}  // namespace

IndexStatusInline::IndexStatusInline(const ShellAreas& areas, QWidget* parent)
    : QAbstractButton(parent),
      areas_(areas),
      files_(&areas.files),
      progress_(new ThinProgress(this)),
      opacity_(new QGraphicsOpacityEffect(this)),
      fade_(new QPropertyAnimation(opacity_, "opacity", this)) {
    setObjectName(QStringLiteral("indexStatus"));
    setToolTip(QStringLiteral("Language support and indexing."));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setGraphicsEffect(opacity_);
    fade_->setDuration(kIndexFadeMs);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!hasActivity_) hide();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (files_) files_->setStatusDetailsOpen(true);
    });
    connect(files_, &LanguageState::languageChanged, this, &IndexStatusInline::refresh);
    connect(&areas.projects, &ProjectScope::scopeChanged, this, &IndexStatusInline::refresh);
    connect(files_, &LanguageState::statusDetailsOpenChanged, this, &IndexStatusInline::followFlag);
    hide();
    refresh();
}

IndexStatusInline::~IndexStatusInline() {
    if (!popover_) return;
    popover_->disarm();
    popover_->close();
}

void IndexStatusInline::setLanguageSupport(LanguageControls* languages) {
    if (languages_ == languages) return;
    if (languages_) disconnect(languages_, nullptr, this, nullptr);
    languages_ = languages;
    if (languages_) connect(languages_, &LanguageControls::changed, this, &IndexStatusInline::refresh);
    refresh();
}

void IndexStatusInline::refresh() {
    if (!files_) return;
    const auto activity = LanguageAnswers::languageStatus(languages_ ? *languages_ : areas_.languages);
    if (activity) {
        activityText_ = activity->text;
        setAccessibleName(activityText_);
        progress_->setValue(activity->fraction);
        updateGeometry();
        update();
    }
    if (activity.has_value() != hasActivity_) {
        hasActivity_ = activity.has_value();
        fadeTo(hasActivity_);
    }
}

void IndexStatusInline::fadeTo(bool shown) {
    fade_->stop();
    if (!animated_) {
        opacity_->setOpacity(1.0);
        setVisible(shown);
        return;
    }
    if (shown) {
        opacity_->setOpacity(0);
        show();
    }
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(shown ? 1.0 : 0.0);
    fade_->start();
}

void IndexStatusInline::followFlag() {
    if (!files_) return;
    if (!files_->statusDetailsOpen()) {
        if (popover_) popover_->close();
        return;
    }
    if (popover_ || !isVisible()) return;
    popover_ = new StatusPopover(new IndexStatusDetails(areas_, languages_), this, [files = files_] {
        if (files) files->setStatusDetailsOpen(false);
    });
    popover_->place();
    popover_->show();
}

QSize IndexStatusInline::sizeHint() const {
    return {fontMetrics().horizontalAdvance(activityText_) + 2 + kIndexGap + kBarWidth, fontMetrics().height()};
}

QSize IndexStatusInline::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + kIndexGap + kBarWidth, fontMetrics().height()};
}

void IndexStatusInline::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    progress_->setGeometry(width() - kBarWidth, (height() - ThinProgress::kHeight) / 2, kBarWidth,
                           ThinProgress::kHeight);
}

void IndexStatusInline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int textWidth = std::max(0, width() - kBarWidth - kIndexGap);
    painter.setPen(Palette::color(PaletteRole::Secondary, this));
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(activityText_, Qt::ElideMiddle, textWidth));
}

}  // namespace tolvan::ui
