/*
 * Shows one file card: a disk-change bar, a read-only note, a stack of possible contents and a
 * status row. The model drives it: stateChanged leads to refresh(), which sets the bar and notes
 * and lets showContent() pick the page, while textReplaced puts a new text into the editor. Edits
 * go back through the model's editing part, which reads the editor's text on demand. The model may
 * go away before the view, so handlers test file_ before using it. Reader, preview, picture and
 * error pages are built when first needed. Merging happens in a separate window, opened through a
 * hook shared by all file cards.
 */
#include "TolvanUI/views/files/FileCardView.h"

#include <limits>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrl>

#include "TolvanUI/models/cards/FileHeaderActions.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionCardSource.h"
#include "TolvanUI/models/files/FileBodyActions.h"
#include "TolvanUI/models/files/FileCardLink.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/files/FileCardTexts.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/ShellRuns.h"
#include "TolvanUI/models/scope/SymbolStatusReads.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/definitions/EditorDefinitionHost.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/merge/FileMergeView.h"
#include "TolvanUI/views/readers/FileImage.h"
#include "TolvanUI/views/readers/FileImageView.h"
#include "TolvanUI/views/readers/HTMLPreview.h"
#include "TolvanUI/views/readers/MarkdownReader.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Holds the hook that setMergeWindow() writes and refresh() calls. Being a function-local static
// it is made on first use and is one for all views; while it is empty, a merge opens no window.
FileCardView::MergeWindow& fileCardMergeWindow() {
    static FileCardView::MergeWindow window;
    return window;
}

// The size is in pixels and loses any fraction, so 12.5 becomes 12.
void fileCardSetPixelFont(QWidget* widget, qreal size) {
    QFont font = widget->font();
    font.setPixelSize(static_cast<int>(size));
    widget->setFont(font);
}

// The disk-change bar: an orange wash painted over the card's own window
// colour. The wash is painted rather than set as the bar's window colour,
// so the bar's texts and buttons still see the card's look (a translucent
// orange there reads as a light look and gives black text on black).
class FileCardDiskBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::withOpacity(Palette::color(PaletteRole::Orange, this), 0.12));
    }
};

// The tone is turned into a colour once, from the parent's look at the time of the call.
QLabel* fileCardLabel(QWidget* parent, qreal size, PaletteRole tone) {
    auto* label = new QLabel(parent);
    fileCardSetPixelFont(label, size);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(tone, parent));
    label->setPalette(palette);
    return label;
}

}  // namespace

// Builds the widgets first, then connects the model, and fills the editor and calls refresh()
// last, because refresh() touches the bar, the stack and the status labels without checking that
// they exist.
FileCardView::FileCardView(const CardContext& context, FileCardModel& file, Prefs& prefs, QWidget* parent,
                           SystemActions* system)
    : QWidget(parent), context_(context), file_(&file), prefs_(prefs), system_(system) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildBar();
    layout->addWidget(bar_);
    readOnly_ = fileCardLabel(this, 12, PaletteRole::Secondary);
    readOnly_->setWordWrap(true);
    readOnly_->setContentsMargins(10, 5, 10, 5);
    readOnly_->setAutoFillBackground(true);
    layout->addWidget(readOnly_);

    stack_ = new QStackedWidget(this);
    auto* busy = new QProgressBar(stack_);
    // An empty range turns the progress bar into a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setMaximumWidth(120);
    spinner_ = new QWidget(stack_);
    auto* spinnerRow = new QHBoxLayout(spinner_);
    spinnerRow->addWidget(busy, 0, Qt::AlignCenter);
    stack_->addWidget(spinner_);
    editor_ = new CodeEditor(stack_);
    editor_->setCaret(&file.caret());
    stack_->addWidget(editor_);
    linker_ = new DefinitionLinker(std::make_unique<EditorDefinitionHost>(*editor_), this);
    placeholder_ = new QWidget(stack_);
    auto* placeholderColumn = new QVBoxLayout(placeholder_);
    placeholderColumn->setSpacing(8);
    placeholderColumn->addStretch();
    auto* symbol = new QLabel(placeholder_);
    symbol->setPixmap(
        IconSet::icon(QStringLiteral("doc"), Palette::color(PaletteRole::Secondary, this), 22).pixmap(22));
    placeholderColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    placeholderText_ = fileCardLabel(placeholder_, 12, PaletteRole::Secondary);
    placeholderColumn->addWidget(placeholderText_, 0, Qt::AlignHCenter);
    // The argument here only serves to get the button's title. A click opens editorPath_, which
    // showContent() sets before it shows this page.
    const FileBodyButton open = FileBodyActions::openInEditor(QStringLiteral("shown"));
    openInEditor_ = new BarButton(open.title, std::nullopt, false, std::nullopt, placeholder_);
    placeholderColumn->addWidget(openInEditor_, 0, Qt::AlignHCenter);
    connect(openInEditor_, &QAbstractButton::clicked, this, [this] {
        if (system_ && !FileBodyActions::openInEditor(editorPath_, *system_))
            context_.reporter.showErrorBanner(FileBodyActions::openInEditorFailure(editorPath_), std::nullopt);
    });
    placeholderColumn->addStretch();
    stack_->addWidget(placeholder_);
    layout->addWidget(stack_, 1);

    auto* hairline = new QWidget(this);
    hairline->setFixedHeight(1);
    hairline->setAutoFillBackground(true);
    QPalette line = hairline->palette();
    line.setColor(QPalette::Window, Palette::color(PaletteRole::Line, this));
    hairline->setPalette(line);
    layout->addWidget(hairline);
    // Adds its row to the end of this widget's layout, so it has to come after the stack and the
    // hairline.
    buildStatus();

    // The model reads the text from the editor when it needs it; a
    // keystroke only tells it the text changed.
    file.editing().attachTextSource(this, [editor = editor_]() -> const QString& { return editor->text(); });
    // Passing this names the view as the editor the change came from, the same key under which it
    // attached its text source.
    connect(editor_, &EditorTextView::textEdited, this, [this](const QString& text) {
        if (file_) file_->editing().sourceEdited(this, text);
    });
    connect(&file, &FileCardModel::textReplaced, this, [this] {
        if (!file_) return;
        // The caret offset goes in with the text, so replacing the text does not send the caret
        // back to the start.
        editor_->setCodeText(file_->text(), file_->caret().offset());
        // Run marks belong to line numbers of a given text, so they are worked out anew whenever
        // the model replaces it.
        editor_->setGutterRuns(context_.shells.gutterRuns(file_->rootId(), file_->path(), file_->text()));
    });
    // A task's run mark runs it in a shell card next to this one.
    editor_->setOnRun([this](const QString& command) {
        if (file_) context_.shells.runFileScript(*file_, command.toStdString());
    });
    connect(&file, &FileCardModel::stateChanged, this, &FileCardView::refresh);
    // A pack installed or a root indexed while the card is open: the source
    // knows again which language the file still lacks.
    // A root the box reads as C++ names and colours its `.h` headers as C++.
    file.setRootHeadersCpp(DefinitionCardSource::rootHeadersCpp(context_.files, file.rootId()));
    connect(&context_.files, &SymbolStatusReads::languageChanged, this, [this] {
        if (!file_) return;
        // Set before the source is made, so that the source is built from a file that already has
        // its headers' language right.
        file_->setRootHeadersCpp(DefinitionCardSource::rootHeadersCpp(context_.files, file_->rootId()));
        linker_->setSource(DefinitionCardSource::make(
            {context_.calls, context_.reporter, context_.banners, context_.files, context_.cards, context_.languages},
            *file_));
    });
    // The reader, preview and wrap switches are read afresh during refresh(), so a changed file
    // preference needs no more than this call.
    connect(&prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key.startsWith(QLatin1String("file."))) refresh();
    });
    // The text goes in ahead of refresh(), so the first colouring already works on it.
    editor_->setCodeText(file.text(), file.caret().offset());
    editor_->setGutterRuns(context_.shells.gutterRuns(file.rootId(), file.path(), file.text()));
    refresh();
    // A reveal asked for before this view was built (a definition opened in
    // a new card whose file loaded first) is carried out on its text now.
    if (file.content() && file.content()->text) editor_->applyPendingMove();
}

FileCardView::~FileCardView() {
    // The editor is still there: its text passes to the model.
    if (file_) file_->editing().detachTextSource(this);
    // The editor is a child widget, which Qt deletes only after this body has run, so the linker
    // lets go while the editor still exists.
    if (linker_) linker_->detach();
}

std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> FileCardView::contentFactory(
    Prefs& prefs, SystemActions& system) {
    // Prefs and system are captured by reference and must outlive both the factory and the views
    // it makes. A card whose model is not a file gets null instead of a view.
    return [&prefs, &system](const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* file = dynamic_cast<FileCardModel*>(&card.model());
        if (!file) return nullptr;
        return new FileCardView(context, *file, prefs, parent, &system);
    };
}

// Sends a link from the reader or the preview to where it belongs. Relative targets are resolved
// against this file's path, web-like ones go to the system, and only a link to another file goes
// on to open a card.
void FileCardView::openLink(const QUrl& url) {
    if (!file_) return;
    const FileCardLink link = FileCardLink::resolve(url, file_->path());
    switch (link.kind) {
        case FileCardLink::Kind::System:
            if (system_) system_->openUrl(url);
            return;
        case FileCardLink::Kind::Handled:
        case FileCardLink::Kind::Discarded: return;
        case FileCardLink::Kind::OpenFile: break;
    }
    // The origin is the card that shows this very model, found by address. Its label is the last
    // part of the path: "src/a/main.cpp" gives "main.cpp", and a path without a slash is kept
    // whole, since lastIndexOf() gives -1 and the cut starts at 0. If no card matches, the file
    // opens without an origin.
    std::optional<CardOrigin> origin;
    for (const auto& card : context_.cards.workspace().cards()) {
        if (&card->model() != file_.data()) continue;
        const QString path = QString::fromStdString(file_->path());
        origin = CardOrigin{card->id(), path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toStdString()};
        break;
    }
    context_.openers.openFile(file_->rootId(), link.path, origin);
}

// Needs file_ and system_ to be set, which showContent() has checked. The reader is made once and
// then stays in the stack.
void FileCardView::showReader() {
    const FileCardModel& file = *file_;
    if (!reader_) {
        reader_ = new MarkdownReader(*system_, stack_);
        stack_->addWidget(reader_);
    }
    // The reader builds its column anew: only for a new text.
    if (readerText_ != file.text() || reader_->blocks().isEmpty()) {
        readerText_ = file.text();
        MarkdownReader::Fields fields;
        fields.text = readerText_;
        fields.open = [this](const QUrl& url) { openLink(url); };
        fields.editorFont = EditorFontChoices::current(prefs_);
        // A command block's Run opens a shell card next to this one.
        QPointer<FileCardModel> model(file_);
        // The reader keeps this callback, so it holds a guarded pointer and does nothing once the
        // model is gone.
        fields.run = [this, model](const QString& command) {
            if (model) context_.shells.runFileScript(*model, command.toStdString());
        };
        if (!context_.shells.shellAllowed(file.rootId()))
            fields.runOff = QString::fromUtf8(ComposeServices::kShellOffText);
        reader_->show(std::move(fields));
    }
    stack_->setCurrentWidget(reader_);
}

// Has the same needs as showReader(): system_ is dereferenced, so callers must have tested it.
void FileCardView::showPreview() {
    const FileCardModel& file = *file_;
    if (!preview_) {
        preview_ = new HTMLPreview(
            context_.calls, file.rootId(), QString::fromStdString(file.path()),
            [this](const QUrl& url) { openLink(url); }, *system_, stack_);
        stack_->addWidget(preview_);
    }
    preview_->setText(file.text());  // an unchanged text does not reload
    stack_->setCurrentWidget(preview_);
}

void FileCardView::setMergeWindow(MergeWindow window) { fileCardMergeWindow() = std::move(window); }

// Makes the hook for setMergeWindow(). The returned function keeps a reference to prefs, which
// must outlive it. Session and window end together, whether the user finishes, the merge closes
// from elsewhere or the card's model is destroyed.
FileCardView::MergeWindow FileCardView::mergeWindow(Prefs& prefs) {
    return [&prefs](FileCardModel& file, QWidget* parent) {
        if (!file.disk().merge()) return;
        // Owned by the card's view, so it goes with it; let go of (and the
        // window with it) once the card's merge is over.
        QPointer<FileMergeSession> session(
            FileMergeSession::labelsForDisk(*file.disk().merge(), file.disk().merge()->result).release());
        // The session was released from its smart pointer above, so from here the Qt parent owns
        // it.
        session->setParent(parent);
        QPointer<FileCardModel> card(&file);
        // Card and session are guarded pointers, since either may be gone by the time the user
        // applies. The merge is closed last: change refers into the session, and the session is
        // let go once the card has no merge.
        auto apply = [card, session] {
            if (!card || !session || !session->change()) return;
            const FileDiskChange& change = *session->change();
            card->disk().applyMerged(change.file, change.disk, session->resultText());
            card->disk().closeMerge();
        };
        auto cancel = [card] {
            if (card) card->disk().closeMerge();
        };
        auto* window = new FileMergeView(*session, file.title(), apply, cancel, prefs, parent);
        // The session is the connection's context object, so the connection ends with it.
        // deleteLater() is used because the signal can arrive while the session's or the window's
        // own code is still running.
        QObject::connect(&file, &FileCardModel::stateChanged, session, [card, session] {
            if (session && (!card || !card->disk().merge())) session->deleteLater();
        });
        QObject::connect(&file, &QObject::destroyed, session, [session] {
            if (session) session->deleteLater();
        });
        QPointer<FileMergeView> shown(window);
        // Deferred deletions are carried out in the order they were posted, so posting the
        // window's first is enough. The guarded pointers cover the case where one of the two is
        // already gone.
        QObject::connect(window, &QDialog::finished, window, [shown, session] {
            // The window first: the session's end must not reach it.
            if (shown) shown->deleteLater();
            if (session) session->deleteLater();
        });
        // open() returns at once and leaves the window modal to its parent, so the callbacks above
        // must hold their own copies of what they need.
        window->open();
    };
}

void FileCardView::buildBar() {
    bar_ = new FileCardDiskBar(this);
    bar_->setFixedHeight(28);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    auto* symbol = new QLabel(bar_);
    symbol->setPixmap(
        IconSet::icon(QStringLiteral("exclamationmark.triangle.fill"), Palette::color(PaletteRole::Orange, this), 12)
            .pixmap(12));
    row->addWidget(symbol);
    barText_ = fileCardLabel(bar_, 12, PaletteRole::Ink);
    barText_->setMinimumWidth(0);
    // The label's own width is ignored by the layout, so a long text cannot force the card wider.
    // fitBarText() picks a wording for the width there is.
    barText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(barText_, 1);
    row->addSpacing(4);
    merge_ = new PartButton(QStringLiteral("Merge…"), PartButton::Look::Neutral, bar_);
    merge_->setToolTip(QStringLiteral("Your changes and the disk's side by side. Pick per conflict."));
    reload_ = new PartButton(QStringLiteral("Reload, Drop Mine"), PartButton::Look::Neutral, bar_);
    reload_->setToolTip(QStringLiteral("Read the file again. Your changes are lost."));
    overwrite_ = new PartButton(QStringLiteral("Overwrite"), PartButton::Look::Neutral, bar_);
    overwrite_->setToolTip(QStringLiteral("Save your text over what is on disk now."));
    for (PartButton* button : {merge_, reload_, overwrite_}) row->addWidget(button);
    connect(merge_, &QAbstractButton::clicked, this, [this] {
        if (file_) file_->disk().openMerge();
    });
    connect(reload_, &QAbstractButton::clicked, this, [this] {
        if (file_) auto reading = file_->load();
    });
    connect(overwrite_, &QAbstractButton::clicked, this, [this] {
        if (file_) auto writing = file_->overwrite();
    });
}

void FileCardView::buildStatus() {
    auto* status = new QWidget(this);
    status->setFixedHeight(26);
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    // The status and the highlight note sit in a layout of their own without spacing, so they read
    // as one sentence while other items in the row stay 10 pixels apart.
    auto* texts = new QHBoxLayout();
    texts->setSpacing(0);
    status_ = fileCardLabel(status, 11, PaletteRole::Secondary);
    highlightNote_ = fileCardLabel(status, 11, PaletteRole::Secondary);
    highlightNote_->setText(FileCardTexts::highlightNote());
    highlightNote_->setToolTip(FileCardTexts::highlightHelp());
    texts->addWidget(status_);
    texts->addWidget(highlightNote_);
    row->addLayout(texts);
    note_ = fileCardLabel(status, 11, PaletteRole::Secondary);
    row->addWidget(note_);
    error_ = fileCardLabel(status, 11, PaletteRole::Red);
    row->addWidget(error_);
    row->addStretch();
    // Asked with both flags true just to get the title and tool tip; refresh() decides when the
    // button is visible.
    const FileBodyButton highlight = FileBodyActions::highlightAnyway(true, true);
    highlight_ = new PartButton(highlight.title, PartButton::Look::Neutral, status);
    highlight_->setToolTip(highlight.help);
    row->addWidget(highlight_);
    connect(highlight_, &QAbstractButton::clicked, this, [this] {
        if (file_) file_->setHighlightsAnyway(true);
    });
    const FileBodyButton copy = FileBodyActions::copyPath();
    copyPath_ = new PartButton(copy.title, PartButton::Look::Neutral, status);
    copyPath_->setToolTip(copy.help);
    row->addWidget(copyPath_);
    connect(copyPath_, &QAbstractButton::clicked, this, [this] {
        if (file_ && system_)
            FileBodyActions::copyPath({context_.prefs, context_.scope, context_.git.git}, file_->rootId(),
                                      file_->path(), *system_);
    });
    layout()->addWidget(status);
}

// False as well once the model is gone, so nothing is offered for editing then.
bool FileCardView::editable() const { return file_ && context_.allowsFileEdits(file_->rootId()); }

QWidget* FileCardView::shownContent() const {
    if (errorPage_ && stack_->currentWidget() == errorPage_) return errorPage_;
    return stack_->currentWidget();
}

// Brings the whole view in line with the model and can be called at any time. The order matters:
// button visibility comes before fitBarText(), which leaves out hidden buttons, and showContent()
// comes before the status part, which asks which page is on top.
void FileCardView::refresh() {
    if (!file_) return;
    const FileCardModel& file = *file_;
    const bool canEdit = editable();
    const bool hasText = file.content() && file.content()->text;
    // Pictures and binary files have no text to edit, so they get no read-only note.
    readOnly_->setVisible(!canEdit && hasText);
    readOnly_->setText(QString::fromUtf8(file.isDirty() ? FileCardTexts::kReadOnlyDirty : FileCardTexts::kReadOnly));
    bar_->setVisible(canEdit && (file.disk().diskChange() || file.conflict()));
    // A conflict can bring up the bar without a disk change, and then there is no disk text to
    // merge with.
    merge_->setVisible(file.disk().diskChange().has_value());
    fitBarText();
    showContent();

    const bool editorShown = stack_->currentWidget() == editor_;
    const bool highlightNote = editorShown && file.highlightsOff();
    highlightNote_->setVisible(highlightNote);
    highlight_->setVisible(highlightNote);
    // Dimensions are given only for a picture without text; an SVG shown as a picture still has
    // its source text and so reports none.
    std::optional<std::pair<int, int>> pixels;
    if (!hasText && picture_ && stack_->currentWidget() == picture_)
        pixels = std::pair(picture_->image().pixels.width(), picture_->image().pixels.height());
    status_->setText(FileCardTexts::status(file, pixels));
    note_->setVisible(file.disk().mergeNote().has_value());
    note_->setText(file.disk().mergeNote().value_or(QString()));
    // An error without content fills the page in showContent(), and a conflict is told by the bar,
    // so this label covers what remains, such as a failure while the text is still shown.
    const bool showError = file.error() && file.content() && !file.conflict();
    error_->setVisible(showError);
    error_->setText(showError ? QString::fromStdString(file.error()->sentence()) : QString());

    if (file.disk().merge() && !mergeShown_) {
        // refresh() runs on each state change, so the flag makes one merge open one window. It is
        // set before the hook is called, so a refresh during that call does not open a second one,
        // and it is cleared when the merge ends, ready for the next.
        mergeShown_ = true;
        if (fileCardMergeWindow()) fileCardMergeWindow()(*file_, this);
    } else if (!file.disk().merge()) {
        mergeShown_ = false;
    }
}

// Picks the page from the most pressing case down: an error with nothing to show, then loading,
// then the text views, then a picture, and the placeholder for what is left. Each branch leaves
// one page on top of the stack.
void FileCardView::showContent() {
    const FileCardModel& file = *file_;
    const auto switches = FileViewSwitches::read(prefs_);
    if (file.error() && !file.content()) {
        // An equal error keeps its page, so repeated refreshes do not rebuild it.
        if (errorPage_ && shownError_ == file.error()) {
            stack_->setCurrentWidget(errorPage_);
            return;
        }
        shownError_ = file.error();
        if (errorPage_) {
            stack_->removeWidget(errorPage_);
            errorPage_->deleteLater();
        }
        errorPage_ = new ErrorBox(*file.error(), std::nullopt, stack_);
        stack_->addWidget(errorPage_);
        stack_->setCurrentWidget(errorPage_);
        return;
    }
    // Neither content nor an error means there is nothing to show yet.
    if (!file.content()) {
        stack_->setCurrentWidget(spinner_);
        return;
    }
    if (file.content()->text) {
        // Reader and preview both dereference system_, so without it the text falls through to the
        // picture or the editor.
        if (system_ && file.showsReader(switches.reader)) {
            showReader();
            return;
        }
        if (system_ && file.showsPreview(switches.htmlPreview)) {
            showPreview();
            return;
        }
        // An SVG with unsaved changes shows its source instead. So does one whose bytes make no
        // picture, because showPicture() then returns false and the editor follows.
        if (switches.reader && file.picture().svgBytes() && !file.isDirty() && showPicture(*file.picture().svgBytes()))
            return;
        showEditor();
        return;
    }
    if (file.picture().imageBytes() && showPicture(*file.picture().imageBytes())) return;
    // While a picture is still loading its bytes may be missing, and without this step the card
    // would briefly call it a binary file.
    if (FileCardPicture::isPicturePath(file.path()) && file.loading()) {
        stack_->setCurrentWidget(spinner_);
        return;
    }
    placeholderText_->setText(
        QString::fromUtf8(file.content()->tooLarge ? FileCardTexts::kTooLarge : FileCardTexts::kBinary));
    // Kept in a member because the button's click handler reads it later.
    editorPath_ = FileBodyActions::editorPath(context_.scope, file.rootId(), file.path());
    openInEditor_->setVisible(system_ && FileBodyActions::openInEditor(editorPath_).shown);
    stack_->setCurrentWidget(placeholder_);
}

bool FileCardView::showPicture(const QByteArray& bytes) {
    // Decoded once per new set of bytes, not on every redraw of the card;
    // bytes that made no picture are not tried again either.
    const bool same = !pictureBytes_.isNull() && pictureBytes_.constData() == bytes.constData() &&
                      pictureBytes_.size() == bytes.size();
    // The bytes are compared by address and size, not by content, which costs nothing however
    // large the picture is.
    if (!same) {
        std::optional<FileImage> image = FileImage::fromData(bytes);
        // The old picture goes even if the new bytes cannot be decoded, so picture_ is never left
        // showing outdated bytes.
        if (picture_) {
            stack_->removeWidget(picture_);
            picture_->deleteLater();
            picture_ = nullptr;
        }
        // Stored before the result is checked, so failed bytes are remembered and the next call
        // ends at the null picture_ below. The copy shares the buffer and keeps it allocated, so
        // other bytes cannot turn up at the same address and pass for these.
        pictureBytes_ = bytes;
        if (!image) return false;
        picture_ = new FileImageView(std::move(*image), stack_);
        stack_->addWidget(picture_);
    }
    if (!picture_) return false;
    stack_->setCurrentWidget(picture_);
    return true;
}

// Runs on each refresh that ends in the editor, so wrapping, editability and language follow the
// preferences and the model without signals of their own.
void FileCardView::showEditor() {
    const FileCardModel& file = *file_;
    editor_->setWraps(FileViewSwitches::read(prefs_).wraps);
    editor_->setEditable(editable());
    const SyntaxLanguage language = file.language();
    editor_->setCommentLanguage(language);
    const qsizetype limit =
        file.highlightsAnyway() ? std::numeric_limits<qsizetype>::max() : FileCardModel::kHighlightLimit;
    // Files have no schema names or chosen dialect, hence the empty set and the default. Equal
    // inputs re-colour nothing, so calling this on each refresh is cheap; a raised limit after the
    // user asks for colours anyway does re-colour.
    editor_->painter()->paint(editor_->document(), language, {}, SQLDialect{}, limit);
    stack_->setCurrentWidget(editor_);
    // A fresh source on every update: the pack a file lacks may have arrived.
    linker_->setSource(DefinitionCardSource::make(
        {context_.calls, context_.reporter, context_.banners, context_.files, context_.cards, context_.languages},
        *file_));
}

// Tries the wordings in their given order and takes the first that fits the room left beside the
// buttons. In a bar 600 wide, 556 remain after the fixed parts; buttons of 60, 120 and 80 take 68,
// 128 and 88, which leaves 272 for the text.
void FileCardView::fitBarText() {
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false while
    // the card as a whole is not on screen, and the text would then not be set.
    if (!file_ || bar_->isHidden()) return;
    const auto texts = FileCardTexts::diskBar(*file_);
    const QFontMetrics metrics(barText_->font());
    // The bar's width less its margins, symbol, spacings and buttons.
    int room = bar_->width() - 20 - 12 - 8 - 4;
    for (PartButton* button : {merge_, reload_, overwrite_})
        if (!button->isHidden()) room -= button->sizeHint().width() + 8;
    for (const QString& text : texts) {
        // The last wording is taken even if it is too wide, so the bar never stays without a
        // current text. It is recognised by its address, which works because the loop goes over
        // references.
        if (metrics.horizontalAdvance(text) <= room || &text == &texts.back()) {
            barText_->setText(text);
            break;
        }
    }
}

void FileCardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes the room for the text, so the wording is picked again.
    fitBarText();
}

}  // namespace tolvan::ui
