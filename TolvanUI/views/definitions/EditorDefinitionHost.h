#pragma once
// The code editor as a definition linker's text view: the pointer on its
// viewport, the keys on the editor, the link as an extra selection.
// GUI thread only.

#include <QPointer>

#include "TolvanUI/views/definitions/DefinitionTextHost.h"
#include "TolvanUI/views/editor/EditorTextView.h"

namespace tolvan::ui {

class EditorTextView;

class EditorDefinitionHost : public DefinitionTextHost {
public:
    explicit EditorDefinitionHost(EditorTextView& view) : view_(&view) {}

    QWidget* pointerWidget() const override;
    QWidget* keyWidget() const override;
    const QString& text() const override;
    std::optional<qsizetype> indexAt(const QPoint& point) const override;
    std::optional<QRect> globalRect(const TextRange& range) const override;
    qsizetype caret() const override;
    void placeCaret(qsizetype offset) override;
    void setLink(const std::optional<TextRange>& range) override;

private:
    QPointer<EditorTextView> view_;
};

}  // namespace tolvan::ui
