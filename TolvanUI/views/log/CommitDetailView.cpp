/*
 * Shows the selected commit as one of three pages: its detail, an error, or a busy bar. Selection
 * signals and palette changes go through scheduleRebuild, and rebuild throws the old page away and
 * builds a new one from the selection's present state. Nothing is patched in place, so a pointer
 * into a page, such as pickButton_, holds only until the next rebuild. Clicks leave through open_,
 * system_ and the pick menu.
 */
#include "TolvanUI/views/log/CommitDetailView.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogSelection.h"
#include "TolvanUI/models/log/LogTexts.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/log/PickButtons.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QLabel* commitDetailLabel(const QString& text, double size, bool mono, PaletteRole tone, bool dark, QWidget* parent,
                          QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    // Commit text comes from the repository; the plain format keeps a subject with angle brackets
    // from being taken as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(size, weight, mono));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, dark));
    label->setPalette(palette);
    return label;
}

const char* commitDetailStatusText(GitFileChange::Status status) {
    switch (status) {
        case GitFileChange::Status::Added: return "A";
        case GitFileChange::Status::Modified: return "M";
        case GitFileChange::Status::Deleted: return "D";
        case GitFileChange::Status::Renamed: return "R";
        case GitFileChange::Status::Copied: return "C";
        case GitFileChange::Status::TypeChanged: return "T";
    }
    // Reached only by a value outside the listed ones, which is then shown as modified.
    return "M";
}

// A changed file's button. Its text never sets the pane's width: inside a
// scroll area without a horizontal bar, a long path's width would push the
// subject and Open Diff off the pane's edge. A path wider than the button
// is cut in its middle; the tool tip keeps all of it.
class CommitDetailFileButton : public QPushButton {
public:
    CommitDetailFileButton(QString label, QWidget* parent) : QPushButton(parent), label_(std::move(label)) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(label_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        // Cuts from label_ and not from the shown text, so a wider button gets its letters back.
        // At a width of 200 the text has 192 to fit in, and below 8 the bound is 0 rather than
        // negative.
        setText(fontMetrics().elidedText(label_, Qt::ElideMiddle, std::max(0, width() - 8)));
    }

private:
    QString label_;
};

}  // namespace

CommitDetailView::CommitDetailView(LogCardModel& log, LogCardWindow window, SystemActions& system, Open open,
                                   std::function<Clock::WallTime()> now, QWidget* parent)
    : QWidget(parent),
      log_(log),
      window_(std::move(window)),
      system_(system),
      open_(std::move(open)),
      now_(std::move(now)) {
    pages_ = new QStackedLayout(this);
    // The braced list works because the three signal pointers have the same type; a signal with
    // other parameters would need its own connect.
    for (auto signal :
         {&LogSelection::selectedChanged, &LogSelection::detailsChanged, &LogSelection::detailErrorChanged})
        connect(&log.selection(), signal, this, &CommitDetailView::scheduleRebuild);
    rebuild();
}

void CommitDetailView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::color(PaletteRole::Panel, this));
}

void CommitDetailView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Label colours and the menu icon are fixed when a page is built, so a palette change needs a
    // new page.
    if (event->type() == QEvent::PaletteChange) scheduleRebuild();
}

void CommitDetailView::scheduleRebuild() { rebuildOnce_.request(); }

void CommitDetailView::rebuild() {
    // This build already reads the newest state, so a request still waiting would only repeat it.
    rebuildOnce_.cancel();
    // The button is a child of the old page and goes with it, and the new page may have none.
    pickButton_ = nullptr;
    if (content_) {
        // removeWidget only takes the page out of the layout and does not delete it. deleteLater
        // waits for the event loop, so a child's event handler that is still running can return
        // first.
        pages_->removeWidget(content_);
        content_->deleteLater();
        content_ = nullptr;
    }
    const LogSelection& selection = log_.selection();
    // Detail wins: an error is shown only if there is no detail for the selection. The last branch
    // also covers no selection at all.
    const GitCommitDetail* detail = selection.selected() ? selection.detailOf(*selection.selected()) : nullptr;
    if (detail) {
        shows_ = Shows::Detail;
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);  // the panel shows through
        auto* inner = new QWidget(scroll);
        auto* stack = new QVBoxLayout(inner);
        stack->setContentsMargins(12, 12, 12, 12);
        stack->setSpacing(8);
        scroll->setWidget(inner);
        inner->setAutoFillBackground(false);  // after setWidget, which turns it on
        content_ = scroll;
        buildDetail(stack);
        stack->addStretch(1);
    } else if (log_.selection().detailError()) {
        shows_ = Shows::Error;
        content_ = new ErrorBox(*log_.selection().detailError(), std::nullopt, this);
    } else {
        shows_ = Shows::Progress;
        auto* holder = new QWidget(this);
        auto* centre = new QVBoxLayout(holder);
        auto* progress = new QProgressBar(holder);
        // A minimum and maximum of 0 make Qt show a busy bar with no amount.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(60, 6);
        centre->addWidget(progress, 0, Qt::AlignCenter);
        content_ = holder;
    }
    pages_->addWidget(content_);
    pages_->setCurrentWidget(content_);
}

// Fills the detail page from top to bottom. Call it only when there is a selection with loaded
// detail, as rebuild checks, because both are dereferenced here without a test. The click handlers
// capture the hash and paths by value, since the detail they came from may be replaced before a
// click.
void CommitDetailView::buildDetail(QVBoxLayout* stack) {
    QWidget* inner = stack->parentWidget();
    const bool dark = Palette::isDark(this);
    const std::string hash = *log_.selection().selected();
    const GitCommitDetail& detail = *log_.selection().detailOf(hash);
    const GitCommit& shown = detail.commit;

    auto* subject = commitDetailLabel(QString::fromStdString(shown.subject), 13, false, PaletteRole::Ink, dark, inner,
                                      QFont::DemiBold);
    subject->setWordWrap(true);
    subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(subject);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    header->addWidget(commitDetailLabel(LogTexts::headerHash(shown.hash), 11, true, PaletteRole::Orange, dark, inner));
    auto* copy = new IconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Hash"), inner);
    connect(copy, &IconButton::clicked, this,
            [this, full = QString::fromStdString(shown.hash)] { system_.copyText(full); });
    header->addWidget(copy);
    header->addStretch(1);
    auto* openDiff = new BarButton(QStringLiteral("Open Diff"), std::nullopt, false, std::nullopt, inner);
    connect(openDiff, &BarButton::clicked, this, [this, hash] { open_(hash, std::nullopt); });
    header->addWidget(openDiff);
    // The menu needs both the right to write and askPick to be set; if one is lacking, the header
    // ends at Open Diff and pickButton_ stays null.
    if (window_.mayWriteGit() && window_.askPick) {
        // The log's own entry for the hash is preferred, with the detail's commit as the fallback.
        // If the chosen one has no parents set, they are filled from the detail; a value already
        // present is kept.
        GitCommit pickable = log_.commit(hash) ? *log_.commit(hash) : shown;
        if (!pickable.parents) pickable.parents = detail.parents;
        pickButton_ = new QToolButton(inner);
        pickButton_->setIcon(
            IconSet::icon(QStringLiteral("ellipsis"), Palette::color(PaletteRole::Secondary, dark), 14));
        pickButton_->setAutoRaise(true);
        pickButton_->setPopupMode(QToolButton::InstantPopup);
        pickButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        pickButton_->setToolTip(QStringLiteral("Revert this commit, or cherry-pick it onto the branch you are on."));
        pickButton_->setAccessibleName(QStringLiteral("More"));
        auto* menu = new QMenu(pickButton_);
        // Filled on each opening rather than once, so the entries are made from window_ and log_
        // as they are at that moment. Without the clear, each opening would add the entries again.
        connect(menu, &QMenu::aboutToShow, menu, [this, menu, pickable] {
            menu->clear();
            PickButtons::addTo(*menu, window_, log_, pickable);
        });
        pickButton_->setMenu(menu);
        header->addWidget(pickButton_);
    }
    stack->addLayout(header);

    auto* byline = commitDetailLabel(LogTexts::byline(shown.author, LogTexts::relativeDate(shown.date, now_())), 11,
                                     false, PaletteRole::Secondary, dark, inner);
    // The line shows only a relative date, so the tool tip carries the commit's own date string
    // under the email.
    byline->setToolTip((QString::fromStdString(shown.email) + QStringLiteral("\n") + QString::fromStdString(shown.date))
                           .toHtmlEscaped());
    stack->addWidget(byline);
    if (const auto note = LogTexts::mergeNote(detail.parents)) {
        auto* merge = commitDetailLabel(*note, 11, false, PaletteRole::Secondary, dark, inner);
        merge->setWordWrap(true);
        stack->addWidget(merge);
    }
    if (!detail.body.empty()) {
        auto* body = commitDetailLabel(QString::fromStdString(detail.body), 11.5, true, PaletteRole::Ink, dark, inner);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(body);
    }
    auto* rule = new QFrame(inner);
    rule->setFixedHeight(1);
    // The line is nothing but the frame's background: auto fill paints the window colour, which is
    // set to the line colour below.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, Palette::color(PaletteRole::Line, dark));
    rule->setPalette(rulePalette);
    stack->addWidget(rule);
    stack->addWidget(commitDetailLabel(LogTexts::filesSummary(detail), 11, true, PaletteRole::Secondary, dark, inner));

    auto* files = new QVBoxLayout();
    files->setSpacing(0);
    for (const GitFileChange& file : detail.files) {
        // For a modified src/a.cpp the label reads M, two spaces, then the path.
        const QString label = QString::fromLatin1(commitDetailStatusText(file.status)) + QStringLiteral("  ") +
                              QString::fromStdString(file.path);
        auto* row = new CommitDetailFileButton(label, inner);
        row->setFlat(true);
        row->setFont(PartPaint::font(11.5, QFont::Normal, true));
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 0px;"));
        row->setToolTip(QString::fromStdString(file.path).toHtmlEscaped());
        connect(row, &QPushButton::clicked, this, [this, hash, path = file.path] { open_(hash, path); });
        files->addWidget(row);
    }
    stack->addLayout(files);
}

}  // namespace tolvan::ui
