#include "TolvanUI/views/patch/PatchGutter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

std::optional<PaletteRole> patchGutterFill(PatchDocument::Row::Kind kind) {
    using K = PatchDocument::Row::Kind;
    switch (kind) {
        case K::Header: return PaletteRole::SelectedFill;
        case K::Added: return PaletteRole::AddedMark;
        case K::Removed: return PaletteRole::RemovedMark;
        case K::Filler: return PaletteRole::FaintLine;
        default: return std::nullopt;
    }
}

// `over` laid on the opaque `under`, as one opaque colour: a plain copy
// instead of a blend.
QColor patchGutterOpaque(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

// A translucent fill in strips of fewer than 96 scan lines: the raster engine
// splits taller blends over a thread pool and waits for it, which costs more
// than the blend itself and stalls the frame when the machine is busy.
void patchGutterBlendInStrips(QPainter& painter, const QRectF& area, const QColor& color) {
    constexpr double kStrip = 64;
    for (double top = area.top(); top < area.bottom(); top += kStrip)
        painter.fillRect(QRectF(area.left(), top, area.width(), std::min(kStrip, area.bottom() - top)), color);
}

}  // namespace

PatchGutter::PatchGutter(PatchTextView* textView, QWidget* parent) : QWidget(parent), textView_(textView) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    fit();
}

void PatchGutter::setBlame(std::optional<PatchBlame> blame) {
    blame_ = std::move(blame);
    fit();
    update();
}

QFont PatchGutter::numberFont() const {
    const auto* doc = textView_ ? textView_->document().get() : nullptr;
    // Without a document the size is the one a document at the current setting gets.
    const EditorFontChoices spec = doc ? EditorFontChoices::normalised(doc->font().family, doc->font().size)
                                       : EditorFontChoices::normalised({}, EditorFontChoices::kDefaultSize);
    EditorFontChoices numbers = spec;
    numbers.size = std::max(spec.size - 1.5, EditorFontChoices::kLeastDerivedSize);
    return EditorFont::font(numbers, EditorFontStyle::Regular);
}

double PatchGutter::blameWidth() const {
    return blame_ ? QFontMetricsF(numberFont()).horizontalAdvance(QLatin1Char('8')) * 22 + 12 : 0;
}

double PatchGutter::columnWidth() const {
    return QFontMetricsF(numberFont()).horizontalAdvance(QLatin1Char('8')) * digits_ + 8;
}

bool PatchGutter::fit() {
    const int t = static_cast<int>(std::ceil(blameWidth() + columnWidth() * columns_ + 14));
    update();
    if (t == thickness_) return false;
    thickness_ = t;
    Q_EMIT thicknessChanged(t);
    return true;
}

double PatchGutter::toText(double y) const { return textView_ ? y - textView_->y() : y; }
double PatchGutter::fromText(double y) const { return textView_ ? y + textView_->y() : y; }

std::optional<int> PatchGutter::runOfRow(int row) const {
    if (!blame_ || !textView_ || !textView_->document()) return std::nullopt;
    const auto& rows = textView_->document()->rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
    const auto& n = rows[static_cast<std::size_t>(row)].newLine;
    return n ? blame_->runIndex(*n) : std::nullopt;
}

std::vector<std::optional<int>> PatchGutter::blameLabels(int first, int last) const {
    std::vector<std::optional<int>> out;
    if (!blame_ || !textView_ || !textView_->document()) return out;
    const auto& rows = textView_->document()->rows();
    std::optional<int> previous = runOfRow(first - 1);
    for (int r = first; r <= last && r < static_cast<int>(rows.size()); ++r) {
        const auto kind = rows[static_cast<std::size_t>(r)].kind;
        const auto run = runOfRow(r);
        if (run) {
            out.push_back(previous != run ? run : std::nullopt);
            previous = run;
        } else {
            out.push_back(std::nullopt);
            // Headers and expanders inside a run do not break it.
            if (kind != PatchDocument::Row::Kind::Header && kind != PatchDocument::Row::Kind::Expander)
                previous.reset();
        }
    }
    return out;
}

void PatchGutter::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    const QRect dirty = event->rect();
    const QColor panel = Palette::color(PaletteRole::Panel, dark);
    painter.fillRect(dirty, panel);
    const auto* doc = textView_ ? textView_->document().get() : nullptr;
    if (doc) {
        const QFont font = numberFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const double b = blameWidth();
        const double c = columnWidth();
        const auto range = textView_->rows(QRectF(0, toText(dirty.top()), 1, dirty.height()));
        if (range) {
            const auto labels = blameLabels(range->first, range->second);
            const double digit = metrics.horizontalAdvance(QLatin1Char('8'));
            for (int r = range->first; r <= range->second; ++r) {
                const auto& row = doc->rows()[static_cast<std::size_t>(r)];
                const QRectF box = textView_->rect(r);
                const double top = fromText(box.top());
                if (const auto fill = patchGutterFill(row.kind))
                    painter.fillRect(QRectF(0, top, width() - 1, box.height()),
                                     patchGutterOpaque(Palette::color(*fill, dark), panel));
                const double y = top + textView_->baseline();
                if (const auto run =
                        labels.empty() ? std::nullopt : labels[static_cast<std::size_t>(r - range->first)]) {
                    const GitBlameRun& g = blame_->runs[static_cast<std::size_t>(*run)];
                    if (g.isUncommitted()) {
                        painter.setPen(Palette::color(PaletteRole::Muted, dark));
                        painter.drawText(QPointF(6, y), QStringLiteral("Not committed"));
                    } else {
                        const QString hash = QString::fromStdString(g.hash).left(8);
                        painter.setPen(Palette::color(PaletteRole::Orange, dark));
                        painter.drawText(QPointF(6, y), hash);
                        QString author = QString::fromStdString(g.author);
                        const int k = static_cast<int>(hash.size());
                        if (author.size() > 21 - k) author = author.left(20 - k) + QStringLiteral("\u2026");
                        painter.setPen(Palette::color(PaletteRole::Muted, dark));
                        painter.drawText(QPointF(digit * (k + 1) + 6, y), author);
                    }
                }
                painter.setPen(Palette::color(PaletteRole::Muted, dark));
                const auto number = [&](std::optional<std::int64_t> n, double columnEnd) {
                    if (!n) return;
                    const QString text = QString::number(*n);
                    painter.drawText(QPointF(columnEnd - metrics.horizontalAdvance(text) - 4, y), text);
                };
                if (doc->side() == PatchDocument::Side::Unified) {
                    number(row.oldLine, b + c);
                    number(row.newLine, b + 2 * c);
                } else {
                    number(doc->side() == PatchDocument::Side::Old ? row.oldLine : row.newLine, b + c);
                }
                const double markX = b + c * columns_ + 2;
                if (row.kind == PatchDocument::Row::Kind::Removed) {
                    painter.setPen(Palette::color(PaletteRole::Red, dark));
                    painter.drawText(QPointF(markX, y), QStringLiteral("\u2212"));
                } else if (row.kind == PatchDocument::Row::Kind::Added) {
                    painter.setPen(Palette::color(PaletteRole::Added, dark));
                    painter.drawText(QPointF(markX, y), QStringLiteral("+"));
                }
            }
        }
        if (blame_)
            patchGutterBlendInStrips(painter, QRectF(b - 1, dirty.top(), 1, dirty.height()),
                                     Palette::color(PaletteRole::FaintLine, dark));
    }
    // The edge lies on the panel alone (the row fills stop short of it).
    painter.fillRect(QRectF(width() - 1, dirty.top(), 1, dirty.height()),
                     patchGutterOpaque(Palette::color(PaletteRole::Line, dark), panel));
}

std::optional<int> PatchGutter::blameRun(const QPointF& point) const {
    if (!blame_ || !textView_ || !textView_->document() || point.x() >= blameWidth()) return std::nullopt;
    const auto r = textView_->row(toText(point.y()));
    return r ? runOfRow(*r) : std::nullopt;
}

QString PatchGutter::toolTip(std::optional<int> run) const {
    if (!run || !blame_ || *run < 0 || *run >= static_cast<int>(blame_->runs.size())) return {};
    const GitBlameRun& g = blame_->runs[static_cast<std::size_t>(*run)];
    if (g.isUncommitted()) return QStringLiteral("Not committed yet.");
    const QString date = QString::fromStdString(g.date);
    return QString::fromStdString(g.summary) + u'\n' + QString::fromStdString(g.author) + QStringLiteral(", ") +
           (dateText_ ? dateText_(date) : date) + u'\n' + QString::fromStdString(g.hash).left(12) +
           QStringLiteral("\nClick to open the commit.");
}

void PatchGutter::mousePressEvent(QMouseEvent* event) {
    if (!textView_ || !textView_->document()) return;
    if (const auto run = blameRun(event->position())) {
        const GitBlameRun& g = blame_->runs[static_cast<std::size_t>(*run)];
        if (!g.isUncommitted() && onBlame_) onBlame_(g);
        return;
    }
    const double y = toText(event->position().y());
    const auto r = textView_->row(y);
    if (r && textView_->document()->rows()[static_cast<std::size_t>(*r)].kind == PatchDocument::Row::Kind::Header)
        textView_->handleClick(event->modifiers().testFlag(Qt::AltModifier), std::nullopt, QPointF(0, y));
}

void PatchGutter::mouseMoveEvent(QMouseEvent* event) {
    setCursor(blame_ && event->position().x() < blameWidth() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool PatchGutter::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTip(blameRun(help->pos()));
        if (text.isEmpty()) QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<qt>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")),
                               this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tolvan::ui
