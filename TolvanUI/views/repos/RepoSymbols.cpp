/*
 * Draws a handful of symbols as vector paths and passes each request to IconSet::paintLayered()
 * with a pair of functions: repoSymbolDrawn() says which names are drawn here, paintRepoDrawing()
 * draws them. The two must stay in step: a name the first accepts but the second has no branch for
 * would come out blank. No state is kept between calls, and the painter is given back as it came.
 */
#include "TolvanUI/views/repos/RepoSymbols.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/theme/IconSet.h"

namespace tolvan::ui {
namespace {

// A star of `points` tips around (8, 8) on the 16-unit grid.
QPainterPath repoSymbolStar(int points, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at equal angles, starting straight up because y grows
        // downwards. With 5 points the step is 36 degrees: the first tip, at radius 7.5, lands on
        // (8, 0.5) and the first notch, at 3.2, on about (9.9, 5.4).
        const double angle = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF p(8 + r * std::cos(angle), 8 + r * std::sin(angle));
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

bool repoSymbolDrawn(const QString& name) {
    return name == QLatin1String("square.and.pencil") || name == QLatin1String("tray.full") ||
           name == QLatin1String("archivebox") || name == QLatin1String("star.fill") ||
           name == QLatin1String("smallcircle.filled.circle") || name == QLatin1String("sparkles") ||
           name == QLatin1String("folder.fill");
}

// One of the names repoSymbolDrawn() accepts.
void paintRepoDrawing(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    // Centres the largest square that fits, so a box that is not square does not stretch the
    // symbol. The pen is scaled as well: in a 10 x 10 box the factor is 0.625 and the 1.4 stroke
    // comes out about 0.9 wide.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 16.0, side / 16.0);
    QPen pen(color, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (name == QLatin1String("square.and.pencil")) {
        QPainterPath frame;
        frame.moveTo(8, 2.5);
        frame.lineTo(3, 2.5);
        frame.quadTo(2, 2.5, 2, 3.5);
        frame.lineTo(2, 13);
        frame.quadTo(2, 14, 3, 14);
        frame.lineTo(12.5, 14);
        frame.quadTo(13.5, 14, 13.5, 13);
        frame.lineTo(13.5, 8);
        painter.drawPath(frame);
        painter.drawLine(QPointF(6.5, 9.5), QPointF(13.5, 2.5));
    } else if (name == QLatin1String("tray.full")) {
        QPainterPath tray;
        tray.moveTo(1.5, 9);
        tray.lineTo(5, 9);
        tray.lineTo(6, 11);
        tray.lineTo(10, 11);
        tray.lineTo(11, 9);
        tray.lineTo(14.5, 9);
        tray.lineTo(14.5, 14);
        tray.lineTo(1.5, 14);
        tray.closeSubpath();
        painter.drawPath(tray);
        for (const double y : {3.0, 6.0}) painter.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    } else if (name == QLatin1String("archivebox")) {
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 3.5), 1, 1);
        painter.drawRect(QRectF(2.5, 6, 11, 8));
        painter.drawLine(QPointF(6.5, 9), QPointF(9.5, 9));
    } else if (name == QLatin1String("star.fill") || name == QLatin1String("sparkles")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(name == QLatin1String("star.fill") ? repoSymbolStar(5, 7.5, 3.2)
                                                            : repoSymbolStar(4, 7.5, 2.2));
    } else if (name == QLatin1String("smallcircle.filled.circle")) {
        painter.drawEllipse(QPointF(8, 8), 6, 6);
        // Without the pen the dot keeps its radius of 3. The ring's stroke reaches inwards to 5.3,
        // which leaves a clear gap between the two.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(8, 8), 3, 3);
    } else if (name == QLatin1String("folder.fill")) {
        // The pen stays on, so its round joins soften the corners and the stroke adds 0.7 units
        // around the filled shape.
        painter.setBrush(color);
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6, 3.5);
        folder.lineTo(7.5, 5);
        folder.lineTo(14.5, 5);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        painter.drawPath(folder);
    }
    painter.restore();
}

}  // namespace

void paintRepoSymbol(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    IconSet::paintLayered({{&repoSymbolDrawn, &paintRepoDrawing}}, painter, box, name, color);
}

}  // namespace tolvan::ui
