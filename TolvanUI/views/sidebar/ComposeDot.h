#pragma once
// The 7 px state dot of a compose service, in its tone, with the ring that
// marks a service without a container. GUI thread only.

#include <QRectF>

class QPainter;
class QWidget;

namespace tolvan::ui {

struct ComposeLook;

struct ComposeDot {
    ComposeDot() = delete;
    static void paint(QPainter& painter, const QRectF& frame, const ComposeLook& look, const QWidget* widget);
};

}  // namespace tolvan::ui
