/*
 * Lays out a query card's header row once in the constructor, with the plan's widgets and the
 * result's widgets side by side; refresh then shows, hides and fills them from the model. Tab
 * picks, Rerun and the copy buttons go out through the callbacks in Actions, while a save runs
 * from here as a coroutine: file chooser, export, then a banner with the outcome. A question about
 * replacing a file travels through the model instead: its askingChanged signal opens or closes the
 * message box, and the answer goes back as confirm or dropAsking. Coroutines hold only weak
 * references to the card and the window, since either can go while a chooser or an export is
 * pending.
 */
#include "TolvanUI/views/query/QueryResultHeader.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/WeakAreas.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/text/ElidedText.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Returns the concrete label type, so the status can be an ElidedText and keep its setWhole while
// sharing the font of the plain labels.
template <class Label = QLabel>
Label* queryHeaderText(QWidget* parent) {
    auto* label = new Label(parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// The colour is resolved for the light or dark look the label has at this moment and then stays
// fixed in its palette, so it has to be set again after a theme change.
void queryHeaderTone(QLabel* label, PaletteRole tone) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, Palette::isDark(label)));
    label->setPalette(palette);
}

// A range of 0 to 0 makes Qt draw a busy indicator without a percentage, so no caller ever sets a
// value.
QProgressBar* queryHeaderProgress(QWidget* parent) {
    auto* progress = new QProgressBar(parent);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(40, 6);
    return progress;
}

QString queryHeaderFormatName(ExportFormat format) {
    return format == ExportFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("JSON");
}

// A failed save goes to the error banner, any other outcome to the notice banner.
void queryHeaderExportNote(const WeakAreas<QueryResultHeader::Window>& window, const QString& note) {
    // With the window gone there is no reporter left to call, and the note is dropped.
    if (!window) return;
    // The outcome is told apart by its wording alone: "Export failed: disk full" becomes an error,
    // while any text with another beginning becomes a notice. The messages from exportResult and
    // confirm must keep this exact prefix, or failures would show as plain notices.
    if (note.startsWith(QStringLiteral("Export failed")))
        window->reporter.showErrorBanner(note.toStdString(), std::nullopt);
    else window->reporter.setBanner(note);
}

}  // namespace

// The three callbacks are called without a check, and an empty std::function throws when called,
// so the caller has to fill all of them.
QueryResultHeader::QueryResultHeader(const Window& window, QueryCardModel& query, SystemActions& system,
                                     Actions actions, QWidget* rule, QWidget* parent)
    : QWidget(parent), window_(window), query_(&query), system_(system), actions_(std::move(actions)), rule_(rule) {
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(12);
    tabs_ = PartSwitcher::segmented({{QStringLiteral("results"), QStringLiteral("Results")},
                                     {QStringLiteral("explain"), QStringLiteral("Explain")}},
                                    this);
    tabs_->setToolTip(QString::fromUtf8(QueryCardModel::kExplainHelp));
    // Only the id "explain" selects the plan; any other value falls back to Results. The ids must
    // match those given to the switcher above and in selectTab.
    connect(tabs_, &PartSwitcher::picked, this, [this](const QVariant& value) {
        actions_.pickTab(value.toString() == QLatin1String("explain") ? QueryResultTab::Explain
                                                                      : QueryResultTab::Results);
    });
    row->addWidget(tabs_);
    // The status gives up room first: the controls beside it stay whole.
    status_ = queryHeaderText<ElidedText>(this);
    row->addWidget(status_);
    columns_ = queryHeaderText(this);
    row->addWidget(columns_);
    planTitle_ = queryHeaderText(this);
    row->addWidget(planTitle_);
    planTime_ = queryHeaderText(this);
    row->addWidget(planTime_);
    row->addStretch(1);
    planProgress_ = queryHeaderProgress(this);
    row->addWidget(planProgress_);
    rerun_ = new PartButton(QStringLiteral("Rerun"), PartButton::Look::Neutral, this);
    rerun_->setToolTip(QStringLiteral("Explain the statement under the cursor again."));
    connect(rerun_, &QAbstractButton::clicked, this, [this] { actions_.rerun(); });
    row->addWidget(rerun_);
    copyLabel_ = queryHeaderText(this);
    copyLabel_->setText(QStringLiteral("Copy as"));
    row->addWidget(copyLabel_);
    copy_ =
        new ButtonGroup({{QStringLiteral("TSV"), QStringLiteral("Copy the rows fetched so far, tab separated."), false,
                          [this] { actions_.copy(false); }},
                         {QStringLiteral("Markdown"),
                          QStringLiteral("Copy the rows fetched so far as a Markdown table, for a ticket or Slack."),
                          false, [this] { actions_.copy(true); }}},
                        this);
    row->addWidget(copy_);
    saveLabel_ = queryHeaderText(this);
    saveLabel_->setText(QStringLiteral("Save as"));
    row->addWidget(saveLabel_);
    save_ = new ButtonGroup(
        {{QStringLiteral("CSV"), QStringLiteral("Save the whole result to a CSV file, with no row limit."), false,
          [this] { saveWholeResult(ExportFormat::Csv); }},
         {QStringLiteral("JSON"), QStringLiteral("Save the whole result to a JSON file, with no row limit."), false,
          [this] { saveWholeResult(ExportFormat::Json); }}},
        this);
    row->addWidget(save_);
    exportProgress_ = queryHeaderProgress(this);
    row->addWidget(exportProgress_);
    exportText_ = queryHeaderText(this);
    row->addWidget(exportText_);

    // The direct call after connecting picks up a question that was already pending when this
    // header was built, for which no further signal would come.
    connect(&query.exports(), &QueryExport::askingChanged, this, [this] { refreshExportAsking(); });
    refreshExportAsking();
}

// The box is a child of the window, not of this header, so it would stay open after the header is
// gone. Disconnecting first keeps its finished signal from reaching a half-destroyed header; the
// question itself is neither confirmed nor dropped here.
QueryResultHeader::~QueryResultHeader() {
    if (exportBox_) {
        disconnect(exportBox_, nullptr, this, nullptr);
        exportBox_->deleteLater();
    }
}

void QueryResultHeader::selectTab(QueryResultTab tab) {
    tabs_->setSelection(tab == QueryResultTab::Explain ? QStringLiteral("explain") : QStringLiteral("results"));
}

void QueryResultHeader::refresh(QueryResultTab shown, bool offersPlan) {
    if (!query_) return;
    const bool hasColumns = !query_->pages().grid().columns.empty();
    // A failed statement on a card that can explain still shows the header, because the tabs are
    // needed to reach the plan. Without a plan to offer, an error or a result without columns
    // hides the header and its hairline.
    const bool shows = (!query_->result().error() && hasColumns) || offersPlan;
    setVisible(shows);
    rule_->setVisible(shows);
    tabs_->setVisible(offersPlan);
    const bool plan = shown == QueryResultTab::Explain;
    const bool results = hasColumns && !plan;

    const auto& explained = query_->explain().plan();
    planTitle_->setVisible(plan && explained);
    // A plan can come without an execution time, as when the statement was only planned, so the
    // time has a condition of its own.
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
    // A running export replaces the save buttons with the progress bar and its text, so a second
    // save cannot be started from these buttons meanwhile.
    const auto& exporting = query_->exports().exporting();
    saveLabel_->setVisible(results && !exporting);
    save_->setVisible(results && !exporting);
    exportProgress_->setVisible(results && exporting);
    exportText_->setVisible(results && exporting);
    if (exporting)
        exportText_->setText(QStringLiteral("Exporting ") + queryHeaderFormatName(*exporting) + QStringLiteral("…"));
    // Repeated on each refresh to follow the theme. It has to come before the copy note below,
    // whose amber would otherwise be overwritten with the muted tone.
    for (QLabel* label :
         {static_cast<QLabel*>(status_), columns_, copyLabel_, planTitle_, planTime_, saveLabel_, exportText_})
        queryHeaderTone(label, PaletteRole::Muted);
    if (!results) return;
    // A copy note takes the place of the status line for as long as the model holds one; the first
    // refresh without it brings back the normal text in the muted tone.
    if (const auto& note = query_->copyNote().text()) {
        status_->setWhole(*note);
        queryHeaderTone(status_, PaletteRole::Amber);
    } else {
        status_->setWhole(query_->statusLine());
    }
    columns_->setText(QueryCardTexts::columnCount(query_->pages().grid().columns.size()));
}

QMessageBox* QueryResultHeader::exportQuestion() const { return qobject_cast<QMessageBox*>(exportBox_.data()); }

// The coroutine captures no pointer to the header, so the header may be destroyed while the
// chooser is open. The plain pointer to the system actions is used only before the first co_await.
void QueryResultHeader::saveWholeResult(ExportFormat format) {
    QPointer<QueryCardModel> weak = query_;
    const WeakAreas window(window_);
    SystemActions* system = &system_;
    TaskHandle<>::start([weak, window, system, format](CancelToken) -> QCoro::Task<> {
        const bool csv = format == ExportFormat::Csv;
        PickRequest request;
        request.title = QStringLiteral("Save as ") + queryHeaderFormatName(format);
        request.suggestedName = csv ? QStringLiteral("export.csv") : QStringLiteral("export.json");
        // Beside the project's files, not wherever the program was started.
        if (window) request.startFolder = window->scope.projectFolder();
        request.nameFilters = {csv ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("JSON files (*.json)")};
        // The card asks itself before it replaces a file, after the picker.
        request.confirmOverwrite = false;
        QCoro::Task<std::optional<QString>> picking = system->pickSaveFile(std::move(request));
        const std::optional<QString> path = co_await std::move(picking);
        // The second test covers a card closed while the chooser was open.
        if (!path || !weak) co_return;  // cancelled: nothing goes to the box
        const std::optional<QString> note = co_await weak->exports().exportResult(format, *path);
        // An empty note means there is nothing to report, and no banner is touched.
        if (note) queryHeaderExportNote(window, *note);
    });
}

// The question follows the card's: it opens for a new one and closes once
// the card answered or dropped it.
void QueryResultHeader::refreshExportAsking() {
    if (!query_) return;
    const auto& asking = query_->exports().asking();
    // With a box open for question A and the model now holding question B, A's box is closed here
    // and the code below opens one for B. The box and the shown id are set and cleared together,
    // which is what makes reading the id without a check valid.
    if (exportBox_ && (!asking || asking->id != *shownExportAsk_)) {
        QWidget* box = exportBox_;
        exportBox_ = nullptr;
        shownExportAsk_.reset();
        // Closing a dialog emits finished, and its handler would take that as a refusal and call
        // dropAsking. Disconnecting first keeps a question that is already settled from being
        // answered again.
        disconnect(box, nullptr, this, nullptr);
        box->close();
        box->deleteLater();
    }
    // A question that is already on screen keeps its box, so repeated signals do not stack up
    // dialogs.
    if (!asking || exportBox_) return;
    // Copied because the model's own question can change or vanish while the box is open, and the
    // answer must concern the file the user was shown.
    const QueryExport::Ask presented = *asking;
    shownExportAsk_ = presented.id;
    const QString name = QFileInfo(presented.path).fileName();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Replace File"),
                                QStringLiteral("“") + name + QStringLiteral("” already exists. Replace it?"),
                                QMessageBox::NoButton, window());
    box->setInformativeText(QStringLiteral("The whole result is saved in its place."));
    QPushButton* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Enter and Escape both lead to Cancel, so replacing the file takes a deliberate choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    exportBox_ = box;
    // The members are cleared before the model is called, so an askingChanged raised by the answer
    // finds no open box and does not try to close this one. Anything but a click on Replace counts
    // as a refusal.
    connect(box, &QMessageBox::finished, this, [this, box, replace, presented] {
        const bool replacing = box->clickedButton() == replace;
        exportBox_ = nullptr;
        shownExportAsk_.reset();
        box->deleteLater();
        if (!query_) return;
        if (!replacing) {
            query_->exports().dropAsking(presented.id);
            return;
        }
        QPointer<QueryCardModel> weak = query_;
        const WeakAreas window(window_);
        TaskHandle<>::start([weak, window, presented](CancelToken) -> QCoro::Task<> {
            if (!weak) co_return;
            const std::optional<QString> note = co_await weak->exports().confirm(presented);
            if (note) queryHeaderExportNote(window, *note);
        });
    });
    // Unlike exec, open returns at once without a nested event loop; the answer arrives through
    // finished.
    box->open();
}

}  // namespace tolvan::ui
