#include "TolvanUI/views/languages/LanguageSupportRow.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "TolvanUI/models/languages/LanguageTexts.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/languages/LanguageLabel.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kSupportRowPad = 3;
constexpr int kSupportRowReach = 6;

// The installed mark: a green filled check circle, 10 px.
class SupportRowCheck : public QWidget {
public:
    explicit SupportRowCheck(QWidget* parent) : QWidget(parent) { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconSet::paint(painter, QRectF(rect()), QStringLiteral("checkmark.circle.fill"),
                       Palette::color(PaletteRole::Accent, this));
    }
};

}  // namespace

LanguageSupportRow::LanguageSupportRow(LanguageControls& support, LanguagePackInfo pack, QWidget* parent)
    : QWidget(parent), support_(&support), pack_(std::move(pack)) {
    setObjectName(QStringLiteral("packRow"));
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    // Padded for the highlight, which reaches past the content on every side.
    row->setContentsMargins(kSupportRowReach, kSupportRowPad, kSupportRowReach, kSupportRowPad);
    row->setSpacing(8);

    auto* left = new QHBoxLayout;
    left->setSpacing(6);
    name_ = new LanguageLabel(12, QFont::Normal, PaletteRole::Ink, LanguageLabel::Fit::Whole, this);
    check_ = new SupportRowCheck(this);
    detail_ = new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Cut, this);
    left->addWidget(name_, 0, Qt::AlignBaseline);
    left->addWidget(check_, 0, Qt::AlignVCenter);
    left->addWidget(detail_, 1, Qt::AlignBaseline);
    row->addLayout(left, 1);

    auto* right = new QWidget(this);
    right->setFixedHeight(20);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->setSpacing(0);
    installing_ = new QWidget(right);
    auto* installingRow = new QHBoxLayout(installing_);
    installingRow->setContentsMargins(8, 0, 8, 0);
    installingRow->setSpacing(5);
    installingRow->addWidget(new MiniSpinner(installing_));
    auto* installingText =
        new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Whole, installing_);
    installingText->setText(QStringLiteral("Installing"));
    installingRow->addWidget(installingText);
    sizeLabel_ = new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Whole, right);
    sizeLabel_->setFont(PartPaint::font(11, QFont::Normal, true));
    sizeLabel_->setContentsMargins(8, 0, 8, 0);
    action_ = new PartButton(QString(), PartButton::Look::Quiet, right);
    rightRow->addWidget(installing_);
    rightRow->addWidget(sizeLabel_);
    rightRow->addWidget(action_);
    right->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(right, 0);

    connect(action_, &QAbstractButton::clicked, this, [this] {
        if (!support_) return;
        const auto state = LanguageTexts::rowState(*support_, pack_, hovering_);
        if (state.action == LanguageTexts::RowAction::Remove) {
            TaskHandle<>::start([support = support_, id = pack_.id](CancelToken) -> QCoro::Task<> {
                if (support) co_await support->removeLanguagePack(id);
            });
        }
        if (state.action == LanguageTexts::RowAction::Install) support_->installLanguagePacks({pack_.id});
    });
    connect(&support, &LanguageControls::changed, this, &LanguageSupportRow::refresh);
    refresh();
}

void LanguageSupportRow::setPack(LanguagePackInfo pack) {
    if (pack == pack_) return;
    if (pack.id != pack_.id) hovering_ = false;
    pack_ = std::move(pack);
    refresh();
}

QString LanguageSupportRow::detailText() const { return detail_->text(); }

QString LanguageSupportRow::stateText() const {
    if (!action_->isHidden()) return action_->text();
    if (!sizeLabel_->isHidden()) return sizeLabel_->text();
    return QStringLiteral("Installing");
}

void LanguageSupportRow::refresh() {
    if (!support_) return;
    name_->setText(QString::fromStdString(pack_.name));
    check_->setVisible(pack_.installed);
    check_->setToolTip(LanguageTexts::installedToolTip(pack_).toHtmlEscaped());
    detail_->setText(LanguageTexts::rowDetail(*support_, pack_));
    const auto state = LanguageTexts::rowState(*support_, pack_, hovering_);
    installing_->setVisible(state.action == LanguageTexts::RowAction::Installing);
    sizeLabel_->setVisible(state.action == LanguageTexts::RowAction::Size);
    const bool button =
        state.action == LanguageTexts::RowAction::Remove || state.action == LanguageTexts::RowAction::Install;
    action_->setVisible(button);
    if (button) action_->setText(state.text);
    if (state.action == LanguageTexts::RowAction::Size) sizeLabel_->setText(state.text);
    update();
}

void LanguageSupportRow::paintEvent(QPaintEvent*) {
    if (!hovering_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PartPaint::fillRounded(painter, QRectF(rect()), 5, Palette::color(PaletteRole::SubtleFill, this));
}

void LanguageSupportRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (hovering_) return;
    hovering_ = true;
    refresh();
}

void LanguageSupportRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!hovering_) return;
    hovering_ = false;
    refresh();
}

}  // namespace tolvan::ui
