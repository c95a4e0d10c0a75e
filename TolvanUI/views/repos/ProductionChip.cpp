/*
 * Looks up the worktree's connection once, at construction, and keeps only its name. A connection
 * that is missing or not a production one leaves the text empty, which makes the size hint zero
 * and the painting a no-op. The width test, the size hint and the painting share one 11 px font,
 * so what is measured is what is drawn.
 */
#include "TolvanUI/views/repos/ProductionChip.h"

#include <QPainter>

#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QFont productionChipFont(QFont font) {
    font.setPixelSize(11);
    return font;
}

}  // namespace

ProductionChip::ProductionChip(const GitRepoAreas& repos, const GitWorktree& worktree, QWidget* parent)
    : QWidget(parent), text_(textFor(repos, worktree)) {
    setObjectName(QStringLiteral("productionChip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ProductionChip::textFor(const GitRepoAreas& repos, const GitWorktree& worktree) {
    const auto connection = repos.worktreeConnection(worktree);
    if (!connection || connection->environment != DBEnvironment::Production) return {};
    return QString::fromStdString(connection->name);
}

int ProductionChip::idealWidth() const {
    // The extra pixel counts in the fit test: a name measuring 80 needs a width of 81, and at 80
    // nothing is drawn.
    return text_.isEmpty() ? 0 : QFontMetrics(productionChipFont(font())).horizontalAdvance(text_) + 1;
}

QSize ProductionChip::sizeHint() const {
    if (text_.isEmpty()) return {0, 0};
    return {idealWidth(), QFontMetrics(productionChipFont(font())).height()};
}

void ProductionChip::paintEvent(QPaintEvent*) {
    if (!isShowing()) return;
    QPainter painter(this);
    painter.setFont(productionChipFont(font()));
    painter.setPen(Palette::color(PaletteRole::Red, this));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace tolvan::ui
