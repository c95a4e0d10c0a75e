#pragma once
// A patch pane's text view as a definition linker's text view, and the
// pane's rules for it: a lookup may start only on lines that show file
// text (context, added and removed rows), and an offset maps to the new
// side's line and the column in it. GUI thread only.

#include <QPointer>

#include "TolvanUI/models/definitions/DefinitionLookup.h"
#include "TolvanUI/views/definitions/DefinitionTextHost.h"
#include "TolvanUI/views/patch/PatchTextView.h"

namespace tolvan::ui {

class PatchDocument;
class PatchTextView;

class PatchDefinitionHost : public DefinitionTextHost {
public:
    explicit PatchDefinitionHost(PatchTextView& view) : view_(&view) {}

    QWidget* pointerWidget() const override;
    QWidget* keyWidget() const override;
    const QString& text() const override;
    std::optional<qsizetype> indexAt(const QPoint& point) const override;
    std::optional<QRect> globalRect(const TextRange& range) const override;
    qsizetype caret() const override;
    void placeCaret(qsizetype offset) override;
    void setLink(const std::optional<TextRange>& range) override;

    // The rules over one document, as pure functions for the closures.
    static bool accepts(const PatchDocument& document, qsizetype offset);
    static std::optional<std::pair<std::int64_t, std::int64_t>> locate(const PatchDocument& document, qsizetype offset);
    // The closures, holding the view weakly.
    static DefinitionLookup::Accepts acceptsFor(PatchTextView& view);
    static DefinitionLookup::Locate locateFor(PatchTextView& view);

private:
    QPointer<PatchTextView> view_;
};

}  // namespace tolvan::ui
