#pragma once
// One open merge of two versions of a text file, part by part: every chunk
// of a three-way line merge becomes a part; clean parts are taken as they
// are, conflicts start open and are settled by taking the left side, the
// right side, both, or typed text. The result is every part's text joined.
// Two owners open sessions (a file card whose disk version changed under
// unsaved text, and the Git conflict merge); they differ only in labels and
// in the disk change the card keeps here. Does no input or output. GUI
// thread only; observers hear of every change of a part and of `current`.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/merge/FileDiskChange.h"

namespace tolvan::ui {

class FileMergeSession : public QObject {
    Q_OBJECT
public:
    enum class Pick { Open, Yours, Disk, Both, Typed };

    // The texts naming the two sides: column headings, their quieter
    // details, and the short forms that complete "Take " buttons.
    struct Labels {
        QString left;
        QString leftDetail;
        QString leftShort;
        QString right;
        QString rightDetail;
        QString rightShort;
        bool operator==(const Labels&) const = default;
    };

    struct Part {
        int id = 0;  // its position in `parts`, which is its chunk's position
        TextMerge::Chunk chunk;
        Pick pick = Pick::Yours;
        QString text;          // what the part adds to the result, line breaks included
        bool endsLine = true;  // fixed when built: whether typed text gets a final "\n"
        bool isConflict() const { return chunk.isConflict(); }
        bool operator==(const Part&) const = default;
    };

    // `change` is the disk change a file card opened the session for, none
    // for a Git conflict; only the chunks of `result` are used.
    FileMergeSession(std::optional<FileDiskChange> change, Labels labels, const TextMerge::Result& result,
                     QObject* parent = nullptr);

    // The session a file card opens for a disk change that did not merge
    // cleanly: left is the card's unsaved text, right the disk version.
    static std::unique_ptr<FileMergeSession> labelsForDisk(FileDiskChange change, const TextMerge::Result& result);
    // The disk labels for `file`: its modification time of day, or "Now".
    static Labels diskLabels(const FileContent& file);

    const std::optional<FileDiskChange>& change() const { return change_; }
    const Labels& labels() const { return labels_; }
    const std::vector<Part>& parts() const { return parts_; }
    // The conflict that is highlighted and that Previous and Next start from.
    std::optional<int> current() const { return current_; }

    QString resultText() const;
    std::vector<int> conflictIDs() const;
    // Conflicts not settled yet; the result may be applied only at 0.
    int openCount() const;
    bool canApply() const { return openCount() == 0; }

    // Settles conflict `id` by `pick` and makes it current; a clean part is
    // left alone. Taking a side again replaces whatever was typed.
    void choose(Pick pick, int id);
    // Takes the text an editor shows for part `id` (its text without one
    // trailing "\n") after an edit; a conflict becomes typed.
    void setText(const QString& edited, int id);
    // Makes the previous (-1) or next (+1) conflict current, wrapping around.
    void move(int step);

Q_SIGNALS:
    // Part `id`'s pick or text changed.
    void partsChanged(int id);
    void currentChanged();

private:
    bool hasPart(int id) const;
    void setCurrent(std::optional<int> id);

    std::optional<FileDiskChange> change_;
    Labels labels_;
    std::vector<Part> parts_;
    std::optional<int> current_;
};

}  // namespace tolvan::ui
