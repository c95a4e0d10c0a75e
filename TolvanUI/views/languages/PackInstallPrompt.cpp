/*
 * Builds a three-line card for one root: a symbol with the headline, a note, and a row that holds
 * either the two buttons or a spinner with text. The root and ids stay as given to the
 * constructor; refresh reads the support object again on each change signal and swaps the row's
 * contents. The buttons only pass requests to that object, so the card changes when it signals,
 * not on the click itself.
 */
#include "TolvanUI/views/languages/PackInstallPrompt.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/languages/LanguageTexts.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/languages/LanguageLabel.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Clear space above and below the painted card. The column's vertical margins add it, so 9 + 3 =
// 12 from the widget's edge leaves the contents 9 inside the card.
constexpr int kPromptOuter = 3;
// The symbol's width of 12 plus the first line's spacing of 6 gives 18, which puts the note and
// the buttons under the headline's left edge.
constexpr int kPromptIndent = 18;

class PackPromptSymbol : public QWidget {
public:
    explicit PackPromptSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconSet::paint(painter, QRectF(rect()), QStringLiteral("puzzlepiece.extension"),
                       Palette::color(PaletteRole::Secondary, this));
    }
};

// "Not Now": a borderless text button in the secondary colour.
class PackPromptPlainButton : public QAbstractButton {
public:
    PackPromptPlainButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setFont(PartPaint::font(12));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 2, 20}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Palette::color(PaletteRole::Secondary, this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

PackInstallPrompt::PackInstallPrompt(LanguageControls& support, FileRoot root, std::vector<std::string> ids,
                                     QWidget* parent)
    : QWidget(parent), support_(&support), root_(std::move(root)), ids_(std::move(ids)) {
    setObjectName(QStringLiteral("packInstallPrompt"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 9 + kPromptOuter, 10, 9 + kPromptOuter);
    column->setSpacing(7);

    auto* line1 = new QHBoxLayout;
    line1->setSpacing(6);
    line1->addWidget(new PackPromptSymbol(this), 0, Qt::AlignTop);
    headline_ = new LanguageLabel(12, QFont::Normal, PaletteRole::Ink, LanguageLabel::Fit::Wrap, this);
    line1->addWidget(headline_, 1);
    column->addLayout(line1);

    note_ = new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Wrap, this);
    note_->setContentsMargins(kPromptIndent, 0, 0, 0);
    column->addWidget(note_);

    auto* line3 = new QHBoxLayout;
    line3->setContentsMargins(kPromptIndent, 0, 0, 0);
    line3->setSpacing(10);
    // Spinner and text share one holder, so a single visibility switch covers both and
    // showsInstalling can read the state from it.
    installing_ = new QWidget(this);
    auto* installingRow = new QHBoxLayout(installing_);
    installingRow->setContentsMargins(0, 0, 0, 0);
    installingRow->setSpacing(10);
    installingRow->addWidget(new MiniSpinner(installing_));
    auto* installingText =
        new LanguageLabel(11, QFont::Normal, PaletteRole::Secondary, LanguageLabel::Fit::Whole, installing_);
    installingText->setText(QStringLiteral("Installing\u2026"));
    installingRow->addWidget(installingText);
    install_ = new BarButton(QStringLiteral("Install"), std::nullopt, true, std::nullopt, this);
    notNow_ = new PackPromptPlainButton(QStringLiteral("Not Now"), this);
    line3->addWidget(installing_);
    line3->addWidget(install_);
    line3->addWidget(notNow_);
    line3->addStretch(1);
    column->addLayout(line3);

    connect(install_, &QAbstractButton::clicked, this, [this] {
        if (support_) support_->installLanguagePacks(ids_);
    });
    connect(notNow_, &QAbstractButton::clicked, this, [this] {
        // The offer is named by the same root and ids the card was built with.
        if (support_) support_->declinePackPrompt(PackPrompt{root_, ids_});
    });
    connect(&support, &LanguageControls::changed, this, &PackInstallPrompt::refresh);
    refresh();
}

QString PackInstallPrompt::headline() const { return headline_->text(); }

QString PackInstallPrompt::note() const { return note_->text(); }

// Asks for the explicit hidden flag, because isVisible would also be false while the card or a
// parent of it is not shown.
bool PackInstallPrompt::showsInstalling() const { return !installing_->isHidden(); }

void PackInstallPrompt::refresh() {
    if (!support_) return;
    headline_->setText(LanguageTexts::promptHeadline(*support_, root_, ids_));
    note_->setText(LanguageTexts::promptNote(*support_, ids_));
    // The spinner row and the buttons are exact opposites: one installing pack out of the list
    // hides both buttons.
    const bool installing = LanguageTexts::anyInstalling(*support_, ids_);
    installing_->setVisible(installing);
    install_->setVisible(!installing);
    notNow_->setVisible(!installing);
}

void PackInstallPrompt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a widget 100 high the card spans 3 to 97; it takes the full width.
    const QRectF card = QRectF(rect()).adjusted(0, kPromptOuter, 0, -kPromptOuter);
    PartPaint::fillRounded(painter, card, 7, Palette::color(PaletteRole::Surface, this));
    QPen pen(Palette::color(PaletteRole::Line, this), 0.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half of the 0.5 pen keeps the
    // whole border inside the filled card.
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 7, 7);
}

}  // namespace tolvan::ui
