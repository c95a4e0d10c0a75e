#pragma once
// The model of one file card: one file of one file root, read through the
// box's files client, shown as editable text beside the text last known to
// be on disk. Saves carry the etag of the disk version the text is based
// on, so the box refuses a write over a version the card has not seen;
// unsaved text is kept in the stored body as a draft. While the card is
// open it follows the disk: a clean card takes a new version at once, a
// dirty one merges the disk's change into its text by a three-way line
// merge on the saved text, silently with a short note when the merge is
// clean, else it keeps the change for the user (disk-change bar, merge
// window). GUI thread only; every coroutine checks the card is still there
// after each await.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileDraft.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/merge/FileDiskChange.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/workspace/CaretCard.h"

namespace tolvan::ui {

class EditorCaret;

class FileCardModel : public CardModel,
                      public CaretCard,
                      public SavesToDisk,
                      public RefreshesFromDisk,
                      public ShowsLoading {
    Q_OBJECT
public:
    // A change on disk that could not be merged silently into the unsaved
    // text: the merge window's own disk change.
    using DiskChange = FileDiskChange;

    // Texts longer than this (UTF-16 units) are not coloured unless asked.
    static constexpr qsizetype kHighlightLimit = 1'000'000;
    static constexpr Clock::Duration kNoteDuration{5000};
    static constexpr const char* kMergedNote = "Merged changes from disk.";
    static constexpr const char* kMergedSaveAgainNote = "Merged changes from disk, save again.";

    FileCardModel(ClientCalls calls, Clock& clock, std::string rootId, std::string path, QObject* parent = nullptr);
    ~FileCardModel() override;

    // A stored file card made again: its draft waits for the first load,
    // which is on its way. None for a body of another kind. Never waits.
    static std::unique_ptr<FileCardModel> make(const CardBody& body, ClientCalls calls, Clock& clock);
    // Whether a path names a picture, by its extension in any case.
    static bool isPicturePath(const std::string& path);
    // The path's extension after its last "." in lower case; empty without one.
    static QString extensionOf(const std::string& path);

    const std::string& rootId() const { return rootId_; }
    const std::string& path() const { return path_; }
    // The card's text: the shown editor's own while it holds the user's
    // edits, else the model's.
    const QString& text() const { return sourceLive_ ? textSource_() : text_; }
    // A text put in from outside the shown editor; it stands until the
    // editor's next edit.
    void setText(const QString& text);
    // The shown editor keeps the text edit by edit. From the user's first
    // edit on, the model reads the text from there whenever it needs it
    // rather than holding a copy: a copy shared with the editor would make
    // its next keystroke copy the whole text. `owner` is the view; another
    // owner's source takes over from it, and detaching (before the editor
    // goes) takes its text over into the model, so no edit is lost.
    using TextSource = std::function<const QString&()>;
    void attachTextSource(const QObject* owner, TextSource source);
    void detachTextSource(const QObject* owner);
    // The user edited `owner`'s text, which is now `now`; from an owner
    // that is not the source (a view taken over by another) it is a text
    // put in from outside.
    void sourceEdited(const QObject* owner, const QString& now);
    const std::optional<QString>& savedText() const { return savedText_; }
    const std::optional<FileContent>& content() const { return content_; }
    const std::optional<std::string>& etag() const { return etag_; }
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    const std::optional<APIError>& error() const { return error_; }
    bool conflict() const { return conflict_; }
    const std::optional<DiskChange>& diskChange() const { return diskChange_; }
    bool baseKnown() const { return baseKnown_; }
    const std::optional<FileDraft>& pendingDraft() const { return pendingDraft_; }
    // The picture's bytes as read raw; none before, or when the read failed.
    const std::optional<QByteArray>& imageBytes() const { return imageBytes_; }
    // The saved text of an SVG file, which draws as its picture; edits do
    // not change it until they are saved.
    const std::optional<QByteArray>& svgBytes() const { return svgBytes_; }
    bool highlightsAnyway() const { return highlightsAnyway_; }
    void setHighlightsAnyway(bool on);
    const std::optional<QString>& mergeNote() const { return mergeNote_; }
    // The disk change the merge window is open for, with the merge the
    // window starts from; none while no window is open.
    const std::optional<DiskChange>& merge() const { return merge_; }
    // The window was finished or cancelled: the disk change stays.
    void closeMerge();

    SyntaxLanguage language() const;
    bool highlightsOff() const;
    std::optional<FileDraft> draft() const;
    bool showsReader(bool enabled) const;
    bool showsPreview(bool enabled) const;

    // Reads the file and takes it as the card's state.
    QCoro::Task<> load();
    QCoro::Task<> loadImage();
    QCoro::Task<> save() override;
    // Puts the text over whatever is on disk now.
    QCoro::Task<> overwrite();
    QCoro::Task<> write(std::optional<std::string> ifMatch);
    void applyDraft(const FileDraft& draft);

    // The periodic look at the disk.
    QCoro::Task<> refresh();
    QCoro::Task<> checkDisk();
    void mergeDiskChange(const FileContent& file, const QString& disk, const QString& note);
    void applyMerged(const FileContent& file, const QString& disk, const QString& merged);
    void keepCaret(const QString& oldText, const QString& newText);
    void showMergeNote(const QString& note);
    // "Merge…": takes the merge when it has become clean, else opens the window.
    void openMerge();

    // CardModel
    CardKind kind() const override { return CardKind::File; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    void teardown() override {}
    std::optional<CloseWarning> closeWarning() const override;
    bool apply(const CardBody& body) override;
    std::optional<FileCardFacts> fileFacts() const override;
    void rereadFile() override;
    // CaretCard
    EditorCaret& caret() override { return *caret_; }
    QString caretText() const override { return text(); }
    // SavesToDisk, RefreshesFromDisk, ShowsLoading
    // Texts of different lengths differ without a look at their units.
    bool isDirty() const override { return savedText_ && text() != *savedText_; }
    QCoro::Task<> refreshFromDisk() override { return refresh(); }
    bool isLoading() const override { return loading_; }

Q_SIGNALS:
    // Anything the view draws other than the text changed.
    void stateChanged();
    // The text changed other than by the view's own edit.
    void textReplaced();

private:
    // The file changed since the card's etag; none when unchanged.
    QCoro::Task<ClientCalls::Answer<std::optional<FileContent>>> readIfChanged();
    QCoro::Task<ClientCalls::Answer<FileContent>> read();
    void setSavedText(std::optional<QString> text);
    void replaceText(QString text);
    TextMerge::Result mergeWith(const QString& mine, const QString& disk) const;
    // Known: already kept for this disk file and this text.
    bool knownChange(const FileContent& file) const;
    void takeFile(const FileContent& file);
    void announce();

    ClientCalls calls_;
    Clock& clock_;
    const std::string rootId_;
    const std::string path_;
    QString text_;  // empty while the source holds the text
    TextSource textSource_;
    const QObject* textOwner_ = nullptr;
    bool sourceLive_ = false;
    std::optional<QString> savedText_;
    std::optional<FileContent> content_;
    std::optional<std::string> etag_;
    bool loading_ = false;
    bool saving_ = false;
    std::optional<APIError> error_;
    bool conflict_ = false;
    std::optional<DiskChange> diskChange_;
    bool baseKnown_ = true;
    std::optional<FileDraft> pendingDraft_;
    std::optional<QByteArray> imageBytes_;
    std::optional<QByteArray> svgBytes_;
    bool highlightsAnyway_ = false;
    std::optional<QString> mergeNote_;
    TaskHandle<> noteTask_;
    std::optional<DiskChange> merge_;
    EditorCaret* caret_ = nullptr;
    bool wasDirty_ = false;
};

}  // namespace tolvan::ui
