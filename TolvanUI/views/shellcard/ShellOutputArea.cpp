/*
 * Switches between three stacked pages by the state of the card's history: an explanation, one
 * run's output, or the comparison of two runs. refresh chooses the page and fills it, while
 * refreshLive updates the page in front when the live run is the one shown. The output and
 * comparison pages give their ShellLinesView a row count and a function that looks up the run or
 * the result again on each call. A comparison may arrive late: showComparison asks for it, and the
 * ready signal leads back there.
 */
#include "TolvanUI/views/shellcard/ShellOutputArea.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "TolvanUI/models/scope/ShellRuns.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/shellcard/ShellComparison.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Gives "⋯ 1 unchanged line" for 1 and "⋯ 12 unchanged lines" for 12.
QString shellOutputAreaFoldText(std::int64_t n) {
    return QStringLiteral("\u22ef ") + QString::number(n) + QStringLiteral(" unchanged ") +
           (n == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

}  // namespace

ShellOutputArea::ShellOutputArea(ShellCardModel& card, ShellRuns& cards, QWidget* parent)
    : QStackedWidget(parent), card_(&card), cards_(cards) {
    explanation_ = new QLabel(this);
    explanation_->setAlignment(Qt::AlignCenter);
    explanation_->setWordWrap(true);
    explanation_->setContentsMargins(20, 20, 20, 20);
    output_ = new ShellLinesView(this);
    comparison_ = new QWidget(this);
    auto* column = new QVBoxLayout(comparison_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(comparison_);
    header->setFixedHeight(24);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    against_ = new QLabel(header);
    counts_ = new QLabel(header);
    // The two counts are coloured by HTML spans, which need rich text.
    counts_->setTextFormat(Qt::RichText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9);
    against_->setFont(mono);
    counts_->setFont(mono);
    row->addWidget(against_, 1);
    row->addWidget(counts_);
    column->addWidget(header);
    diff_ = new ShellLinesView(comparison_);
    column->addWidget(diff_, 1);
    addWidget(explanation_);
    addWidget(output_);
    addWidget(comparison_);
    // A result that arrives while another page is in front is ignored here; refresh asks for the
    // comparison again when it turns to that page.
    connect(&card.history().comparison(), &ShellComparison::ready, this, [this] {
        if (currentWidget() == comparison_) showComparison();
    });
    refresh();
}

ShellOutputArea::Page ShellOutputArea::page() const {
    if (currentWidget() == output_) return Page::Output;
    if (currentWidget() == comparison_) return Page::Comparison;
    return Page::Explanation;
}

QString ShellOutputArea::explanationText() const { return explanation_->text(); }
QString ShellOutputArea::comparisonHeader() const { return against_->text() + QLatin1Char(' ') + counts_->text(); }

void ShellOutputArea::refresh() {
    // card_ becomes null when the model is destroyed, whereas cards_ is a plain reference and has
    // to outlive this widget's use of it.
    if (!card_) return;
    const ShellRun* run = card_->history().shown();
    if (!run) {
        explanation_->setText(cards_.explanation(*card_).join(QStringLiteral("\n\n")));
        explanation_->setStyleSheet(
            QStringLiteral("color: %1;").arg(Palette::color(PaletteRole::Muted, this).name(QColor::HexArgb)));
        setCurrentWidget(explanation_);
        shownRun_ = nullptr;
        return;
    }
    // With the switch on but no earlier run there is nothing to compare with, and the output page
    // is shown.
    if (card_->history().diffing() && card_->history().previous()) {
        setCurrentWidget(comparison_);
        showComparison();
        return;
    }
    // True when coming from another page or another run, and the view then jumps to the end.
    // shownRun_ serves only for this comparison of addresses and is not dereferenced.
    const bool first = currentWidget() != output_ || shownRun_ != static_cast<const void*>(run);
    setCurrentWidget(output_);
    showOutput(first);
}

void ShellOutputArea::changeEvent(QEvent* event) {
    QStackedWidget::changeEvent(event);
    // The explanation and the comparison's counts carry the look's colours.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void ShellOutputArea::refreshLive() {
    // The shown run is the live one only if both are the same object, so addresses are compared.
    // live() is tested first because it is dereferenced after that.
    if (!card_ || !card_->history().live() || card_->history().shown() != &*card_->history().live()) return;
    // False leaves the scrolling to showOutput's own test for growth. From the explanation page
    // the choice of page has to be made anew, so that case goes through refresh.
    if (currentWidget() == output_) showOutput(false);
    else if (currentWidget() == comparison_) showComparison();
    else refresh();
}

// Needs a shown run; both callers have made sure of one.
void ShellOutputArea::showOutput(bool firstShow) {
    const ShellRun* run = card_->history().shown();
    shownRun_ = run;
    const ShellOutput& output = run->output;
    const std::int64_t head = static_cast<std::int64_t>(output.head.size());
    const std::int64_t tail = static_cast<std::int64_t>(output.tail().size());
    const bool cut = output.cutLines > 0;
    const bool empty = output.count == 0;
    // A head of 100 lines, a cut and a tail of 50 make 151 rows. A run without output gets one
    // row, which holds the note.
    const std::int64_t rows = head + (cut ? 1 : 0) + tail + (empty ? 1 : 0);
    QPointer<ShellCardModel> card = card_;
    const QString cutNote = cut ? ShellCardTexts::cutNote(output.cutLines, output.cutBytes) : QString();
    const QString emptyNote =
        QString::fromUtf8(run->status.isRunning() ? ShellCardTexts::kNoOutputYet : ShellCardTexts::kNoOutput);
    // The rows answer for this run only: until the next refresh lays out
    // another run's rows, a new run (with no lines yet) answers none.
    auto rowAt = [card, id = run->status.id, head, cut, cutNote, emptyNote,
                  empty](std::int64_t i) -> ShellLinesView::Row {
        // The run is looked up on each call instead of being captured, as the model may be gone or
        // show another run by the time a row is painted.
        const ShellRun* now = card ? card->history().shown() : nullptr;
        if (!now || now->status.id != id) return {};
        const ShellOutput& out = now->output;
        if (empty) return {nullptr, emptyNote, ShellLinesView::Kind::Empty};
        if (i < head) {
            // The row count dates from the last setRows while the lines are read now, so the index
            // is checked against the present size; a row that no longer exists comes back blank.
            if (static_cast<std::size_t>(i) >= out.head.size()) return {};
            const ShellLine& line = out.head[static_cast<std::size_t>(i)];
            return {&line.text, {}, line.err ? ShellLinesView::Kind::Err : ShellLinesView::Kind::Out};
        }
        if (cut && i == head) return {nullptr, cutNote, ShellLinesView::Kind::Note};
        const auto t = out.tail();
        // After a head of 100 lines row 100 is the cut note, so row 101 is index 0 of the tail.
        const std::size_t at = static_cast<std::size_t>(i - head - (cut ? 1 : 0));
        if (at >= t.size()) return {};
        return {&t[at].text, {}, t[at].err ? ShellLinesView::Kind::Err : ShellLinesView::Kind::Out};
    };
    // Follows the end when first shown and, while the run runs, whenever it grows.
    const bool grew = output.count != shownCount_;
    // Once the run has stopped running, growth alone does not move the view, and the reader keeps
    // the place.
    const bool toEnd = firstShow || (grew && run->status.isRunning());
    shownCount_ = output.count;
    output_->setRows(rows, std::move(rowAt), toEnd);
}

void ShellOutputArea::showComparison() {
    const ShellRun* newer = card_->history().shown();
    const ShellRun* older = card_->history().previous();
    // The ready signal can come after the shown or the previous run has gone, so both are tested
    // here as well.
    if (!newer || !older) return;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(older->status.startedAt.millisSinceEpoch);
    against_->setText(QStringLiteral("Against the run of ") + QLocale().toString(at, QLocale::ShortFormat) +
                      QStringLiteral(" (") + QString::fromStdString(older->status.summary()) + QStringLiteral(")"));
    ShellComparison& comparison = card_->history().comparison();
    // A result already at hand is shown in this same call. Otherwise ready brings control back
    // here, and the same pair is requested once more.
    comparison.request(*older, *newer);
    const ShellComparison::Result* result = comparison.result(ShellComparison::pairOf(*older, *newer));
    if (!result) return;  // shown when it is ready
    counts_->setText(
        QStringLiteral("<span style=\"color:%1\">+%2</span>&nbsp;&nbsp;<span style=\"color:%3\">\u2212%4</span>")
            .arg(Palette::color(PaletteRole::Green, this).name())
            .arg(result->counts.added)
            .arg(Palette::color(PaletteRole::Red, this).name())
            .arg(result->counts.removed));
    // Cut lines were never compared: the counts are of the kept lines, and
    // the first row says so.
    const std::optional<QString> note = ShellCardTexts::comparedNote(newer->output.cutLines, older->output.cutLines);
    // The note takes row 0 when there is one, and the other rows move down by one; the row
    // functions below subtract lead again.
    const std::int64_t lead = note ? 1 : 0;
    // Without a difference one sentence stands in for the rows.
    if (result->counts.added == 0 && result->counts.removed == 0) {
        const QString same = QString::fromUtf8(note ? ShellCardTexts::kSameKeptOutput : ShellCardTexts::kSameOutput);
        diff_->setRows(
            1 + lead,
            [same, note, lead](std::int64_t i) {
                if (i < lead) return ShellLinesView::Row{nullptr, *note, ShellLinesView::Kind::Note};
                return ShellLinesView::Row{nullptr, same, ShellLinesView::Kind::Empty};
            },
            false);
        return;
    }
    // The rows stay with the comparison, which keeps them until another pair.
    const ShellComparison::Result* held = result;
    QPointer<ShellComparison> owner(&comparison);
    // The function keeps the pair and not the result pointer. If the comparison is gone or has no
    // result for this pair, the row comes back blank.
    const ShellComparison::Pair pair = result->pair;
    diff_->setRows(
        static_cast<std::int64_t>(held->rows.size()) + lead,
        [owner, pair, note, lead](std::int64_t at) -> ShellLinesView::Row {
            if (at < lead) return {nullptr, *note, ShellLinesView::Kind::Note};
            const std::int64_t i = at - lead;
            const ShellComparison::Result* r = owner ? owner->result(pair) : nullptr;
            if (!r || i >= static_cast<std::int64_t>(r->rows.size())) return {};
            const ShellDiff::Row& row = r->rows[static_cast<std::size_t>(i)];
            // A row is either a fold of unchanged lines or a single line, so line() is
            // dereferenced only once unchanged() has answered null.
            if (const auto* fold = row.unchanged())
                return {nullptr, shellOutputAreaFoldText(fold->count), ShellLinesView::Kind::Fold};
            const GitDiffLine* line = row.line();
            const auto kind = line->kind == GitDiffLine::Kind::Added     ? ShellLinesView::Kind::Added
                              : line->kind == GitDiffLine::Kind::Removed ? ShellLinesView::Kind::Removed
                                                                         : ShellLinesView::Kind::Context;
            // The view gets a pointer into the result's own line, not a copy of its text.
            return {&line->text, {}, kind};
        },
        false);
}

}  // namespace tolvan::ui
