/*
 * Shows one pairing from code to result as a dialog with a stack of pages. build() makes the pages
 * once, with placeholder texts; after that refresh() asks the controller for its content, picks
 * the page by number, fills in texts and icons, rebuilds the buttons and refits the height. Clicks
 * go back through controller_->trigger() or copyLink(), and the controller's changed signal leads
 * to the next refresh(). The ways to close meet in done(), which tells the controller once that
 * the window has gone.
 */
#include "TolvanUI/views/devices/PairingWindow.h"

#include <algorithm>

#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairingCode.h"
#include "TolvanUI/models/devices/DeviceRowData.h"
#include "TolvanUI/models/devices/PairingController.h"
#include "TolvanUI/models/runtime/DisplayText.h"
#include "TolvanUI/views/devices/QRCodeView.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/SymbolPainter.h"

namespace tolvan::ui {
namespace {

using Tone = HostPalette::Tone;

QLabel* makeLabel(const QString& text, int pixels, Tone tone, bool wraps = true, QFont::Weight weight = QFont::Normal) {
    return HostPalette::label(text, pixels, tone, wraps, weight);
}

// Sets size and weight a second time because systemFont() returns the platform's fixed font at its
// own size, which replaces the font from makeLabel(). Wrapping is off, so a code or address is not
// broken across lines.
QLabel* monoLabel(int pixels, QFont::Weight weight = QFont::Normal) {
    QLabel* label = makeLabel(QString(), pixels, Tone::Primary, false, weight);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QProgressBar* busyIndicator() {
    auto* busy = new QProgressBar;
    // A range of 0 to 0 makes QProgressBar show a moving busy bar instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, 6);
    return busy;
}

// Clears the layout's margins so that the box's and the window's are the only ones fitPages() has
// to subtract. The returned widget has no parent until pages_->addWidget() takes it.
QWidget* page(QLayout* layout) {
    auto* widget = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

// The fixed width keeps the text column in place before a pixmap is set. A width of 40 leaves 6 px
// on each side of a 28 px symbol.
QLabel* iconLabel(int width) {
    auto* label = new QLabel;
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// build() has to run before the connections and the refresh, because refresh() writes to the
// widgets it creates without checking for null. The last refresh replaces the placeholders with
// the controller's state.
PairingWindow::PairingWindow(LocalServer& server, SystemActions& actions, Clock& clock, QWidget* parent)
    : QDialog(parent), controller_(std::make_unique<PairingController>(server, actions, clock, [] {
          return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
      })) {
    setObjectName(QStringLiteral("pairingWindow"));
    setWindowTitle(QStringLiteral("Pair a Device"));
    setFixedWidth(PairingScreen::kWidth);
    build();
    connect(controller_.get(), &PairingController::changed, this, &PairingWindow::refresh);
    // Goes to done() and not to reject(), which would look for the escape button again and trigger
    // its action instead of closing.
    connect(controller_.get(), &PairingController::closeRequested, this, [this] { done(QDialog::Rejected); });
    refresh();
}

// Defaulted here, where PairingController is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PairingWindow::~PairingWindow() = default;

// Pages are added in a fixed order: waiting 0, asking 1, paired 2, denied 3, expired 4, starting
// 5, remote access off 6. refresh() uses the value of PairingContent as the index, so a page
// added, removed or moved here needs the same change in that enum.
void PairingWindow::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    outer->addWidget(makeLabel(QStringLiteral("Pair a Device"), 15, Tone::Primary, false, QFont::DemiBold));

    auto* box = new QFrame;
    box_ = box;
    box->setObjectName(QStringLiteral("pairingBox"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 14, 14, 14);
    pages_ = new QStackedWidget;
    boxLayout->addWidget(pages_);
    outer->addWidget(box);

    // Waiting.
    {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(12);
        layout->addWidget(makeLabel(QStringLiteral("On the iPad or iPhone, point the Camera at the code, or open "
                                                   "Tolvanbox → Scan QR Code."),
                                    12, Tone::Secondary));
        qr_ = new QRCodeView;
        qr_->setFixedSize(PairingScreen::kQRSide, PairingScreen::kQRSide);
        auto* qrRow = new QHBoxLayout;
        qrRow->addStretch();
        qrRow->addWidget(qr_);
        qrRow->addStretch();
        layout->addLayout(qrRow);

        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(8);
        code_ = monoLabel(13, QFont::DemiBold);
        code_->setObjectName(QStringLiteral("pairingCode"));
        addresses_ = monoLabel(12);
        addresses_->setObjectName(QStringLiteral("pairingAddresses"));
        networks_ = makeLabel(QString(), 12, Tone::Secondary, false);
        certificate_ = monoLabel(11);
        certificate_->setObjectName(QStringLiteral("pairingCertificate"));
        const auto caption = [](const char* text) {
            QLabel* label = makeLabel(QString::fromUtf8(text), 12, Tone::Secondary, false);
            // Top alignment keeps the caption beside the first line of a value with several lines,
            // such as the certificate's four.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        };
        // Addresses and their networks are two columns of one grid, lined up
        // row by row; the other values span both.
        grid->addWidget(caption("Code"), 0, 0);
        grid->addWidget(code_, 0, 1, 1, 2);
        grid->addWidget(caption("Address"), 1, 0);
        grid->addWidget(addresses_, 1, 1);
        grid->addWidget(networks_, 1, 2);
        grid->addWidget(caption("Certificate"), 2, 0);
        grid->addWidget(certificate_, 2, 1, 1, 2);
        grid->setColumnStretch(2, 1);
        layout->addLayout(grid);
        // Until the first code, texts of the usual shape hold the page's
        // height: two addresses, a whole certificate and the waiting note.
        code_->setText(QStringLiteral("000-000"));
        addresses_->setText(QStringLiteral(" \n "));
        networks_->setText(QStringLiteral(" \n "));
        certificate_->setText(QStringList(4, QStringLiteral("0000 0000 0000 0000")).join(u'\n'));

        auto* note = new QHBoxLayout;
        note->setSpacing(8);
        note->addWidget(busyIndicator(), 0, Qt::AlignVCenter);
        waitingNote_ = makeLabel(PairingScreen::waitingNote(Timestamp{}), 11, Tone::Secondary);
        note->addWidget(waitingNote_, 1);
        layout->addLayout(note);
        pages_->addWidget(page(layout));
    }
    // A device asks.
    {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(12);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->setContentsMargins(0, 4, 0, 4);
        askIcon_ = iconLabel(40);
        row->addWidget(askIcon_);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        askName_ = makeLabel(QString(), 13, Tone::Primary, false, QFont::Medium);
        askName_->setObjectName(QStringLiteral("askingDevice"));
        askLine_ = makeLabel(QString(), 11, Tone::Secondary, false);
        column->addWidget(askName_);
        column->addWidget(askLine_);
        row->addLayout(column, 1);
        layout->addLayout(row);
        layout->addWidget(makeLabel(QStringLiteral("Allow it to use this computer? It gets its own key, which you can "
                                                   "remove in Devices at any time. Not yours, or not the name you "
                                                   "expect: Deny."),
                                    12, Tone::Secondary));
        // Takes up the spare height, since the page is made as tall as the tallest one; without it
        // the rows would spread out.
        layout->addStretch();
        pages_->addWidget(page(layout));
    }
    // Paired.
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        pairedIcon_ = iconLabel(18);
        row->addWidget(pairedIcon_, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        pairedName_ = makeLabel(QString(), 13, Tone::Primary, true, QFont::Medium);
        column->addWidget(pairedName_);
        column->addWidget(makeLabel(QStringLiteral("It has its own key now. Server → Devices… lists it, with "
                                                   "Disconnect and Remove."),
                                    12, Tone::Secondary));
        column->addStretch();
        row->addLayout(column, 1);
        pages_->addWidget(page(row));
    }
    // Denied and expired.
    for (const char* text :
         {"The device was not allowed. The code is used up.", "The code expired. A new one is one click away."}) {
        // Denied comes first and expired second, because the loop's order gives them pages 3 and
        // 4. Swapped texts would tell the user the wrong outcome.
        auto* layout = new QVBoxLayout;
        layout->addWidget(makeLabel(QString::fromUtf8(text), 12, Tone::Secondary));
        layout->addStretch();
        pages_->addWidget(page(layout));
    }
    // Starting.
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(busyIndicator(), 0, Qt::AlignVCenter);
        row->addWidget(makeLabel(QStringLiteral("Starting remote access…"), 12, Tone::Primary, false), 1);
        pages_->addWidget(page(row));
    }
    // Remote access off.
    {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(6);
        layout->addWidget(makeLabel(QStringLiteral("Remote access is off"), 12, Tone::Primary, false, QFont::Medium));
        offText_ = makeLabel(QString(), 12, Tone::Secondary);
        layout->addWidget(offText_);
        offFailure_ = makeLabel(QString(), 11, Tone::Danger);
        offFailure_->setObjectName(QStringLiteral("serverFailure"));
        layout->addWidget(offFailure_);
        layout->addStretch();
        pages_->addWidget(page(layout));
    }

    auto* footer = new QHBoxLayout;
    copyLink_ = new QPushButton(QStringLiteral("Copy Link"));
    copyLink_->setObjectName(QStringLiteral("copyLink"));
    // Inside a dialog a push button is auto-default unless told otherwise, and would take Return
    // while it has the focus.
    copyLink_->setAutoDefault(false);
    copyLink_->setToolTip(QStringLiteral("The same pairing link as text, for Paste Setup on the device."));
    connect(copyLink_, &QPushButton::clicked, this, [this] { controller_->copyLink(); });
    footer->addWidget(copyLink_);
    footer->addStretch();
    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(8);
    footer->addLayout(buttonRow_);
    outer->addLayout(footer);
}

void PairingWindow::refresh() {
    const PairingContent content = controller_->content();
    pages_->setCurrentIndex(static_cast<int>(content));
    const std::optional<Pairing> pairing = controller_->pairing();
    const std::optional<BoxSetup> setup = controller_->setup();
    const bool dark = HostPalette::isDark(this);

    // Both values are optional. If the content is Waiting without them, the page keeps its
    // placeholders or the last code.
    if (content == PairingContent::Waiting && pairing && setup) {
        qr_->setText(QString::fromStdString(setup->link()));
        qr_->setAccessibleName(PairingScreen::qrAccessibleName(*setup));
        const QString display = QString::fromStdString(PairingCode::display(pairing->code));
        code_->setText(display);
        code_->setAccessibleName(PairingScreen::codeAccessibleText(display));
        QStringList hosts, networks;
        for (const PairingAddressRow& row : PairingScreen::addressRows(*setup)) {
            // Each row adds one entry to both lists, even where a network text is empty, so line n
            // of one label belongs to line n of the other. Two rows give two lines in each.
            hosts << row.hostPort;
            networks << row.network;
        }
        addresses_->setText(hosts.join(u'\n'));
        networks_->setText(networks.join(u'\n'));
        certificate_->setText(PairingScreen::pinLines(setup->pin));
        waitingNote_->setText(PairingScreen::waitingNote(pairing->expiresAt));
    }
    if (pairing) {
        if (const auto* asking = std::get_if<Pairing::Redeemed>(&pairing->state)) {
            askIcon_->setPixmap(
                SymbolPainter::icon(kindSymbol(asking->kind), HostPalette::staged(dark), 28, devicePixelRatioF())
                    .pixmap(28, 28));
            askName_->setText(DisplayText::deviceName(QString::fromStdString(asking->name)));
            askLine_->setText(PairingScreen::requestLine(*asking));
        }
        if (const auto* approved = std::get_if<Pairing::Approved>(&pairing->state)) {
            pairedIcon_->setPixmap(SymbolPainter::icon(QStringLiteral("checkmark.circle.fill"),
                                                       HostPalette::added(dark), 16, devicePixelRatioF())
                                       .pixmap(16, 16));
            pairedName_->setText(DisplayText::deviceName(QString::fromStdString(approved->name)) +
                                 QStringLiteral(" is paired"));
        }
    }
    const PairingController::OffPage off = controller_->offPage();
    offText_->setText(off.text);
    offFailure_->setVisible(off.failureShown);
    if (off.failure) offFailure_->setText(*off.failure);

    HostPalette::applyTones(this);
    refreshButtons();
    // Comes last, since the heights depend on the texts and the failure line set above, and its
    // adjustSize() also counts the new buttons.
    fitPages();
}

void PairingWindow::fitPages() {
    // Wrapped texts tell their height only for a width: the pages' own,
    // inside the fixed window width, the margins and the box's frame.
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = box_->layout()->contentsMargins();
    const int frame = static_cast<QFrame*>(box_)->frameWidth();
    // With the margins from build() this is kWidth - 40 - 28 - 2 * frame; a frame of 1 px leaves
    // kWidth - 70.
    const int width = PairingScreen::kWidth - outer.left() - outer.right() - inner.left() - inner.right() - 2 * frame;
    // Starting from the earlier height is what keeps the pages from shrinking: with 300 stored, a
    // tallest page of 280 leaves 300, and one of 320 raises it to 320 for good.
    int tallest = pagesHeight_;
    for (int i = 0; i < pages_->count(); ++i) {
        QWidget* page = pages_->widget(i);
        // Brings the layout's cached sizes up to date after the texts changed; a hidden page may
        // have had no layout pass to do it.
        if (page->layout()) page->layout()->activate();
        const int wanted = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
        tallest = std::max({tallest, wanted, page->minimumSizeHint().height()});
    }
    // It never shrinks while open: a shorter state would move the buttons
    // under the pointer that just pressed one.
    if (tallest != pagesHeight_) {
        pagesHeight_ = tallest;
        pages_->setFixedHeight(tallest);
    }
    adjustSize();
}

// The pointers last until the next refresh, which deletes these buttons and makes new ones.
QList<QPushButton*> PairingWindow::buttons() const { return buttons_; }

void PairingWindow::refreshButtons() {
    const std::vector<PairingButton> pairingButtons = controller_->buttons();
    qDeleteAll(buttons_);
    buttons_.clear();
    for (const PairingButton& choice : pairingButtons) {
        // A single & in a button text marks a shortcut letter and is not drawn; doubled, it shows
        // as itself, so "A & B" is passed as "A && B".
        auto* button = new QPushButton(QString(choice.text).replace(u'&', QStringLiteral("&&")));
        // A focused button must not take Return by itself; only the
        // content's own Return button does.
        button->setAutoDefault(false);
        button->setProperty("primary", choice.primary);
        // Copied, because choice refers into a vector that is gone by the time the button is
        // clicked.
        const PairingButton::Action action = choice.action;
        connect(button, &QPushButton::clicked, this, [this, action] { controller_->trigger(action); });
        buttonRow_->addWidget(button);
        // Only a button inside the dialog can become its default, and Return
        // reaches only a shown one: show it now, not on the layout's next turn.
        button->setDefault(choice.takesReturn);
        button->show();
        buttons_.append(button);
    }
    copyLink_->setVisible(controller_->content() == PairingContent::Waiting);
}

void PairingWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The icons are pixmaps drawn in the old theme's colours and do not follow the palette by
    // themselves.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void PairingWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    controller_->appeared();
    refresh();
}

// QDialog calls this for Escape. The first button with takesEscape decides, and the window stays
// open unless its action leads to closeRequested, just as if that button had been clicked. With no
// such button it closes at once.
void PairingWindow::reject() {
    for (const PairingButton& choice : controller_->buttons()) {
        if (choice.takesEscape) {
            controller_->trigger(choice.action);
            return;
        }
    }
    done(QDialog::Rejected);
}

// Does not call QDialog::closeEvent(), because that goes through reject(), and the escape button's
// action could then run instead of closing.
void PairingWindow::closeEvent(QCloseEvent* event) {
    // The window's close button closes, whatever Escape would do.
    done(QDialog::Rejected);
    event->accept();
}

void PairingWindow::done(int result) {
    if (!closing_) {
        // Set before the call, so a done() reached from inside disappeared(), for example through
        // closeRequested, does not report the closing twice.
        closing_ = true;
        controller_->disappeared();
    }
    QDialog::done(result);
}

}  // namespace tolvan::ui
