#pragma once
// The body of a file card: above its content the disk-change bar (with
// "Merge…", "Reload, Drop Mine" and "Overwrite") or the read-only note, then
// a spinner while the file is read, the error of a failed first read, the
// code editor for text (syntax colours, ruler, wrapping from the shared
// "file.wraps" switch), the picture of a picture or SVG file, or the
// placeholder of a binary or too-large file with "Open in Editor" when the
// file is on this computer; below a hairline, the status line with size,
// date, language, merge notes, errors and "Copy Path". The editor is the
// model's text source: an edit only tells the model, which reads the text
// from the editor when it needs it; the model's replaced text goes back
// into the editor with the caret kept. The view redraws from its model on every
// change; buttons start the model's waits as tasks nobody awaits. GUI
// thread only.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/scope/CardContext.h"

class QLabel;
class QStackedWidget;
class QUrl;

namespace tolvan::ui {

class BarButton;
class CodeEditor;
class DefinitionLinker;
class FileCardModel;
class FileImageView;
class HTMLPreview;
class MarkdownReader;
class PartButton;
class Prefs;
class SystemActions;
class WorkspaceCard;

class FileCardView : public QWidget {
    Q_OBJECT
public:
    // Presents the merge window for the card's open merge; the window calls
    // FileCardDisk::applyMerged and closeMerge, or closeMerge alone.
    using MergeWindow = std::function<void(FileCardModel& file, QWidget* parent)>;

    // Without `system` Markdown and HTML files show as text: their readers
    // open links through it.
    FileCardView(const CardContext& context, FileCardModel& file, Prefs& prefs, QWidget* parent = nullptr,
                 SystemActions* system = nullptr);
    ~FileCardView() override;

    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(Prefs& prefs,
                                                                                                SystemActions& system);
    // Set once by the program; without one "Merge…" keeps the change.
    static void setMergeWindow(MergeWindow window);
    // The program's merge window: a merge session for the card's open
    // merge, shown in the merge window titled with the file's name. Apply
    // puts the result into the card, Cancel leaves the change pending; the
    // window closes when the card's merge ends by any way.
    static MergeWindow mergeWindow(Prefs& prefs);

    // Reads the model and the switches again now.
    void refresh();

    // Parts, for the tests.
    CodeEditor* editor() const { return editor_; }
    DefinitionLinker* linker() const { return linker_; }
    QWidget* diskBar() const { return bar_; }
    QLabel* diskBarText() const { return barText_; }
    PartButton* mergeButton() const { return merge_; }
    PartButton* reloadButton() const { return reload_; }
    PartButton* overwriteButton() const { return overwrite_; }
    QLabel* readOnlyNote() const { return readOnly_; }
    QLabel* statusText() const { return status_; }
    QLabel* noteText() const { return note_; }
    QLabel* errorText() const { return error_; }
    PartButton* highlightButton() const { return highlight_; }
    PartButton* copyPathButton() const { return copyPath_; }
    BarButton* openInEditorButton() const { return openInEditor_; }
    FileImageView* pictureView() const { return picture_; }
    QWidget* shownContent() const;
    MarkdownReader* markdownReader() const { return reader_; }
    HTMLPreview* htmlPreview() const { return preview_; }
    // A link of the reader or the preview: out to the system, to a file card
    // of the root, or nowhere.
    void openLink(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildBar();
    void buildStatus();
    void showContent();
    void showEditor();
    void showReader();
    void showPreview();
    // Shows the picture decoded from `bytes`; false when they make none.
    bool showPicture(const QByteArray& bytes);
    void fitBarText();
    bool editable() const;

    CardContext context_;
    QPointer<FileCardModel> file_;
    Prefs& prefs_;
    SystemActions* system_ = nullptr;
    QWidget* bar_ = nullptr;
    QLabel* barText_ = nullptr;
    PartButton* merge_ = nullptr;
    PartButton* reload_ = nullptr;
    PartButton* overwrite_ = nullptr;
    QLabel* readOnly_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* errorPage_ = nullptr;
    CodeEditor* editor_ = nullptr;
    DefinitionLinker* linker_ = nullptr;
    FileImageView* picture_ = nullptr;  // made for each new picture
    QByteArray pictureBytes_;           // what picture_ was decoded from
    MarkdownReader* reader_ = nullptr;  // made on first use
    QString readerText_;
    HTMLPreview* preview_ = nullptr;  // made on first use
    QWidget* placeholder_ = nullptr;
    QLabel* placeholderText_ = nullptr;
    BarButton* openInEditor_ = nullptr;
    QString editorPath_;
    QLabel* status_ = nullptr;
    QLabel* highlightNote_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* error_ = nullptr;
    PartButton* highlight_ = nullptr;
    PartButton* copyPath_ = nullptr;
    bool mergeShown_ = false;
    std::optional<APIError> shownError_;
};

}  // namespace tolvan::ui
