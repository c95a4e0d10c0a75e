/*
 * Builds the pane's widget tree once, in the constructor, and from then on changes texts, looks,
 * visibility and the current page in refresh(). Signals of the model, its change list and its
 * blame lead there: refresh() looks the selected path up in the summary, shows a note when it
 * finds no such file, and otherwise updates the header and then picks the content page. The
 * conflict panel and the error box are made later, on demand, and kept while their path or error
 * stays the same.
 */
#include "TolvanUI/views/diff/FileDiffPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TolvanUI/models/changes/StatusMark.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"
#include "TolvanUI/views/diff/FileDiffPaneButton.h"
#include "TolvanUI/views/diff/FileDiffPaneTexts.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A one-line label that cuts its text at the head, so a path keeps its file name.
class FileDiffPaneHeadLabel : public QLabel {
public:
    // The Ignored width policy lets a layout squeeze the label below the width of its text, which
    // a long path needs; 24 px is the least it shrinks to.
    explicit FileDiffPaneHeadLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(24);
    }
    // full_ keeps the whole text because QLabel's own text holds the cut one, and each resize cuts
    // from full_ again. The tooltip is escaped so that a name with < in it is not read as markup.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text.toHtmlEscaped());
        updateGeometry();
        elide();
    }
    const QString& fullText() const { return full_; }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideLeft, std::max(0, width()))); }
    QString full_;
};

QLabel* fileDiffPaneNote(QWidget* parent, DiffCardViewTones& tones) {
    auto* note = new QLabel(parent);
    note->setTextFormat(Qt::PlainText);
    note->setFont(PartPaint::font(12));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    tones.add(note, PaletteRole::Secondary);
    return note;
}

QWidget* fileDiffPaneLine(QWidget* parent, DiffCardViewTones& tones) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    tones.add(line, PaletteRole::Line, QPalette::Window);
    return line;
}

}  // namespace

// The model is held by reference and has to outlive the pane, while window and parts are copied. A
// null system is allowed and makes copyPath() do nothing.
FileDiffPane::FileDiffPane(DiffCardModel& diff, const DiffCardViewWindow& window, const DiffCardViewParts& parts,
                           SystemActions* system, QWidget* parent)
    : QWidget(parent), diff_(diff), window_(window), parts_(parts), system_(system), tones_(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QStackedWidget(this);
    note_ = fileDiffPaneNote(pages_, tones_);
    pages_->addWidget(note_);

    filePage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(filePage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // filePage_ must have its column layout by now, since buildHeader() adds its bar to that
    // layout; the hairline added next then lands under the bar.
    buildHeader(filePage_);
    column->addWidget(fileDiffPaneLine(filePage_, tones_));

    content_ = new QStackedWidget(filePage_);
    fileNote_ = fileDiffPaneNote(content_, tones_);
    content_->addWidget(fileNote_);
    conflictHolder_ = new QWidget(content_);
    auto* conflictLayout = new QVBoxLayout(conflictHolder_);
    conflictLayout->setContentsMargins(0, 0, 0, 0);
    content_->addWidget(conflictHolder_);
    if (parts_.patchPane) {
        // Asks the window at the moment of the call, so the patch pane gets the current answer,
        // and gives false for an empty hook.
        auto isActive = [this] { return window_.isActive && window_.isActive(diff_); };
        patch_ = parts_.patchPane(diff_, std::move(isActive), content_);
    }
    // Also covers a factory that returns null, so patch_ can be shown later without a check.
    if (!patch_) patch_ = new QWidget(content_);  // the patch's slot, empty until a pane is given
    content_->addWidget(patch_);
    errorHolder_ = new QWidget(content_);
    auto* errorLayout = new QVBoxLayout(errorHolder_);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    content_->addWidget(errorHolder_);
    auto* progressPage = new QWidget(content_);
    auto* centre = new QVBoxLayout(progressPage);
    auto* progress = new QProgressBar(progressPage);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 6);
    centre->addWidget(progress, 0, Qt::AlignCenter);
    progress_ = progressPage;
    content_->addWidget(progressPage);
    column->addWidget(content_, 1);
    pages_->addWidget(filePage_);
    layout->addWidget(pages_);

    // One list works because these signals share one type; a signal with other arguments needs its
    // own connect. One change may set off several of them, so refresh() must stay repeatable.
    for (auto signal : {&DiffCardModel::selectionChanged, &DiffCardModel::summaryChanged, &DiffCardModel::filesChanged,
                        &DiffCardModel::contextChanged, &DiffCardModel::conflictsChanged, &DiffCardModel::statusChanged,
                        &DiffCardModel::rangeChanged})
        connect(&diff_, signal, this, &FileDiffPane::refresh);
    connect(&diff_.list(), &DiffChangeList::viewedChanged, this, &FileDiffPane::refresh);
    connect(&diff_.blame(), &DiffBlame::changed, this, &FileDiffPane::refresh);
    refresh();
}

void FileDiffPane::buildHeader(QWidget* file) {
    auto* bar = new QWidget(file);
    bar->setFixedHeight(kHeaderHeight);
    bar->setAutoFillBackground(true);
    tones_.add(bar, PaletteRole::Surface, QPalette::Window);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    const QFont mono = PartPaint::font(11, QFont::Normal, true);
    const auto label = [&](PaletteRole role) {
        auto* made = new QLabel(bar);
        made->setTextFormat(Qt::PlainText);
        made->setFont(mono);
        tones_.add(made, role);
        return made;
    };
    status_ = label(PaletteRole::Secondary);
    status_->setFont(PartPaint::font(11, QFont::Bold, true));
    row->addWidget(status_);
    // refreshHeader() casts the QLabel members back to this class, so both path labels must go on
    // being made as FileDiffPaneHeadLabel. The stretch of 1 against 2 favours the current path.
    auto* oldPath = new FileDiffPaneHeadLabel(bar);
    oldPath->setFont(mono);
    tones_.add(oldPath, PaletteRole::Secondary);
    oldPath_ = oldPath;
    row->addWidget(oldPath_, 1);
    arrow_ = label(PaletteRole::Secondary);
    arrow_->setText(QStringLiteral("\u2192"));
    row->addWidget(arrow_);
    auto* path = new FileDiffPaneHeadLabel(bar);
    path->setFont(mono);
    tones_.add(path, PaletteRole::Ink);
    path_ = path;
    row->addWidget(path_, 2);
    submoduleContent_ = label(PaletteRole::Secondary);
    row->addWidget(submoduleContent_);
    row->addStretch(0);
    additions_ = label(PaletteRole::Green);
    row->addWidget(additions_);
    deletions_ = label(PaletteRole::Red);
    row->addWidget(deletions_);

    collapse_ = new DiffCardViewIconButton(QStringLiteral("rectangle.compress.vertical"),
                                           FileDiffPaneTexts::collapseAllHelp(), bar);
    connect(collapse_, &IconButton::clicked, this, [this] {
        if (diff_.selectedPath()) diff_.patch().toggleAllHunks(*diff_.selectedPath());
    });
    row->addWidget(collapse_);
    error_ = label(PaletteRole::Red);
    // refreshHeader() reads this maximum as the width to cut the error text to, so the number
    // governs both.
    error_->setMaximumWidth(260);
    row->addWidget(error_);

    // The look lists the symbol, its colour, the text's colour, the trailing symbol and the chip
    // flag. The help is empty here because refreshHeader() writes it for the current range.
    blame_ = new FileDiffPaneButton(QStringLiteral("Blame"),
                                    {QStringLiteral("person.text.rectangle"), PaletteRole::Accent, PaletteRole::Accent,
                                     QStringLiteral("xmark"), true},
                                    QString(), bar);
    // The chip is visible only while blame is on, so toggling from here turns blame off.
    connect(blame_, &QAbstractButton::clicked, this, [this] { diff_.blame().toggle(); });
    row->addWidget(blame_);

    open_ = new DiffCardViewIconButton(QStringLiteral("arrow.up.forward.square"), FileDiffPaneTexts::openHelp(), bar);
    connect(open_, &IconButton::clicked, this, [this] {
        if (diff_.selectedPath() && diff_.open()) diff_.open()(GitLink::file(*diff_.selectedPath()));
    });
    row->addWidget(open_);
    copy_ = new DiffCardViewIconButton(QStringLiteral("doc.on.doc"),
                                       FileDiffPaneTexts::copyPathHelp(KeyText::command(CopyPath::kCommandId)), bar);
    connect(copy_, &IconButton::clicked, this, &FileDiffPane::copyPath);
    row->addWidget(copy_);
    viewed_ = new FileDiffPaneButton(QStringLiteral("Viewed"), {}, FileDiffPaneTexts::viewedHelp(), bar);
    connect(viewed_, &QAbstractButton::clicked, this, [this] {
        if (diff_.selectedPath()) diff_.list().toggleViewed(*diff_.selectedPath());
    });
    row->addWidget(viewed_);
    file->layout()->addWidget(bar);
}

void FileDiffPane::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) tones_.apply();
}

// Goes by shows_ because both labels keep their last text while hidden: note_ may still read "Pick
// a file." while a patch is showing.
QString FileDiffPane::noteText() const {
    if (shows_ == Shows::Note) return note_->text();
    if (shows_ == Shows::FileNote) return fileNote_->text();
    return {};
}

void FileDiffPane::refresh() {
    const auto& summary = diff_.result().summary();
    const GitFileChange* change = nullptr;
    if (summary && diff_.selectedPath())
        for (const GitFileChange& file : summary->files)
            if (file.path == *diff_.selectedPath()) {
                change = &file;
                break;
            }
    // Reached with no summary, no selection, or a selected path that the summary does not list. A
    // summary without files names the two refs; the other cases, a missing summary included, ask
    // to pick a file.
    if (!change) {
        note_->setText(summary && summary->files.empty()
                           ? FileDiffPaneTexts::noChanges(diff_.range().from(), diff_.range().to())
                           : FileDiffPaneTexts::pickAFile());
        shows_ = Shows::Note;
        pages_->setCurrentWidget(note_);
        return;
    }
    pages_->setCurrentWidget(filePage_);
    refreshHeader(*change);
    refreshContent(*change);
}

void FileDiffPane::refreshHeader(const GitFileChange& change) {
    status_->setText(StatusMark::letter(change.status));
    tones_.set(status_, StatusMark::role(change.status));
    static_cast<FileDiffPaneHeadLabel*>(oldPath_)->setFullText(change.oldPath ? QString::fromStdString(*change.oldPath)
                                                                              : QString());
    oldPath_->setVisible(change.oldPath.has_value());
    arrow_->setVisible(change.oldPath.has_value());
    static_cast<FileDiffPaneHeadLabel*>(path_)->setFullText(QString::fromStdString(change.path));

    // Tests whether the counts are present, not their size: 5 additions and 0 deletions show both
    // labels, but if either count is missing both hide.
    const bool counts = change.additions && change.deletions;
    additions_->setVisible(counts);
    deletions_->setVisible(counts);
    if (counts) {
        additions_->setText(FileDiffPaneTexts::additions(*change.additions));
        deletions_->setText(FileDiffPaneTexts::deletions(*change.deletions));
    }
    const auto loaded = diff_.files().diffs().find(change.path);
    collapse_->setVisible(loaded != diff_.files().diffs().end() && loaded->second.hunks.size() > 1);
    const QString content =
        loaded == diff_.files().diffs().end() ? QString() : FileDiffPaneTexts::submoduleContent(loaded->second);
    submoduleContent_->setText(content);
    submoduleContent_->setVisible(!content.isEmpty());

    const std::optional<QString>& problem = diff_.blame().error() ? diff_.blame().error() : diff_.context().error();
    error_->setVisible(problem.has_value());
    if (problem) {
        // Cuts to maximumWidth() rather than width(), because a label that was hidden until now
        // may not have its final width yet. The tooltip keeps the whole message.
        error_->setText(error_->fontMetrics().elidedText(*problem, Qt::ElideRight, error_->maximumWidth()));
        error_->setToolTip(problem->toHtmlEscaped());
    }
    const bool deleted = change.status == GitFileChange::Status::Deleted;
    // Hiding the chip leaves blame switched on in the model, so the chip comes back once a file
    // that passes these tests is selected.
    blame_->setVisible(diff_.blame().on() && diff_.range().to() != DiffRange::kIndex && !deleted && !change.untracked);
    blame_->setText(FileDiffPaneTexts::blameTitle(diff_.blame().isLoading(change.path)));
    const QString blameHelp = FileDiffPaneTexts::blameHelp(diff_.range().to(), diff_.range().isSingleCommit());
    blame_->setToolTip(blameHelp.toHtmlEscaped());
    blame_->setAccessibleDescription(blameHelp);
    open_->setEnabled(!deleted);

    const bool viewed = diff_.list().viewed().contains(change.path);
    // The trailing symbol and the chip flag keep their defaults, so both states have the same size
    // and the header does not shift on a toggle.
    FileDiffPaneButton::Look look;
    look.symbol = viewed ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    look.symbolRole = viewed ? PaletteRole::Green : PaletteRole::Secondary;
    look.textRole = viewed ? PaletteRole::Ink : PaletteRole::Secondary;
    viewed_->setLook(look);
    viewed_->setChecked(viewed);
}

// The first match wins: a conflict, then a loaded diff, then an error, then progress. A conflicted
// file whose markers are shown skips the panel and is treated like any other file.
void FileDiffPane::refreshContent(const GitFileChange& change) {
    const std::string& path = change.path;
    const bool markers = diff_.conflicts().markersShown().contains(path);
    if (diff_.staging().stageState(path) == StageState::Conflicted && !markers) {
        // The panel is rebuilt only for a new path: with a.txt shown, another refresh keeps it,
        // and selecting a conflicted b.txt replaces it. The path is stored even when no panel was
        // made, so the factory is not asked again for the same file.
        if (conflictPath_ != path) {
            delete conflict_;
            conflict_ = parts_.conflictPanel ? parts_.conflictPanel(diff_, path, conflictHolder_) : nullptr;
            if (conflict_) conflictHolder_->layout()->addWidget(conflict_);
            conflictPath_ = path;
        }
        showContent(Shows::Conflict, conflictHolder_);
        return;
    }
    // Comes before the error test, so a diff that is already loaded stays visible when a load
    // fails.
    if (const auto loaded = diff_.files().diffs().find(path); loaded != diff_.files().diffs().end()) {
        if (loaded->second.isBinary) {
            fileNote_->setText(FileDiffPaneTexts::binaryNote());
            showContent(Shows::FileNote, fileNote_);
        } else if (!loaded->second.hunks.empty()) {
            showContent(Shows::Patch, patch_);
        } else {
            fileNote_->setText(FileDiffPaneTexts::noTextNote());
            showContent(Shows::FileNote, fileNote_);
        }
        return;
    }
    // A failed diff shows only while no other file's diff is on its way.
    if (diff_.files().error() && !diff_.files().loadingFile()) {
        // An equal error keeps its box, so repeated refreshes do not recreate it.
        if (!errorBox_ || shownError_ != diff_.files().error()) {
            delete errorBox_;
            errorBox_ = new ErrorBox(*diff_.files().error(), std::nullopt, errorHolder_);
            errorHolder_->layout()->addWidget(errorBox_);
            shownError_ = diff_.files().error();
        }
        showContent(Shows::Error, errorHolder_);
        return;
    }
    showContent(Shows::Progress, progress_);
}

// Sets the state and the page together so that shows() and noteText() agree with what is visible.
// refresh() has already brought filePage_ to the front.
void FileDiffPane::showContent(Shows shows, QWidget* page) {
    shows_ = shows;
    content_->setCurrentWidget(page);
}

void FileDiffPane::copyPath() {
    if (!diff_.selectedPath() || !system_) return;
    // The hook is called without a test, so it must hold a callable, as its default does; that
    // default gives back the path itself.
    CopyPath::copy(*system_, window_.copyPathText(diff_.repoID(), *diff_.selectedPath()));
}

}  // namespace tolvan::ui
