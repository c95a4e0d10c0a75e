#pragma once
// A file card following the disk while it is open: the periodic look, which
// a clean card takes at once; the merge of a disk change into unsaved text
// by a three-way line merge on the saved text, silently with a short note
// when the merge is clean, else the change kept for the user (the disk-change
// bar, the merge window); and the caret kept across a replaced text. Part of
// the card's FileCardModel, whose version and text it changes, and reached
// through its disk(). GUI thread only; every coroutine checks the card is
// still there after each await.

#include <optional>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/merge/FileDiskChange.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class FileCardModel;

class FileCardDisk {
public:
    // A change on disk that could not be merged silently into the unsaved
    // text: the merge window's own disk change.
    using DiskChange = FileDiskChange;

    static constexpr Clock::Duration kNoteDuration{5000};
    static constexpr const char* kMergedNote = "Merged changes from disk.";
    static constexpr const char* kMergedSaveAgainNote = "Merged changes from disk, save again.";

    explicit FileCardDisk(FileCardModel& card);
    ~FileCardDisk();
    FileCardDisk(const FileCardDisk&) = delete;
    FileCardDisk& operator=(const FileCardDisk&) = delete;

    // The disk change kept for the user; none while there is none.
    const std::optional<DiskChange>& diskChange() const { return diskChange_; }
    // The kept change is over: the card took the disk's version or its own.
    void dropDiskChange() { diskChange_.reset(); }
    const std::optional<QString>& mergeNote() const { return mergeNote_; }
    // The disk change the merge window is open for, with the merge the
    // window starts from; none while no window is open.
    const std::optional<DiskChange>& merge() const { return merge_; }
    // The window was finished or cancelled: the disk change stays.
    void closeMerge();

    // The periodic look at the disk.
    QCoro::Task<> refresh();
    void mergeDiskChange(const FileContent& file, const QString& disk, const QString& note);
    void applyMerged(const FileContent& file, const QString& disk, const QString& merged);
    void keepCaret(const QString& oldText, const QString& newText);
    void showMergeNote(const QString& note);
    // "Merge…": takes the merge when it has become clean, else opens the window.
    void openMerge();

private:
    // A picture's look: its bytes are read again when the file changed.
    QCoro::Task<> checkDisk();
    // The file changed since the card's etag; none when unchanged.
    QCoro::Task<ClientCalls::Answer<std::optional<FileContent>>> readIfChanged();
    TextMerge::Result mergeWith(const QString& mine, const QString& disk) const;
    // Known: already kept for this disk file and this text.
    bool knownChange(const FileContent& file) const;
    void takeFile(const FileContent& file);

    FileCardModel& card_;
    std::optional<DiskChange> diskChange_;
    std::optional<QString> mergeNote_;
    TaskHandle<> noteTask_;
    std::optional<DiskChange> merge_;
};

}  // namespace tolvan::ui
