/*
 * Builds three bars for the query card (the pending preview, the released result, and the footer
 * for a stopped or tail result) and keeps them in line with the model. The widgets are made once,
 * in the constructor; refresh() then reads the model and sets texts, colours and visibility.
 * Buttons do not change the bars themselves: they start an operation on the model, and the outcome
 * shows at the next refresh(). The footer gives way to both other bars, so it is hidden whenever
 * one of them shows.
 */
#include "TolvanUI/views/query/QueryCardBars.h"

#include <functional>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/text/ElidedText.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A bar's row: its fill under the items, a hairline above or below.
class QueryBarsRow : public QWidget {
public:
    // The height given is that of the fill; the hairline adds one pixel. A preview bar of 28 is 29
    // tall, with the fill on rows 0 to 27 and the line on row 28. A footer of 26 is 27 tall, with
    // the line on row 0.
    QueryBarsRow(PaletteRole fill, double opacity, bool lineBelow, int height, QWidget* parent)
        : QWidget(parent), fill_(fill), opacity_(opacity), lineBelow_(lineBelow) {
        setFixedHeight(height + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool dark = Palette::isDark(this);
        const QRect line = lineBelow_ ? QRect(0, height() - 1, width(), 1) : QRect(0, 0, width(), 1);
        p.fillRect(rect().adjusted(0, lineBelow_ ? 0 : 1, 0, lineBelow_ ? -1 : 0),
                   Palette::withOpacity(Palette::color(fill_, dark), opacity_));
        p.fillRect(line, Palette::color(PaletteRole::Line, dark));
    }

private:
    PaletteRole fill_;
    double opacity_;
    bool lineBelow_;
};

// The extra pixel of margin is on the hairline's side, so items are centred on the fill and not on
// the whole widget. lineBelow has to match the value given to the row.
QHBoxLayout* queryBarsLayout(QWidget* row, bool lineBelow) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, lineBelow ? 0 : 1, 10, lineBelow ? 1 : 0);
    layout->setSpacing(10);
    return layout;
}

// The label type is a parameter so that plain labels and ElidedText ones get the same font.
template <class Label = QLabel>
Label* queryBarsText(QWidget* parent, bool semibold = false) {
    auto* label = new Label(parent);
    QFont font = label->font();
    font.setPixelSize(11);
    if (semibold) font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* queryBarsIcon(QWidget* parent, const QString& name, PaletteRole tone) {
    auto* label = new QLabel(parent);
    label->setPixmap(IconSet::icon(name, Palette::color(tone, Palette::isDark(parent)), 12).pixmap(12, 12));
    return label;
}

// Stores a fixed colour in the palette, so it has to be called again after a switch between light
// and dark; refresh() does that for the preview's texts.
void queryBarsTone(QLabel* label, PaletteRole tone) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, Palette::isDark(label)));
    label->setPalette(palette);
}

// One model operation in its own task, as a button starts it; the model
// guards itself after every await.
void queryBarsRun(QPointer<QueryCardModel> model, std::function<QCoro::Task<>(QueryCardModel&)> step) {
    // The model is held weakly and checked when the body starts, so a model deleted before then
    // makes this a no-op. The body is a coroutine whose captures live in the lambda object, not in
    // the coroutine's frame. It is therefore moved into the task: called from here, it could be
    // suspended while its captures die with this function.
    auto body = [model, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (model) co_await step(*model);
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace

QueryCardBars::QueryCardBars(QueryCardModel& model, QWidget* parent) : QObject(parent), model_(&model) {
    buildPreview(parent);
    buildReleased(parent);
    buildFooter(parent);
    // Needs all three bars in place, as refresh() sets widgets in each of them.
    refresh();
}

void QueryCardBars::buildPreview(QWidget* parent) {
    previewRow_ = new QueryBarsRow(PaletteRole::SelectedFill, 1.0, true, 28, parent);
    auto* layout = queryBarsLayout(previewRow_, true);
    layout->addWidget(queryBarsIcon(previewRow_, QStringLiteral("eye"), PaletteRole::Accent));
    // Kept in a member although its text never changes, because refresh() sets its colour again.
    auto* title = previewTitle_ = queryBarsText(previewRow_, true);
    title->setText(QStringLiteral("Preview"));
    queryBarsTone(title, PaletteRole::Accent);
    layout->addWidget(title);
    previewSentence_ = queryBarsText(previewRow_);
    layout->addWidget(previewSentence_);
    // In a narrow card the time and the status give up room before the
    // sentence and the buttons do.
    previewTime_ = queryBarsText<ElidedText>(previewRow_);
    queryBarsTone(previewTime_, PaletteRole::Muted);
    layout->addWidget(previewTime_);
    // Pushes the status and the buttons to the right edge.
    layout->addStretch(1);
    previewStatus_ = queryBarsText<ElidedText>(previewRow_);
    layout->addWidget(previewStatus_);
    discard_ = new PartButton(QStringLiteral("Discard"), PartButton::Look::Neutral, previewRow_);
    discard_->setToolTip(QStringLiteral("Forget this preview."));
    layout->addWidget(discard_);
    apply_ = new BarButton(QStringLiteral("Apply"), KeyText::command("sql.run"), true,
                           QStringLiteral("Runs it again and commits, only if it touches as many rows as the "
                                          "preview did."),
                           previewRow_);
    layout->addWidget(apply_);
    // Discard only forgets: nothing is sent to the box.
    connect(discard_, &QAbstractButton::clicked, this, [this] {
        // Discarding returns at once, so it needs no task, but the model may be gone and is
        // checked here.
        if (model_) model_->runs().discardPreview();
    });
    connect(apply_, &QAbstractButton::clicked, this,
            [this] { queryBarsRun(model_, [](QueryCardModel& m) { return m.runs().applyPreview(); }); });
}

void QueryCardBars::buildReleased(QWidget* parent) {
    releasedRow_ = new QueryBarsRow(PaletteRole::Canvas, 1.0, false, 26, parent);
    auto* layout = queryBarsLayout(releasedRow_, false);
    layout->addWidget(queryBarsIcon(releasedRow_, QStringLiteral("arrow.clockwise"), PaletteRole::Muted));
    // Left empty; refresh() fills it in when the result has been released.
    releasedText_ = queryBarsText<ElidedText>(releasedRow_);
    layout->addWidget(releasedText_);
    runAgain_ = new PartButton(QStringLiteral("Run Again"), PartButton::Look::Neutral, releasedRow_);
    runAgain_->setToolTip(QStringLiteral("Run the same statement again. The box freed this result's memory."));
    layout->addWidget(runAgain_);
    layout->addStretch(1);
    connect(runAgain_, &QAbstractButton::clicked, this,
            [this] { queryBarsRun(model_, [](QueryCardModel& m) { return m.runs().runAgain(); }); });
}

void QueryCardBars::buildFooter(QWidget* parent) {
    // The low opacity makes the amber a faint wash over whatever is behind the bar.
    footerRow_ = new QueryBarsRow(PaletteRole::Amber, 0.08, false, 26, parent);
    auto* layout = queryBarsLayout(footerRow_, false);
    // Has no picture yet, since refresh() chooses between the tail and the stopped icon.
    footerIcon_ = new QLabel(footerRow_);
    layout->addWidget(footerIcon_);
    // The notice and the footer's text give up room before their buttons.
    footerText_ = queryBarsText<ElidedText>(footerRow_);
    layout->addWidget(footerText_);
    tailProgress_ = new QProgressBar(footerRow_);
    // An empty range turns the bar into a busy indicator, as the length of the work is not known.
    tailProgress_->setRange(0, 0);
    tailProgress_->setTextVisible(false);
    tailProgress_->setFixedSize(40, 6);
    layout->addWidget(tailProgress_);
    lastRows_ = new PartButton(QStringLiteral("Last 500 Rows"), PartButton::Look::Neutral, footerRow_);
    lastRows_->setToolTip(QStringLiteral("Runs the query to the end, keeps only the last rows and counts them all."));
    layout->addWidget(lastRows_);
    // This title is only a start value. refresh() replaces it, based on the number of buffered
    // rows, whenever the footer is shown.
    loadUpTo_ = new PartButton(QStringLiteral("Load up to 10"), PartButton::Look::Neutral, footerRow_);
    loadUpTo_->setToolTip(QStringLiteral("Runs the query again with a bigger cap."));
    layout->addWidget(loadUpTo_);
    firstRows_ = new PartButton(QStringLiteral("Back to the First Rows"), PartButton::Look::Neutral, footerRow_);
    firstRows_->setToolTip(QStringLiteral("Show the first rows again, still buffered in the box."));
    layout->addWidget(firstRows_);
    layout->addStretch(1);
    connect(lastRows_, &QAbstractButton::clicked, this,
            [this] { queryBarsRun(model_, [](QueryCardModel& m) { return m.pages().loadTail(); }); });
    connect(loadUpTo_, &QAbstractButton::clicked, this,
            [this] { queryBarsRun(model_, [](QueryCardModel& m) { return m.runs().loadUpTo(); }); });
    connect(firstRows_, &QAbstractButton::clicked, this,
            [this] { queryBarsRun(model_, [](QueryCardModel& m) { return m.pages().backToFirstRows(); }); });
}

// Works everything out anew from the model and remembers nothing between calls, so it can be
// repeated freely. Once the model is gone the bars keep their last look.
void QueryCardBars::refresh() {
    if (!model_) return;
    const QueryCardModel& m = *model_;
    const auto& pending = m.runs().pending();
    previewRow_->setVisible(pending.has_value());
    queryBarsTone(previewTitle_, PaletteRole::Accent);
    queryBarsTone(previewTime_, PaletteRole::Muted);
    if (pending) {
        const bool wrote = pending->preview.wrote;
        const bool canApply = m.runs().canApply();
        previewSentence_->setText(QueryCardTexts::previewSentence(wrote, pending->tag));
        previewTime_->setWhole(QueryCardTexts::previewTime(pending->durationMs));
        const auto status = QueryCardTexts::previewStatus(wrote, canApply);
        previewStatus_->setVisible(status.has_value());
        // An absent status also clears the text, so the hidden label does not hold the status of
        // an earlier preview.
        previewStatus_->setWhole(status.value_or(QString()));
        queryBarsTone(previewStatus_, wrote ? PaletteRole::Amber : PaletteRole::Muted);
        // Apply is off while any run is in progress, even if the preview itself could be applied.
        apply_->setEnabled(canApply && !m.isRunning());
    }

    releasedRow_->setVisible(m.result().released());
    if (m.result().released())
        releasedText_->setWhole(QueryCardTexts::releasedText(m.pages().grid().rows.loadedCount()));

    // Null both when there is no result state and when the state is not a complete one; the
    // stopped notice needs a complete one.
    const auto* complete = m.result().state() ? m.result().state()->complete() : nullptr;
    // The stopped notice speaks of the first rows shown and offers more of
    // them: a run cancelled before it showed any (a write, or a read stopped
    // while it started) has none, and its status line says it was cancelled.
    const bool stopped = complete && complete->truncated && !m.pages().grid().columns.empty();
    // A tail brings up the footer even when the result was not stopped. A pending preview or a
    // released result hides it in either case.
    const bool footer = !m.result().released() && !pending && (stopped || m.result().tail());
    footerRow_->setVisible(footer);
    // The items inside a hidden footer keep old values, which are all set again before it next
    // shows.
    if (!footer) return;
    const bool tail = m.result().tail().has_value();
    // A truncated result whose tail is loaded satisfies both cases; the tail then wins, for the
    // icon, the text and the buttons alike.
    footerIcon_->setPixmap(IconSet::icon(tail ? QStringLiteral("arrow.down.to.line") : QStringLiteral("scissors"),
                                         Palette::color(PaletteRole::Amber, Palette::isDark(footerRow_)), 12)
                               .pixmap(12, 12));
    if (tail) {
        const TailPage& page = *m.result().tail();
        footerText_->setWhole(QueryCardTexts::tailText(std::int64_t(page.rows.size()), page.totalRows));
    } else {
        // Shown only when stopped, so there is a complete state.
        footerText_->setWhole(QueryCardTexts::stoppedText(
            QueryCardTexts::stoppedRows(m.result().bufferedRows(), *complete), complete->byteCap));
    }
    // More rows come from running the statement again as a read; a write that
    // returned rows keeps the ones shown and offers nothing it cannot do.
    const bool more = !tail && m.result().readsAgain();
    // With a tail, only the way back is offered. Without one, a statement that can be read again
    // offers the last rows and, if the cap can still grow, a bigger load. Otherwise the notice
    // stands without buttons.
    firstRows_->setVisible(tail);
    lastRows_->setVisible(more);
    loadUpTo_->setVisible(more && QueryRun::loadsMore(m.result().bufferedRows()));
    loadUpTo_->setText(QueryCardTexts::loadUpToTitle(m.result().bufferedRows()));
    // Shows only while the tail is on its way. Once it has arrived, `more` is false and the
    // indicator goes together with the buttons.
    tailProgress_->setVisible(more && m.result().loadingTail());
}

}  // namespace tolvan::ui
