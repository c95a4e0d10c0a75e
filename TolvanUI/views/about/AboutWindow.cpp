/*
 * Builds the About window once, in the constructor, as a single vertical stack of widgets, then
 * fixes the window's size to what that stack asks for. The link is the one part written again
 * later: writeLink() puts the palette's link colour into the label's HTML, and changeEvent() calls
 * it again when the palette changes. A click on the link goes out through SystemActions, which is
 * held by reference and so must outlive the window.
 */
#include "TolvanUI/views/about/AboutWindow.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/design/marks/BrandMark.h"
#include "TolvanUI/views/design/sheets/EscapeCloses.h"

namespace tolvan::ui {
namespace {

// The font comes in by value, so the caller's own font is untouched. Sizes are rounded because Qt
// takes whole pixels: 11.5 becomes 12.
QFont sizedFont(QFont font, qreal pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

}  // namespace

AboutWindow::AboutWindow(AboutInfo info, SystemActions& system, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      info_(info) {
    setWindowTitle(QStringLiteral("About Tolvanbox"));
    // Closing the window deletes it, so it must be created with new, and a plain pointer to it is
    // dangling after that.
    setAttribute(Qt::WA_DeleteOnClose);
    EscapeCloses::install(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 40, 32, 28);
    layout->setSpacing(0);

    auto* brand = new BrandLockup(56, this);
    brand->setObjectName(QStringLiteral("aboutBrand"));
    layout->addWidget(brand, 0, Qt::AlignHCenter);

    layout->addSpacing(20);
    auto* version = new QLabel(info.versionText(), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setTextFormat(Qt::PlainText);
    version->setFont(sizedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11));
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    layout->addSpacing(4);
    const QUrl page = info.webPage();
    auto* link = new QLabel(this);
    link_ = link;
    link->setObjectName(QStringLiteral("aboutLink"));
    link->setTextFormat(Qt::RichText);
    link->setFont(sizedFont(font(), 11, QFont::Medium));
    link->setAlignment(Qt::AlignCenter);
    // With this off the label emits linkActivated instead of opening the address itself, which
    // leaves the opening to SystemActions.
    link->setOpenExternalLinks(false);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [&system, page] { system.openUrl(page); });
    layout->addWidget(link);
    writeLink();

    if (!info.copyright.isEmpty()) {
        layout->addSpacing(12);
        auto* copyright = new QLabel(info.copyright, this);
        copyright->setObjectName(QStringLiteral("aboutCopyright"));
        copyright->setTextFormat(Qt::PlainText);
        copyright->setFont(sizedFont(font(), 11));
        copyright->setForegroundRole(QPalette::PlaceholderText);
        copyright->setAlignment(Qt::AlignCenter);
        layout->addWidget(copyright);
    }

    setFixedWidth(kWidth);
    setFixedHeight(sizeHint().height());
}

void AboutWindow::writeLink() {
    const QString colour = palette().color(QPalette::Link).name();
    // All three values go in with one arg() call, so a sequence such as %20 in the encoded address
    // is not taken for another place marker.
    link_->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
                       .arg(info_.webPage().toString(QUrl::FullyEncoded).toHtmlEscaped(), colour,
                            QString::fromLatin1(AboutInfo::kWebHost).toHtmlEscaped()));
}

void AboutWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change event can arrive while the constructor is still running, before the label exists,
    // hence the test of link_.
    if (event->type() == QEvent::PaletteChange && link_) writeLink();
}

}  // namespace tolvan::ui
