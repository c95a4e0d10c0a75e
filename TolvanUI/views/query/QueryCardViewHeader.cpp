/*
 * Creates the strip's widgets once and afterwards only shows, hides and relabels them from the
 * card's model. The model's explain and export signals lead to refreshHeader or
 * refreshExportAsking, while clicks start coroutines that hold the model weakly, because it may go
 * while they wait. A save runs from the file picker to exportResult. If the model then raises a
 * question, refreshExportAsking shows it and the answer goes back through confirm or dropAsking.
 * exportBox_ and shownExportAsk_ are set and cleared together, and the comparison of questions
 * relies on that.
 */
#include "TolvanUI/views/query/QueryCardView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanUI/models/app/CardContext.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/views/design/ButtonGroup.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/design/PartSwitcher.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/theme/Palette.h"

// The result header of the query card: the tabs on PostgreSQL, then either
// the plan's header with Rerun, or the result's status, column count and
// copy and save buttons, and the save's question before it replaces a file.

namespace tolvan::ui {
namespace {

QLabel* queryHeaderText(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// The colour is resolved for light or dark at the moment of the call, so a theme change reaches a
// label only when it is toned again, which refreshHeader does for its labels.
void queryHeaderTone(QLabel* label, PaletteRole tone) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, Palette::isDark(label)));
    label->setPalette(palette);
}

QProgressBar* queryHeaderProgress(QWidget* parent) {
    auto* progress = new QProgressBar(parent);
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(40, 6);
    return progress;
}

// Every format other than Csv reads as JSON here, so a further format needs its own case.
QString queryHeaderFormatName(ExportFormat format) {
    return format == ExportFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("JSON");
}

// A failed save goes to the error banner, any other outcome to the notice banner.
void queryHeaderExportNote(const WeakAreas<CardContext>& window, const QString& note) {
    // With the window gone there is no banner to write to, and the outcome is dropped.
    if (!window) return;
    // The choice rests on the note's English opening words. If the wording of a failure changes,
    // this prefix must change with it, or failures appear as ordinary notices.
    if (note.startsWith(QStringLiteral("Export failed")))
        window->banners.showErrorBanner(note.toStdString(), std::nullopt);
    else window->banners.setBanner(note);
}

}  // namespace

// Adds the controls from left to right and leaves their visibility to refreshHeader. The
// connections at the end dereference query_ unchecked, so the model must be alive when this runs.
void QueryCardView::buildHeader(QWidget* parent) {
    header_ = new QWidget(parent);
    header_->setFixedHeight(26);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(12);
    tabs_ = PartSwitcher::segmented({{QStringLiteral("results"), QStringLiteral("Results")},
                                     {QStringLiteral("explain"), QStringLiteral("Explain")}},
                                    header_);
    tabs_->setToolTip(QString::fromUtf8(QueryCardModel::kExplainHelp));
    connect(tabs_, &PartSwitcher::picked, this, [this](const QVariant& value) {
        setTab(value.toString() == QLatin1String("explain") ? ResultTab::Explain : ResultTab::Results);
    });
    row->addWidget(tabs_);
    status_ = queryHeaderText(header_);
    row->addWidget(status_);
    columns_ = queryHeaderText(header_);
    row->addWidget(columns_);
    planTitle_ = queryHeaderText(header_);
    row->addWidget(planTitle_);
    planTime_ = queryHeaderText(header_);
    row->addWidget(planTime_);
    // The stretch keeps the tabs and texts at the left edge and pushes progress, Rerun, copy and
    // save to the right, whichever of them are visible.
    row->addStretch(1);
    planProgress_ = queryHeaderProgress(header_);
    row->addWidget(planProgress_);
    rerun_ = new PartButton(QStringLiteral("Rerun"), PartButton::Look::Neutral, header_);
    rerun_->setToolTip(QStringLiteral("Explain the statement under the cursor again."));
    connect(rerun_, &QAbstractButton::clicked, this, [this] { explainPressed(); });
    row->addWidget(rerun_);
    copyLabel_ = queryHeaderText(header_);
    copyLabel_->setText(QStringLiteral("Copy as"));
    row->addWidget(copyLabel_);
    copy_ =
        new ButtonGroup({{QStringLiteral("TSV"), QStringLiteral("Copy the rows fetched so far, tab separated."), false,
                          [this] { copyWholeGrid(false); }},
                         {QStringLiteral("Markdown"),
                          QStringLiteral("Copy the rows fetched so far as a Markdown table, for a ticket or Slack."),
                          false, [this] { copyWholeGrid(true); }}},
                        header_);
    row->addWidget(copy_);
    saveLabel_ = queryHeaderText(header_);
    saveLabel_->setText(QStringLiteral("Save as"));
    row->addWidget(saveLabel_);
    save_ = new ButtonGroup(
        {{QStringLiteral("CSV"), QStringLiteral("Save the whole result to a CSV file, with no row limit."), false,
          [this] { saveWholeResult(ExportFormat::Csv); }},
         {QStringLiteral("JSON"), QStringLiteral("Save the whole result to a JSON file, with no row limit."), false,
          [this] { saveWholeResult(ExportFormat::Json); }}},
        header_);
    row->addWidget(save_);
    exportProgress_ = queryHeaderProgress(header_);
    row->addWidget(exportProgress_);
    exportText_ = queryHeaderText(header_);
    row->addWidget(exportText_);

    connect(&query_->exports(), &QueryExport::exportingChanged, this, [this] { refreshHeader(); });
    connect(&query_->exports(), &QueryExport::askingChanged, this, [this] { refreshExportAsking(); });
    // The plan view is redrawn only while its tab is chosen; setTab refreshes the lower half when
    // the user switches to it, so a change missed while hidden is caught up then.
    connect(&query_->explain(), &QueryExplain::changed, this, [this] {
        refreshHeader();
        if (postgres() && tab_ == ResultTab::Explain) explain_->refresh();
    });
}

ExplainTreeSource QueryCardView::explainSource() const {
    // A view that outlives its model gets an empty source instead of a dangling one.
    return query_ ? query_->explain().source() : ExplainTreeSource{};
}

void QueryCardView::setTab(ResultTab tab) {
    // Without PostgreSQL a request for the plan falls back to Results, so tab_ is not set to
    // Explain there.
    if (tab == ResultTab::Explain && !postgres()) tab = ResultTab::Results;
    // Must be read before tab_ is overwritten. Going from Results to Explain gives true; choosing
    // Explain while already on it gives false and so starts no run.
    const bool chosen = tab == ResultTab::Explain && tab_ != ResultTab::Explain;
    tab_ = tab;
    tabs_->setSelection(tab == ResultTab::Explain ? QStringLiteral("explain") : QStringLiteral("results"));
    refreshResults();
    // The tab explains by itself only the first time, with nothing to show:
    // not over a plan, not while one runs, not again after a failure (Rerun does).
    const QueryExplain* explain = query_ ? &query_->explain() : nullptr;
    if (chosen && explain && !explain->plan() && !explain->running() && !explain->error()) explainPressed();
}

void QueryCardView::explainPressed() {
    QPointer<QueryCardModel> weak = query_;
    if (!weak) return;
    TaskHandle<>::start([weak](CancelToken) -> QCoro::Task<> {
        if (weak) co_await weak->runs().explainStatement();
    });
}

// Recomputes everything from the model, so it can be called after any change and in any order with
// the other refreshes.
void QueryCardView::refreshHeader() {
    if (!query_) return;
    const bool hasColumns = !query_->pages().grid().columns.empty();
    const bool pg = postgres();
    // On PostgreSQL the strip stays even without a result, because it carries the tabs. Elsewhere
    // it needs columns and no error, so a failed run there hides it together with its rule.
    const bool shows = (!query_->result().error() && hasColumns) || pg;
    header_->setVisible(shows);
    headerRule_->setVisible(shows);
    tabs_->setVisible(pg);
    const bool plan = pg && tab_ == ResultTab::Explain;
    const bool results = hasColumns && !plan;

    const auto& explained = query_->explain().plan();
    planTitle_->setVisible(plan && explained);
    // The time is optional within a plan: one without executionMs shows its title alone.
    planTime_->setVisible(plan && explained && explained->executionMs);
    planProgress_->setVisible(plan && query_->explain().running());
    rerun_->setVisible(plan);
    if (plan && explained) {
        planTitle_->setText(query_->explain().analyzed() ? QStringLiteral("EXPLAIN ANALYZE")
                                                         : QStringLiteral("EXPLAIN, not run (not a SELECT)"));
        if (explained->executionMs) planTime_->setText(QueryCardTexts::milliseconds(*explained->executionMs));
    }

    for (QWidget* w : {static_cast<QWidget*>(status_), static_cast<QWidget*>(columns_),
                       static_cast<QWidget*>(copyLabel_), static_cast<QWidget*>(copy_)})
        w->setVisible(results);
    // Holds the format while a save runs and is empty otherwise. The save buttons and the progress
    // swap on it, so no second save can be started from here during the first.
    const auto& exporting = query_->exports().exporting();
    saveLabel_->setVisible(results && !exporting);
    save_->setVisible(results && !exporting);
    exportProgress_->setVisible(results && exporting);
    exportText_->setVisible(results && exporting);
    if (exporting)
        exportText_->setText(QStringLiteral("Exporting ") + queryHeaderFormatName(*exporting) + QStringLiteral("…"));
    // Resets all the texts to muted before the amber case below; without this the status would
    // stay amber after a copy note has gone.
    for (QLabel* label : {status_, columns_, copyLabel_, planTitle_, planTime_, saveLabel_, exportText_})
        queryHeaderTone(label, PaletteRole::Muted);
    // Hidden labels keep their old text, which is set anew the next time the results are shown.
    if (!results) return;
    // A copy note takes the place of the status line for as long as the model holds one.
    if (const auto& note = query_->copyNote()) {
        status_->setText(*note);
        queryHeaderTone(status_, PaletteRole::Amber);
    } else {
        status_->setText(query_->statusLine());
    }
    columns_->setText(QueryCardTexts::columnCount(query_->pages().grid().columns.size()));
}

// Null while no question is open.
QMessageBox* QueryCardView::exportQuestion() const { return qobject_cast<QMessageBox*>(exportBox_.data()); }

// The coroutine captures no view, since the view may close while the picker is open. It takes the
// model and the window weakly, but SystemActions as a plain pointer, so that object must still
// exist when the picker is asked for.
void QueryCardView::saveWholeResult(ExportFormat format) {
    QPointer<QueryCardModel> weak = query_;
    const WeakAreas window(context_);
    SystemActions* system = &services_.system;
    TaskHandle<>::start([weak, window, system, format](CancelToken) -> QCoro::Task<> {
        const bool csv = format == ExportFormat::Csv;
        PickRequest request;
        request.title = QStringLiteral("Save as ") + queryHeaderFormatName(format);
        request.suggestedName = csv ? QStringLiteral("export.csv") : QStringLiteral("export.json");
        request.nameFilters = {csv ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("JSON files (*.json)")};
        // The card asks itself before it replaces a file, after the picker.
        request.confirmOverwrite = false;
        QCoro::Task<std::optional<QString>> picking = system->pickSaveFile(std::move(request));
        const std::optional<QString> path = co_await std::move(picking);
        if (!path || !weak) co_return;  // cancelled: nothing goes to the box
        // If the file has to be replaced first, the question arrives through askingChanged and not
        // through this return value. Without a note no banner is shown.
        const std::optional<QString> note = co_await weak->exports().exportResult(format, *path);
        if (note) queryHeaderExportNote(window, *note);
    });
}

// The question follows the card's: it opens for a new one and closes once
// the card answered or dropped it.
void QueryCardView::refreshExportAsking() {
    if (!query_) return;
    const auto& asking = query_->exports().asking();
    // Closes the box when the question is gone or has another id. If the box shows question A and
    // the model now holds B, A is closed here and the code runs on to open B in the same call.
    if (exportBox_ && (!asking || asking->id != *shownExportAsk_)) {
        QWidget* box = exportBox_;
        exportBox_ = nullptr;
        shownExportAsk_.reset();
        // Closing a dialog emits finished, and the handler below would then answer a question the
        // card has already settled. The disconnect and the cleared fields must therefore come
        // before close.
        disconnect(box, nullptr, this, nullptr);
        box->close();
        box->deleteLater();
    }
    // A box still open at this point shows the current question, so a repeated signal does not
    // open a second one.
    if (!asking || exportBox_) return;
    // A copy, because the handler needs the question after the model may have dropped or changed
    // its own.
    const QueryExport::Ask presented = *asking;
    shownExportAsk_ = presented.id;
    const QString name = QFileInfo(presented.path).fileName();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Replace File"),
                                QStringLiteral("“") + name + QStringLiteral("” already exists. Replace it?"),
                                QMessageBox::NoButton, window());
    box->setInformativeText(QStringLiteral("The whole result is saved in its place."));
    QPushButton* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Enter and Escape both lead to Cancel, so replacing a file takes a deliberate choice of the
    // other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    exportBox_ = box;
    connect(box, &QMessageBox::finished, this, [this, box, replace, presented] {
        // Anything but the Replace button, Escape included, counts as a refusal.
        const bool replacing = box->clickedButton() == replace;
        exportBox_ = nullptr;
        shownExportAsk_.reset();
        box->deleteLater();
        if (!query_) return;
        if (!replacing) {
            // The refusal names its question by id, so it is tied to the one the user saw.
            query_->exports().dropAsking(presented.id);
            return;
        }
        QPointer<QueryCardModel> weak = query_;
        const WeakAreas window(context_);
        TaskHandle<>::start([weak, window, presented](CancelToken) -> QCoro::Task<> {
            if (!weak) co_return;
            const std::optional<QString> note = co_await weak->exports().confirm(presented);
            if (note) queryHeaderExportNote(window, *note);
        });
    });
    // Returns at once, and the answer arrives through finished; the card keeps working while the
    // question is open.
    box->open();
}

}  // namespace tolvan::ui
