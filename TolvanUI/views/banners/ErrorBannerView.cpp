/*
 * Lays out one error banner from its own copy of the banner's data and lets its details open and
 * close. The constructor creates the optional parts only when the data calls for them, then sets
 * the first state through setExpanded(), the one place where expanded_ changes. Opening the
 * details runs fitDetails(), which sets the text area's height from the banner's width; a resize
 * while they are open runs it again. Dismissing goes back to BannerControls, while copying and the
 * terminal go to SystemActions, which must outlive the view.
 */
#include "TolvanUI/views/banners/ErrorBannerView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include "TolvanUI/models/banners/BannerRules.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/banners/BannerControls.h"
#include "TolvanUI/views/banners/BannerButton.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The warning mark, drawn in the danger colour of the look it is shown in.
class WarningMark : public QWidget {
public:
    explicit WarningMark(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    // The colour is looked up at each paint, so a change of look shows with the next repaint.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        IconSet::paint(painter, QRectF(rect()), QStringLiteral("exclamationmark.triangle.fill"),
                       Palette::color(PaletteRole::Red, this));
    }
};

}  // namespace

ErrorBannerView::ErrorBannerView(BannerControls& banners, ErrorBanner banner, SystemActions& system, QWidget* parent)
    : QWidget(parent), banners_(&banners), banner_(std::move(banner)), system_(system) {
    setObjectName(QStringLiteral("errorBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new WarningMark(this), 0, Qt::AlignTop);
    // Everything from here on reads banner_, since the constructor's parameter has been moved
    // from.
    sentence_ = new QLabel(QString::fromStdString(banner_.sentence), this);
    sentence_->setTextFormat(Qt::PlainText);
    sentence_->setWordWrap(true);
    sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(sentence_, 1);
    header->addSpacing(6);
    // Without details, neither this button nor the area with the text and Copy is made, and
    // detailsButton(), copyButton() and detailsText() return null.
    if (banner_.details) {
        details_ = new BannerButton(BannerRules::detailsButtonTitle(false), this);
        connect(details_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
        header->addWidget(details_, 0, Qt::AlignTop);
    }
    if (banner_.terminalPath) {
        terminal_ = new BannerButton(QStringLiteral("Open in Terminal"), this);
        // The path is read from banner_ on each click; that is valid because the button exists
        // only when there is a path and banner_ is not changed after construction.
        connect(terminal_, &QPushButton::clicked, this,
                [this] { system_.openTerminal(QString::fromStdString(*banner_.terminalPath)); });
        header->addWidget(terminal_, 0, Qt::AlignTop);
    }
    dismiss_ = new IconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"), this);
    dismiss_->setFixedSize(18, 18);
    connect(dismiss_, &QAbstractButton::clicked, this, [this] {
        // Whichever error shows at that moment goes.
        if (banners_) banners_->dismissErrorBanner();
    });
    header->addWidget(dismiss_, 0, Qt::AlignTop);
    column->addLayout(header);

    if (banner_.details) {
        detailsArea_ = new QWidget(this);
        auto* detailsColumn = new QVBoxLayout(detailsArea_);
        detailsColumn->setContentsMargins(0, 0, 0, 0);
        detailsColumn->setSpacing(8);
        detailsText_ = new QPlainTextEdit(QString::fromStdString(*banner_.details), detailsArea_);
        detailsText_->setReadOnly(true);
        detailsText_->setFrameShape(QFrame::NoFrame);
        detailsText_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        detailsText_->setFont(mono);
        QPalette muted = detailsText_->palette();
        muted.setColor(QPalette::Text, Palette::color(PaletteRole::Muted, this));
        // A transparent base lets the surface drawn by paintEvent() show behind the text.
        muted.setColor(QPalette::Base, Qt::transparent);
        detailsText_->setPalette(muted);
        detailsColumn->addWidget(detailsText_);
        auto* copyRow = new QHBoxLayout;
        copyRow->addStretch(1);
        copy_ = new BannerButton(QStringLiteral("Copy"), detailsArea_);
        connect(copy_, &QPushButton::clicked, this,
                [this] { system_.copyText(QString::fromStdString(*banner_.details)); });
        copyRow->addWidget(copy_);
        detailsColumn->addLayout(copyRow);
        column->addWidget(detailsArea_);
        detailsArea_->setVisible(false);
    }
    // This has to come after the details area is built, since it uses the button, the area and the
    // text. For a banner without details it returns at once.
    setExpanded(BannerRules::startsExpanded(BannerRules::demoDetailsPresent(), banner_.details.has_value()));
}

// There is no early return for an unchanged state: BannerColumn passes the current state back in
// after setting a new width, just to have the details fitted again.
void ErrorBannerView::setExpanded(bool expanded) {
    if (!banner_.details) return;
    expanded_ = expanded;
    details_->setText(BannerRules::detailsButtonTitle(expanded));
    // A BannerButton fixes its size for its first title, so the width is set again for the new
    // one, with the same 4 px to spare.
    details_->setFixedWidth(QFontMetrics(details_->font()).horizontalAdvance(details_->text()) + 4);
    detailsArea_->setVisible(expanded);
    if (expanded) fitDetails();
    adjustSize();
}

void ErrorBannerView::fitDetails() {
    // The text's own height at the width it has, but at most 180 px; beyond
    // that it scrolls.
    const QFontMetrics metrics(detailsText_->font());
    // The banner's width is fixed by its column before it is laid out; the
    // text has that width less the banner's insets.
    const int bannerWidth = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : width();
    // The 28 is the left and right inset of 14 each, with 8 px more held back: a banner 640 px
    // wide leaves 604 for the text. The floor of 100 also keeps the division below away from zero.
    const int width = qMax(100, bannerWidth - 28 - 8);
    int lines = 0;
    for (const QString& line : detailsText_->toPlainText().split(u'\n'))
        lines += qMax(1, (metrics.horizontalAdvance(line) + width - 1) / width);
    const int margins = int(detailsText_->document()->documentMargin() * 2) + detailsText_->frameWidth() * 2;
    // With 14 px line spacing and 8 px of margins, 3 lines want 42 + 8 + 6 = 56 px and get them;
    // 20 lines want 294 and are held to the limit.
    const int wanted = lines * metrics.lineSpacing() + margins + 6;
    detailsText_->setFixedHeight(qMin(wanted, BannerRules::kDetailsMaxHeight));
    // The scroll bar is turned off when the text fits, so that it cannot appear and take width
    // from the lines just counted.
    detailsText_->setVerticalScrollBarPolicy(wanted > BannerRules::kDetailsMaxHeight ? Qt::ScrollBarAsNeeded
                                                                                     : Qt::ScrollBarAlwaysOff);
}

// Covers width changes that do not pass through setExpanded(). The fitted height does not depend
// on the banner's height, so the further resize it may cause ends with the same result.
void ErrorBannerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (expanded_) fitDetails();
}

void ErrorBannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Palette::color(PaletteRole::Line, dark), 1));
    painter.setBrush(Palette::color(PaletteRole::Surface, dark));
    painter.drawRoundedRect(box, 9, 9);
}

}  // namespace tolvan::ui
