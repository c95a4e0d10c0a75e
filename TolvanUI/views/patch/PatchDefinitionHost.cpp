#include "TolvanUI/views/patch/PatchDefinitionHost.h"

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/views/patch/PatchTextView.h"

namespace tolvan::ui {

namespace {
const QString kPatchDefinitionHostEmpty;
}

QWidget* PatchDefinitionHost::pointerWidget() const { return view_; }
QWidget* PatchDefinitionHost::keyWidget() const { return view_; }

const QString& PatchDefinitionHost::text() const {
    return view_ && view_->document() ? view_->document()->text() : kPatchDefinitionHostEmpty;
}

std::optional<qsizetype> PatchDefinitionHost::indexAt(const QPoint& point) const {
    if (!view_) return std::nullopt;
    return view_->characterAt(QPointF(point));
}

std::optional<QRect> PatchDefinitionHost::globalRect(const TextRange& range) const {
    if (!view_ || !view_->document()) return std::nullopt;
    QRectF box = view_->characterRect(range.location);
    if (range.length > 0) box = box.united(view_->characterRect(range.end() - 1));
    const QRect local = box.toAlignedRect();
    return QRect(view_->mapToGlobal(local.topLeft()), local.size());
}

qsizetype PatchDefinitionHost::caret() const { return view_ ? view_->caret() : 0; }

void PatchDefinitionHost::placeCaret(qsizetype offset) {
    if (view_) view_->setCaret(offset);
}

void PatchDefinitionHost::setLink(const std::optional<TextRange>& range) {
    if (!view_) return;
    if (range) view_->setLink(std::pair<qsizetype, qsizetype>(range->location, range->length));
    else view_->setLink(std::nullopt);
}

bool PatchDefinitionHost::accepts(const PatchDocument& document, qsizetype offset) {
    const auto row = document.row(offset);
    if (!row) return false;
    using Kind = PatchDocument::Row::Kind;
    const Kind kind = document.rows()[std::size_t(*row)].kind;
    return kind == Kind::Context || kind == Kind::Added || kind == Kind::Removed;
}

std::optional<std::pair<std::int64_t, std::int64_t>> PatchDefinitionHost::locate(const PatchDocument& document,
                                                                                 qsizetype offset) {
    const auto row = document.row(offset);
    if (!row) return std::nullopt;
    const auto& line = document.rows()[std::size_t(*row)].newLine;
    if (!line) return std::nullopt;
    return std::pair<std::int64_t, std::int64_t>(*line, offset - document.starts()[std::size_t(*row)]);
}

DefinitionLookup::Accepts PatchDefinitionHost::acceptsFor(PatchTextView& view) {
    return [view = QPointer<PatchTextView>(&view)](qsizetype offset) {
        return view && view->document() && accepts(*view->document(), offset);
    };
}

DefinitionLookup::Locate PatchDefinitionHost::locateFor(PatchTextView& view) {
    return [view = QPointer<PatchTextView>(&view)](
               qsizetype offset) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
        if (!view || !view->document()) return std::nullopt;
        return locate(*view->document(), offset);
    };
}

}  // namespace tolvan::ui
