/*
 * Builds the commits tab as a filter row over a stack of four pages and keeps both in step with
 * the card model. Typing in a filter field calls refresh() directly, while the model's signals
 * reach it through the coalesced call. A refresh filters the summary's commits, hands copies of
 * those that pass to the row list, then picks the page and sets the count, error and empty texts.
 * The chosen area doubles as the page index, so the stack's build order has to match the enum.
 */
#include "TolvanUI/views/diff/CommitList.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/diff/CommitRows.h"
#include "TolvanUI/views/diff/CommitSearchField.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The pages of the list area, in the order of CommitFilter::Area.
constexpr int kCommitListPages = 4;

// Stores the colour of the moment in the label's palette and leaves its other colours alone. It
// does not follow the theme by itself, so applyColors() has to run again after a change.
void commitListInk(QLabel* label, PaletteRole role, const QWidget* widget) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(role, widget));
    label->setPalette(palette);
}

// The error's symbol, painted in the palette's red of the moment.
class CommitListErrorIcon : public QWidget {
public:
    explicit CommitListErrorIcon(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconSet::paint(painter, QRectF(rect()), QStringLiteral("exclamationmark.triangle.fill"),
                       Palette::color(PaletteRole::Red, this));
    }
};

}  // namespace

CommitList::CommitList(DiffCardModel& diff, Services services, QWidget* parent)
    : QWidget(parent), diff_(diff), services_(services) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildFilterRow();
    column->addSpacing(1);  // the hairline, painted
    buildBody();
    connect(&diff_, &DiffCardModel::summaryChanged, this, &CommitList::scheduleRefresh);
    connect(&diff_, &DiffCardModel::rangeChanged, this, &CommitList::scheduleRefresh);
    // Both calls use the labels and pages, so they come after the two build functions.
    applyColors();
    refresh();
}

void CommitList::buildFilterRow() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kFilterHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    query_ = new CommitSearchField(QStringLiteral("Search subject or hash"), QStringLiteral("magnifyingglass"), bar);
    row->addWidget(query_, 1, Qt::AlignVCenter);
    author_ = new CommitSearchField(QStringLiteral("Author"), QStringLiteral("person"), bar);
    // The two fields share the width evenly until the author field reaches its 180 pixels; from
    // there the search field takes the rest.
    author_->setMaximumWidth(kAuthorWidth);
    row->addWidget(author_, 1, Qt::AlignVCenter);
    row->addStretch(0);
    count_ = new QLabel(bar);
    count_->setFont(PartPaint::font(11));
    row->addWidget(count_, 0, Qt::AlignVCenter);
    // Filtering is live: Return does nothing more.
    connect(query_, &CommitSearchField::textChanged, this, &CommitList::refresh);
    connect(author_, &CommitSearchField::textChanged, this, &CommitList::refresh);
    layout()->addWidget(bar);
}

// Adds the pages in the order error, rows, empty note, progress bar, which become indexes 0 to 3.
// refresh() casts the area to that index, so a page moved here without the enum would show the
// wrong content.
void CommitList::buildBody() {
    body_ = new QStackedWidget(this);

    auto* errorPage = new QWidget(body_);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->setContentsMargins(12, 12, 12, 12);
    errorColumn->setSpacing(8);
    errorColumn->addStretch(1);
    auto* errorLine = new QHBoxLayout();
    errorLine->setSpacing(6);
    errorLine->addStretch(1);
    errorIcon_ = new CommitListErrorIcon(errorPage);
    errorLine->addWidget(errorIcon_, 0, Qt::AlignTop);
    error_ = new QLabel(errorPage);
    error_->setFont(PartPaint::font(12));
    // Plain text keeps an error message that contains angle brackets from being read as rich text.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignHCenter);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLine->addWidget(error_, 0);
    errorLine->addStretch(1);
    errorColumn->addLayout(errorLine);
    retry_ = new PartButton(QStringLiteral("Retry"), PartButton::Look::Neutral, errorPage);
    connect(retry_, &PartButton::clicked, this, &CommitList::retryCommits);
    errorColumn->addWidget(retry_, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    body_->addWidget(errorPage);

    rows_ = new CommitRows(diff_, CommitRows::Services{services_.system, services_.clock}, body_);
    body_->addWidget(rows_);

    auto* emptyPage = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    empty_ = new QLabel(emptyPage);
    empty_->setFont(PartPaint::font(12));
    emptyColumn->addWidget(empty_, 0, Qt::AlignCenter);
    body_->addWidget(emptyPage);

    auto* loadingPage = new QWidget(body_);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    auto* progress = new QProgressBar(loadingPage);
    // An empty range turns the bar into a busy indicator, as there is no progress to measure.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 6);
    loadingColumn->addWidget(progress, 0, Qt::AlignCenter);
    body_->addWidget(loadingPage);
    // Checked in debug builds only: a page added without raising the constant stops here.
    Q_ASSERT(body_->count() == kCommitListPages);

    layout()->addWidget(body_);
}

// The result holds positions in the summary's own vector, not copies, so it is meaningful only
// until the model's summary changes. Without a summary it is empty.
std::vector<std::size_t> CommitList::filteredCommits() const {
    if (!diff_.result().summary()) return {};
    return CommitFilter::passing(diff_.result().summary()->commits, query_->text(), author_->text());
}

// The returned value is dropped at once; the outcome is read from the model at the next refresh.
void CommitList::retryCommits() { auto retry = diff_.result().retryCommits(); }

void CommitList::scheduleRefresh() { refreshOnce_.request(); }

void CommitList::refresh() {
    // Gives the reference below something to bind to while there is no summary; the total then
    // counts as 0.
    static const std::vector<GitCommit> none;
    const std::vector<GitCommit>& all = diff_.result().summary() ? diff_.result().summary()->commits : none;
    const std::vector<std::size_t> passing = filteredCommits();
    std::vector<GitCommit> shown;
    shown.reserve(passing.size());
    // The indexes were computed from this same summary a moment ago, so each is in range; without
    // a summary there are none.
    for (const std::size_t i : passing) shown.push_back(all[i]);
    rows_->setCommits(std::move(shown));

    const bool hasError = diff_.result().commitsError().has_value();
    // The area depends on the unfiltered total, so filters that let nothing through do not count
    // as a range without commits.
    area_ = CommitFilter::area(hasError, diff_.result().commitsLoaded(), all.size());
    count_->setText(area_ == CommitFilter::Area::Rows ? CommitFilter::countText(passing.size(), all.size())
                                                      : QString());
    // An empty count text, on the rows page too, hides the label instead of leaving a blank one in
    // the row.
    count_->setVisible(!count_->text().isEmpty());
    if (hasError) {
        error_->setText(CommitFilter::errorText(*diff_.result().commitsError()));
        fitError();
    }
    // The note is made from the range's end, which is why rangeChanged also leads to a refresh.
    empty_->setText(CommitFilter::emptyText(diff_.range().to()));
    body_->setCurrentIndex(static_cast<int>(area_));
}

// With a text 700 pixels wide the natural width is 704: a 900-pixel tab gives min(704, 440, 840) =
// 440, a 300-pixel tab gives 240, and a 150-pixel tab stops at the floor of 120.
void CommitList::fitError() {
    // A wrapping label asks for little width; it gets its text's width, up
    // to a readable measure and to what the tab has room for.
    const int natural = error_->fontMetrics().horizontalAdvance(error_->text()) + 4;
    error_->setMinimumWidth(std::min({natural, kErrorWidth, std::max(120, width() - 60)}));
}

void CommitList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit depends on the tab's width, so a shown error is measured again; refresh() does it
    // for an error that appears later.
    if (area_ == CommitFilter::Area::Error) fitError();
}

void CommitList::applyColors() {
    commitListInk(count_, PaletteRole::Secondary, this);
    commitListInk(empty_, PaletteRole::Secondary, this);
    commitListInk(error_, PaletteRole::Red, this);
}

void CommitList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the one pixel the constructor left free below the filter row, at y = 32.
    painter.fillRect(QRect(0, kFilterHeight, width(), 1), Palette::color(PaletteRole::Line, this));
}

void CommitList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Recolouring the labels sends palette events to them, not to this widget, so this does not
    // call itself again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
}

}  // namespace tolvan::ui
