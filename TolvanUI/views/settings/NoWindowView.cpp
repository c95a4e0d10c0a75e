/*
 * Stacks an icon, a fixed title and the caller's description in one centred column, all of it
 * built in the constructor.
 */
#include "TolvanUI/views/settings/NoWindowView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

NoWindowView::NoWindowView(const QString& description, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(8);
    // This stretch and the one after the description have equal weight, so they share the spare
    // height and hold the column in the middle: 100 spare pixels leave 50 above and 50 below.
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(
        IconSet::icon(QStringLiteral("rectangle.inset.filled"), Palette::color(PaletteRole::Muted, this), 40)
            .pixmap(40, 40));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    QLabel* title = HostPalette::label(QStringLiteral("No Window"), 17, HostPalette::Tone::Primary, false, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    QLabel* line = HostPalette::label(description, 13, HostPalette::Tone::Secondary, true, QFont::Normal);
    line->setAlignment(Qt::AlignCenter);
    line->setObjectName(QStringLiteral("description"));
    layout->addWidget(line);
    layout->addStretch(1);
}

}  // namespace tolvan::ui
