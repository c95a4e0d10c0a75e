#pragma once
// The model of one file card: one file of one file root, read through the
// box's files client, shown as editable text (its FileCardEditing) beside the
// text last known to be on disk, or as a picture (its FileCardPicture).
// Saves carry the etag of the disk version the text is based on, so the box
// refuses a write over a version the card has not seen; unsaved text is kept
// in the stored body as a draft. While the card is open it follows the disk
// (its FileCardDisk). GUI thread only; every coroutine checks the card is
// still there after each await.

#include <cstdint>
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
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/files/FileCardDisk.h"
#include "TolvanUI/models/files/FileCardEditing.h"
#include "TolvanUI/models/files/FileCardPicture.h"
#include "TolvanUI/models/merge/FileDiskChange.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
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
    using DiskChange = FileDiskChange;

    // Texts longer than this (UTF-16 units) are not coloured unless asked.
    static constexpr qsizetype kHighlightLimit = 1'000'000;

    FileCardModel(ClientCalls calls, Clock& clock, std::string rootId, std::string path, QObject* parent = nullptr);
    ~FileCardModel() override;

    // A stored file card made again: its draft waits for the first load,
    // which is on its way. None for a body of another kind. Never waits.
    static std::unique_ptr<FileCardModel> make(const CardBody& body, ClientCalls calls, Clock& clock);

    const std::string& rootId() const { return rootId_; }
    const std::string& path() const { return path_; }
    // The text as edited, with the editor's text source and the saved text.
    FileCardEditing& editing() { return editing_; }
    const QString& text() const { return editing_.text(); }
    // The picture of a picture or SVG file.
    const FileCardPicture& picture() const { return picture_; }
    // The disk followed: its changes, merges and merge notes.
    FileCardDisk& disk() const { return *disk_; }
    const std::optional<FileContent>& content() const { return content_; }
    const std::optional<std::string>& etag() const { return etag_; }
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    const std::optional<APIError>& error() const { return error_; }
    bool conflict() const { return conflict_; }
    bool baseKnown() const { return baseKnown_; }
    const std::optional<FileDraft>& pendingDraft() const { return pendingDraft_; }
    bool highlightsAnyway() const { return highlightsAnyway_; }
    void setHighlightsAnyway(bool on);

    // The language the card reads its text in: by the file's name, and for
    // a `.h` header by its root's reading (C++ where the box says the root's
    // headers are C++'s) and by the first kHeaderLanguageUnits of its text.
    SyntaxLanguage language() const;
    // Whether the box reads the `.h` headers of the card's root as C++.
    void setRootHeadersCpp(bool on);
    static constexpr qsizetype kHeaderLanguageUnits = 64 * 1024;
    bool highlightsOff() const;
    std::optional<FileDraft> draft() const;
    bool showsReader(bool enabled) const;
    bool showsPreview(bool enabled) const;

    // Reads the file and takes it as the card's state.
    QCoro::Task<> load();
    QCoro::Task<> save() override;
    // Puts the text over whatever is on disk now.
    QCoro::Task<> overwrite();
    void applyDraft(const FileDraft& draft);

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
    bool isDirty() const override { return editing_.isDirty(); }
    QCoro::Task<> refreshFromDisk() override;
    bool isLoading() const override { return loading_; }

Q_SIGNALS:
    // Anything the view draws other than the text changed.
    void stateChanged();
    // The text changed other than by the view's own edit.
    void textReplaced();

private:
    // Follows the disk by the card's version and text.
    friend class FileCardDisk;

    QCoro::Task<ClientCalls::Answer<FileContent>> read();
    QCoro::Task<> loadImage();
    QCoro::Task<> write(std::optional<std::string> ifMatch);
    void setSavedText(std::optional<QString> text);
    void replaceText(QString text);
    void announce();

    ClientCalls calls_;
    Clock& clock_;
    const std::string rootId_;
    const std::string path_;
    FileCardEditing editing_;
    FileCardPicture picture_;
    std::optional<FileContent> content_;
    std::optional<std::string> etag_;
    bool loading_ = false;
    bool saving_ = false;
    std::optional<APIError> error_;
    bool conflict_ = false;
    bool baseKnown_ = true;
    std::optional<FileDraft> pendingDraft_;
    bool highlightsAnyway_ = false;
    bool rootHeadersCpp_ = false;
    EditorCaret* caret_ = nullptr;
    const std::unique_ptr<FileCardDisk> disk_;
};

}  // namespace tolvan::ui
