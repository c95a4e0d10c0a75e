#pragma once
// The workspace's own symbols that the shared icon set does not draw yet:
// flags, the split halves, the focus arrows, the welcome's tick and the
// rail's origin arrow; every other name goes to the shared icon set. Simple
// one-colour vector shapes, coloured at paint time. GUI thread only.

#include <QColor>
#include <QRectF>
#include <QString>

#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/IconSet.h"

class QPainter;

namespace tolvan::ui {

struct DeckSymbols {
    DeckSymbols() = delete;
    static bool draws(const QString& name);
    // Any symbol name: these, then the shared set.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // These symbols as a layer over the shared set.
    static SymbolLayer layer();
};

// The shared icon button, drawing the workspace's own symbols itself.
class DeckIconButton : public IconButton {
    Q_OBJECT
public:
    using IconButton::IconButton;

protected:
    void paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) override;
};

}  // namespace tolvan::ui
