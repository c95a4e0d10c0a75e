/*
 * Holds one file card's state and takes it through load, edit, save and restore. editing_ keeps
 * the text, disk_ brings in disk changes and picture_ holds the image, while etag_ is the version
 * the next save must match. loading_ and saving_ make refreshes and restores hold back, so a path
 * that ends with the card alive has to clear them. Coroutines that touch the card after an await
 * hold a QPointer and stop when it has gone null.
 */
#include "TolvanUI/models/files/FileCardModel.h"

#include <algorithm>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/text/HeaderLanguage.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

// UTF-8 bytes of a UTF-16 text, counted without making the UTF-8 copy; a
// text of more UTF-16 units than `cap` is over it without counting.
std::size_t fileCardUtf8Bytes(const QString& text, std::size_t cap) {
    // No character takes fewer UTF-8 bytes than UTF-16 units, so more units than cap means more
    // bytes. cap + 1 only says "over"; it is no count.
    if (static_cast<std::size_t>(text.size()) > cap) return cap + 1;
    std::size_t bytes = 0;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        // By example, "a" counts 1, "é" (0xE9) 2 and "€" (0x20AC) 3, so "aé€" gives 6.
        if (unit < 0x80) bytes += 1;
        else if (unit < 0x800) bytes += 2;
        else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
            bytes += 4;  // a surrogate pair is one four-byte character
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

}  // namespace

// picture_ is built from the member path_, since the parameter has been moved from by then; path_
// must therefore be declared before picture_.
FileCardModel::FileCardModel(ClientCalls calls, Clock& clock, std::string rootId, std::string path, QObject* parent)
    : CardModel(parent),
      calls_(std::move(calls)),
      clock_(clock),
      rootId_(std::move(rootId)),
      path_(std::move(path)),
      editing_([this] { announce(); }),
      picture_(path_),
      caret_(new EditorCaret(this)),
      disk_(std::make_unique<FileCardDisk>(*this)) {}

FileCardModel::~FileCardModel() = default;

std::unique_ptr<FileCardModel> FileCardModel::make(const CardBody& body, ClientCalls calls, Clock& clock) {
    const auto* file = body.as<CardBody::File>();
    if (!file) return nullptr;
    auto model = std::make_unique<FileCardModel>(std::move(calls), clock, file->root, file->path);
    // Set before load(), which runs up to its first await at once and announces on the way.
    // draft() and closeWarning() report this draft until load() has applied it.
    model->pendingDraft_ = file->draft;
    // The first load; nobody awaits it.
    auto first = model->load();
    return model;
}

void FileCardModel::announce() {
    Q_EMIT stateChanged();
    Q_EMIT changed();
}

void FileCardModel::replaceText(QString text) {
    // textReplaced is emitted only when the text really differs, so an equal text from disk leaves
    // the views alone.
    if (editing_.replaceText(std::move(text))) Q_EMIT textReplaced();
}

void FileCardModel::setSavedText(std::optional<QString> text) {
    editing_.setSavedText(std::move(text));
    // The picture follows the saved text, not the edited one.
    picture_.savedTextChanged(editing_.savedText());
}

void FileCardModel::setHighlightsAnyway(bool on) {
    if (on == highlightsAnyway_) return;
    highlightsAnyway_ = on;
    Q_EMIT stateChanged();
}

void FileCardModel::setRootHeadersCpp(bool on) {
    if (on == rootHeadersCpp_) return;
    rootHeadersCpp_ = on;
    Q_EMIT stateChanged();
}

SyntaxLanguage FileCardModel::language() const {
    const SyntaxLanguage byName = syntaxLanguageForFileName(path_);
    // A `.h` header is C's by its name, and C++'s in a root the box reads as
    // C++ or where its text declares what only C++ declares (its start
    // tells: a header opens with them).
    if (byName == SyntaxLanguage::C && (path_.ends_with(".h") || path_.ends_with(".H"))) {
        if (rootHeadersCpp_) return SyntaxLanguage::Cpp;
        const QString& body = text();
        const auto head = static_cast<std::size_t>(std::min<qsizetype>(body.size(), kHeaderLanguageUnits));
        if (headerTextIsCpp(std::u16string_view(reinterpret_cast<const char16_t*>(body.utf16()), head)))
            return SyntaxLanguage::Cpp;
    }
    return byName;
}

bool FileCardModel::highlightsOff() const {
    // Plain text has no highlighting to lose, so it is never reported as cut off.
    if (highlightsAnyway_ || language() == SyntaxLanguage::Plain) return false;
    // The limit itself is still highlighted: 1'000'000 units are, 1'000'001 are not.
    return text().size() > kHighlightLimit;
}

std::optional<FileDraft> FileCardModel::draft() const {
    // Until the file has arrived the pending draft is the user's unsaved text; without this line a
    // snapshot taken during the load would lose it.
    if (pendingDraft_) return pendingDraft_;
    // A text over the limit gives no draft although the card is dirty, so a restore from body()
    // cannot bring it back.
    if (!isDirty() || fileCardUtf8Bytes(text(), FileDraft::kMaxBytes) > FileDraft::kMaxBytes) return std::nullopt;
    return FileDraft{text().toStdString(), etag_};
}

std::optional<CloseWarning> FileCardModel::closeWarning() const {
    // A draft still waiting for the load counts as unsaved changes, with 0 passed instead of its
    // size.
    if (pendingDraft_) return CardText::unsavedChanges(0);
    if (!isDirty()) return std::nullopt;
    return CardText::unsavedChanges(fileCardUtf8Bytes(text(), CardText::kMaxReopenBytes));
}

bool FileCardModel::showsReader(bool enabled) const {
    const QString extension = FileCardPicture::extensionOf(path_);
    const bool listed =
        extension == QLatin1String("md") || extension == QLatin1String("markdown") || extension == QLatin1String("mdx");
    // A dirty card does not show the reader, and a file without text has nothing to read.
    return listed && enabled && !isDirty() && content_ && content_->text;
}

bool FileCardModel::showsPreview(bool enabled) const {
    const QString extension = FileCardPicture::extensionOf(path_);
    const bool listed =
        extension == QLatin1String("html") || extension == QLatin1String("htm") || extension == QLatin1String("xhtml");
    return listed && enabled && !isDirty() && content_ && content_->text;
}

QString FileCardModel::title() const {
    const auto slash = path_.find_last_of('/');
    // "docs/a.md" gives "a.md"; a path without a slash is the title as it is.
    return QString::fromStdString(slash == std::string::npos ? path_ : path_.substr(slash + 1));
}

CardDetail FileCardModel::detail() const { return {CardDetail::Kind::Root, rootId_}; }

CardBody FileCardModel::body() const {
    CardBody body;
    body.value = CardBody::File{rootId_, path_, draft()};
    return body;
}

std::optional<FileCardFacts> FileCardModel::fileFacts() const {
    FileCardFacts facts;
    facts.rootId = rootId_;
    facts.path = path_;
    facts.hasText = content_ && content_->text;
    facts.gitignored = content_ && content_->gitignored;
    facts.hasSvgImage = picture_.svgBytes().has_value();
    facts.loading = loading_;
    facts.saving = saving_;
    return facts;
}

void FileCardModel::rereadFile() { auto reading = load(); }

QCoro::Task<> FileCardModel::refreshFromDisk() { return disk_->refresh(); }

QCoro::Task<ClientCalls::Answer<FileContent>> FileCardModel::read() {
    // The root and path are copied into the call, so it does not depend on the card living until
    // it runs.
    auto call = [root = rootId_, path = path_](TolvanFilesClient& c) { return c.readFile(root, path); };
    co_return co_await calls_.run(std::move(call));
}

QCoro::Task<> FileCardModel::load() {
    QPointer<FileCardModel> self(this);
    // While this is set, refresh() leaves the card alone and apply() parks a draft in
    // pendingDraft_.
    loading_ = true;
    announce();
    auto answer = co_await read();
    if (!self) co_return;
    if (!answer) {
        // The content, text and pending draft stay as they were, so a later load that succeeds can
        // still apply the draft.
        error_ = answer.error();
        loading_ = false;
        announce();
        co_return;
    }
    content_ = std::move(*answer);
    etag_ = content_->etag;
    // Decoded straight from the kept answer: no second copy of a long text.
    setSavedText(content_->text ? std::optional(QString::fromStdString(*content_->text)) : std::nullopt);
    replaceText(editing_.savedText().value_or(QString()));
    error_.reset();
    conflict_ = false;
    // A change kept against the former version means nothing once the disk's text has been taken.
    disk_->dropDiskChange();
    baseKnown_ = true;
    // The draft is taken out before applyDraft runs, because that announces, and a listener asking
    // draft() would otherwise still get the pending one.
    if (pendingDraft_) applyDraft(*std::exchange(pendingDraft_, std::nullopt));
    if (!content_->text && FileCardPicture::isPicturePath(path_)) {
        // Shows the new facts while the bytes are fetched; loading_ stays set until they are in.
        announce();
        co_await loadImage();
        if (!self) co_return;
    }
    loading_ = false;
    announce();
}

QCoro::Task<> FileCardModel::loadImage() {
    QPointer<FileCardModel> self(this);
    auto call = [root = rootId_, path = path_](TolvanFilesClient& c) { return c.rawFile(root, path); };
    auto answer = co_await calls_.run(std::move(call));
    if (!self) co_return;
    // A failed read clears the image below, so the picture of an older version does not stay up.
    if (answer) picture_.setImageBytes(QByteArray::fromStdString(*answer));
    else picture_.setImageBytes(std::nullopt);
    Q_EMIT stateChanged();
}

void FileCardModel::applyDraft(const FileDraft& draft) {
    // A file without text has nothing a draft could replace.
    if (!editing_.savedText()) return;
    if (const auto& change = disk_->diskChange(); change && change->file.etag == draft.base) {
        // The draft was made against the newer disk version: adopt it.
        content_ = change->file;
        setSavedText(change->disk);
        disk_->dropDiskChange();
        conflict_ = false;
        baseKnown_ = true;
    } else if (draft.base && draft.base != etag_) {
        // The draft comes from another version than the card's. Only if the content read has that
        // very etag is the saved text its true base: with a draft on "A" and content at "B" this
        // turns false, and later merges wait for the user instead of being applied silently.
        baseKnown_ = content_ && content_->etag && *content_->etag == *draft.base;
    }
    replaceText(QString::fromStdString(draft.text));
    // The next save is matched against the version the draft was made from, so a file changed
    // since then is refused rather than overwritten.
    if (draft.base) etag_ = draft.base;
    announce();
}

bool FileCardModel::apply(const CardBody& body) {
    const auto* file = body.as<CardBody::File>();
    // False means the body belongs to another file; nothing has been changed.
    if (!file || file->root != rootId_ || file->path != path_) return false;
    if (!loading_ && editing_.savedText()) {
        // A body without a draft stands for a card with no unsaved text, so a dirty card drops its
        // edits by loading the file again.
        if (file->draft) applyDraft(*file->draft);
        else if (isDirty()) auto reading = load();
    } else {
        // No text to apply it to yet: load() picks it up. A body without a draft clears one that
        // was waiting.
        pendingDraft_ = file->draft;
        announce();
    }
    return true;
}

QCoro::Task<> FileCardModel::save() {
    // A clean card has nothing to write, and a second save during the first would go out with an
    // etag about to change.
    if (!isDirty() || saving_) co_return;
    co_await write(etag_);
}

QCoro::Task<> FileCardModel::overwrite() {
    if (saving_) co_return;
    QPointer<FileCardModel> self(this);
    // Read only for its etag. Writing against that replaces the version now on disk, yet a change
    // landing between the read and the write is still refused.
    auto answer = co_await read();
    if (!self) co_return;
    if (!answer) {
        error_ = answer.error();
        announce();
        co_return;
    }
    co_await write(answer->etag);
}

QCoro::Task<> FileCardModel::write(std::optional<std::string> ifMatch) {
    QPointer<FileCardModel> self(this);
    saving_ = true;
    announce();
    // A copy, because the user can type during the write. On success this becomes the saved text,
    // so anything typed meanwhile stays dirty.
    const QString written = text();
    WriteFileRequest request{path_, written.toStdString(), std::move(ifMatch), false};
    auto call = [root = rootId_, request = std::move(request)](TolvanFilesClient& c) {
        return c.writeFile(root, request);
    };
    auto answer = co_await calls_.run(std::move(call));
    if (!self) co_return;
    if (answer) {
        etag_ = answer->etag;
        setSavedText(written);
        // The facts of the written file replace the old ones, so checks against content_ see the
        // new etag.
        if (content_) {
            content_->size = answer->size;
            content_->modified = answer->modified;
            content_->etag = answer->etag;
        }
        error_.reset();
        conflict_ = false;
        disk_->dropDiskChange();
        baseKnown_ = true;
        saving_ = false;
        announce();
        co_return;
    }
    // Other errors end the save with the text, etag and any kept disk change untouched.
    conflict_ = answer.error().code == conflictCode;
    error_ = answer.error();
    if (conflict_) {
        announce();
        // The disk holds another version: read it and merge it in before
        // the save counts as ended.
        auto disk = co_await read();
        if (!self) co_return;
        // If the read fails or finds no text, the conflict and its error stand. A clean merge
        // clears both and takes the disk's etag, so saving again can succeed.
        if (disk && disk->text)
            disk_->mergeDiskChange(*disk, QString::fromStdString(*disk->text),
                                   QString::fromUtf8(FileCardDisk::kMergedSaveAgainNote));
    }
    // Kept set through the read and merge, so a refresh does not work on the same disk version
    // meanwhile.
    saving_ = false;
    announce();
}

}  // namespace tolvan::ui
