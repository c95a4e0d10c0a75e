#pragma once
// What a definition linker needs of the text view it serves: the widget
// that takes the pointer, the widget that takes the keys, the text, the
// character under a point, where a range stands on screen, the caret and
// the drawing of one link. The code editor and the patch text view each
// give one. GUI thread only.

#include <optional>

#include <QRect>
#include <QString>

#include "TolvanCore/text/TextRange.h"

class QWidget;
class QPoint;

namespace tolvan::ui {

class DefinitionTextHost {
public:
    virtual ~DefinitionTextHost() = default;
    virtual QWidget* pointerWidget() const = 0;
    virtual QWidget* keyWidget() const = 0;
    virtual const QString& text() const = 0;
    // The character whose box holds `point` (pointer widget coordinates);
    // none past a line's end or below the text.
    virtual std::optional<qsizetype> indexAt(const QPoint& point) const = 0;
    // The range's box in global coordinates; none when it is not laid out.
    virtual std::optional<QRect> globalRect(const TextRange& range) const = 0;
    virtual qsizetype caret() const = 0;
    virtual void placeCaret(qsizetype offset) = 0;
    // Draws `range` as a link (underlined, in the link colour), or none.
    virtual void setLink(const std::optional<TextRange>& range) = 0;
};

}  // namespace tolvan::ui
