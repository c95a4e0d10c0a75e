/*
 * Keeps up to three banners in one column and rebuilds each from its model when that model signals
 * a change. Each handler removes the old view, clears its pointers, builds a new view if there is
 * something to show, and emits relayoutWanted so the host can place the column again. The null
 * pointers are the state the rest relies on: isEmpty() and the fitting code read them to tell what
 * is showing. The width set by setAvailableWidth() is kept in width_ and used for views built
 * later.
 */
#include "TolvanUI/views/banners/BannerColumn.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanUI/models/banners/BannerRules.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/banners/BannerControls.h"
#include "TolvanUI/views/banners/BannerButton.h"
#include "TolvanUI/views/banners/ErrorBannerView.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The information row's layout and the arithmetic in fitInfoText() share these values; they have
// to agree, or the text is given more or less room than the row has.
constexpr int kCapsuleInsetX = 14;
constexpr int kCapsuleInsetY = 8;
constexpr int kCapsuleSpacing = 10;
constexpr int kDismissSide = 18;

// The capsule behind the information banner. A wrapped text makes it
// taller; its ends keep the one-line capsule's curve, so the curve never
// cuts into the text's corners.
class InfoCapsule : public QWidget {
public:
    explicit InfoCapsule(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("infoBanner")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Palette::isDark(this);
        // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Half the height of a one-line capsule. With a font 20 px high this is (20 + 16) / 2 =
        // 18: a box 35 px high gets 17.5, fully round ends, while one 75 px high stays at 18
        // instead of 37.5.
        const qreal oneLine = (fontMetrics().height() + 2 * kCapsuleInsetY) / 2.0;
        const qreal radius = std::min(box.height() / 2, oneLine);
        painter.setPen(QPen(Palette::color(PaletteRole::Line, dark), 1));
        painter.setBrush(Palette::color(PaletteRole::Surface, dark));
        painter.drawRoundedRect(box, radius, radius);
    }
};

}  // namespace

BannerColumn::BannerColumn(const ShellAreas& areas, SystemActions& system, QWidget* parent)
    : QWidget(parent), banners_(&areas.banners), git_(&areas.git), system_(system) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    // The layout sets the column's own size to its size hint, so the column grows and shrinks with
    // its banners and the host only has to move it.
    column_->setSizeConstraint(QLayout::SetFixedSize);
    connect(banners_, &BannerControls::errorBannerChanged, this, &BannerColumn::errorChanged);
    connect(banners_, &BannerControls::bannerChanged, this, &BannerColumn::infoChanged);
    // The action decides whether the capsule has a button, so a change of the action alone also
    // rebuilds it.
    connect(banners_, &BannerControls::bannerActionChanged, this, &BannerColumn::infoChanged);
    connect(git_, &GitReads::environmentChanged, this, &BannerColumn::adviceChanged);
    // The signals report only later changes, so whatever the models already hold is taken up here.
    // No host can be connected to relayoutWanted yet, so it has to place the column itself the
    // first time.
    errorChanged();
    infoChanged();
    adviceChanged();
}

bool BannerColumn::isEmpty() const { return !error_ && !info_ && !advice_; }

void BannerColumn::setAvailableWidth(int width) {
    // A host 1000 px wide gives 680, one of 500 gives 468, and one of 220 gives the lower limit of
    // 200 rather than 188.
    const int wanted = qMax(200, qMin(680, width - 32));
    if (wanted == width_) return;
    width_ = wanted;
    if (error_) {
        error_->setFixedWidth(width_);
        error_->setExpanded(error_->expanded());  // refits the details to the new width
    }
    fitInfoText();
    if (adviceText_) adviceText_->setMaximumWidth(width_ - 200);
}

void BannerColumn::errorChanged() {
    if (!banners_) return;
    const std::optional<ErrorBanner>& banner = banners_->errorBanner();
    // The same banner keeps its view (and whether its details are open).
    if (error_ && banner && error_->banner().id == banner->id) return;
    if (error_) {
        column_->removeWidget(error_);
        // The change can come from a click on this view's own Dismiss button, which is then still
        // on the call stack; deleteLater() keeps the view alive until the event loop runs again.
        error_->deleteLater();
        error_ = nullptr;
    }
    if (banner) {
        error_ = new ErrorBannerView(*banners_, *banner, system_, this);
        // The width has to be fixed before setExpanded(), because the height of the details is
        // worked out from it.
        error_->setFixedWidth(width_);
        error_->setExpanded(error_->expanded());  // fits open details to that width
        column_->insertWidget(0, error_);
    }
    Q_EMIT relayoutWanted();
}

void BannerColumn::infoChanged() {
    if (!banners_) return;
    const std::optional<QString>& banner = banners_->banner();
    // The label and buttons are children of the capsule and are deleted with it. Their pointers
    // are cleared at once, since fitInfoText() takes a null infoText_ to mean there is nothing to
    // fit.
    if (info_) {
        column_->removeWidget(info_);
        info_->deleteLater();
        info_ = nullptr;
        infoText_ = nullptr;
        infoAction_ = nullptr;
        infoDismiss_ = nullptr;
    }
    if (banner) {
        info_ = new InfoCapsule(this);
        auto* row = new QHBoxLayout(info_);
        row->setContentsMargins(kCapsuleInsetX, kCapsuleInsetY, kCapsuleInsetX, kCapsuleInsetY);
        row->setSpacing(kCapsuleSpacing);
        infoText_ = new QLabel(*banner, info_);
        infoText_->setTextFormat(Qt::PlainText);
        row->addWidget(infoText_, 1);
        // The title is read from the action without another check, so actionCounts() must be true
        // only when there is an action.
        if (BannerRules::actionCounts(banner, banners_->bannerAction())) {
            infoAction_ = new BannerButton(QString::fromStdString(banners_->bannerAction()->title), info_);
            // The action is looked up at the moment of the click, not captured, so a click after
            // it has gone does nothing.
            connect(infoAction_, &QPushButton::clicked, this, [this] {
                // The button leaves the banner as it is; its action decides.
                if (banners_ && banners_->bannerAction()) banners_->bannerAction()->run();
            });
            row->addWidget(infoAction_);
        }
        infoDismiss_ = new IconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"), info_);
        infoDismiss_->setFixedSize(kDismissSide, kDismissSide);
        connect(infoDismiss_, &QAbstractButton::clicked, this, [this] {
            if (banners_) banners_->setBanner(std::nullopt);
        });
        row->addWidget(infoDismiss_);
        column_->addWidget(info_, 0, Qt::AlignHCenter);
        // Called once the action button is in place, because its width is taken off the text's
        // room.
        fitInfoText();
    }
    Q_EMIT relayoutWanted();
}

void BannerColumn::fitInfoText() {
    if (!infoText_) return;
    // With width_ at 640 the text has 640 - 28 - 10 - 18 = 584 px; an action button 60 px wide
    // takes 70 more, its gap included, and leaves 514.
    int room = width_ - 2 * kCapsuleInsetX - kCapsuleSpacing - kDismissSide;
    if (infoAction_) room -= infoAction_->width() + kCapsuleSpacing;
    room = std::max(room, 80);
    const QFontMetrics metrics = infoText_->fontMetrics();
    // Measured in a practically unlimited box with no wrap flag, so the width is that of the
    // longest line in the text and the height counts its own line breaks.
    const QRect natural = metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, infoText_->text());
    const bool wraps = natural.width() > room;
    infoText_->setWordWrap(wraps);
    const int width = wraps ? room : natural.width() + 1;
    infoText_->setFixedWidth(width);
    // The label's own size hint guesses a width of its own for wrapped text;
    // the height for the width it really has is what the column sizes by.
    infoText_->setFixedHeight(wraps ? infoText_->heightForWidth(width) : natural.height());
    // The host places the column by its size at once, before a queued relayout.
    info_->layout()->activate();
    // The capsule's row is activated first because the column sizes itself by the capsule's hint.
    column_->activate();
}

void BannerColumn::adviceChanged() {
    if (!git_) return;
    const std::optional<GitMissingAdvice> advice = git_->missingAdvice();
    if (advice_) {
        column_->removeWidget(advice_);
        advice_->deleteLater();
        advice_ = nullptr;
        adviceText_ = nullptr;
        adviceCopy_ = nullptr;
        adviceCheck_ = nullptr;
    }
    if (advice) {
        advice_ = new InfoCapsule(this);
        advice_->setObjectName(QStringLiteral("gitAdvice"));
        auto* row = new QHBoxLayout(advice_);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(10);
        adviceText_ = new QLabel(advice->text, advice_);
        adviceText_->setTextFormat(Qt::PlainText);
        // This text may always wrap, so it needs no fitting step like the information banner's,
        // only a maximum width that leaves room for the two buttons.
        adviceText_->setWordWrap(true);
        adviceText_->setMaximumWidth(width_ - 200);
        row->addWidget(adviceText_, 1);
        adviceCopy_ = new BannerButton(QStringLiteral("Copy"), advice_);
        adviceCopy_->setToolTip(advice->command.toHtmlEscaped());
        connect(adviceCopy_, &QPushButton::clicked, this, [this] {
            if (git_) git_->copyInstallCommand(system_);
        });
        row->addWidget(adviceCopy_);
        adviceCheck_ = new BannerButton(QStringLiteral("Check Again"), advice_);
        connect(adviceCheck_, &QPushButton::clicked, this, [this] {
            if (git_) auto checking = git_->checkGitAgain();
        });
        row->addWidget(adviceCheck_);
        column_->addWidget(advice_, 0, Qt::AlignHCenter);
    }
    Q_EMIT relayoutWanted();
}

}  // namespace tolvan::ui
