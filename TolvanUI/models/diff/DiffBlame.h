#pragma once
// The blame column of a diff card: whether it shows, the blame of each file
// read so far and how the last read failed, one read per path at a time. A
// blame belongs to the summary head (and the document generation) it was
// asked under: an answer for an older head is dropped, and asked again when
// the file still wants it. GUI thread only; the line maps are built through
// the card's detach, and after each await the blame checks itself.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/patch/PatchBlame.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffBlame : public QObject {
    Q_OBJECT
public:
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;

    // The head a read asks at, and whether its answer still belongs to the card.
    struct Asked {
        std::string head;
        std::function<bool()> current;
    };

    // What the blame reads of its card, by reference: the card owns this
    // part and outlives it.
    struct Card {
        ClientCalls calls;
        const std::string& repoID;
        const std::string& to;
        const std::optional<GitDiffSummary>& summary;
        const std::optional<std::string>& selected;
        const Detach& detach;
        std::function<const GitFileChange*(const std::string& path)> change;
        std::function<Asked()> askNow;
    };

    explicit DiffBlame(Card card, QObject* parent = nullptr);

    bool on() const { return on_; }
    const std::map<std::string, PatchBlame>& blames() const { return blames_; }
    const std::optional<QString>& error() const { return error_; }
    bool isLoading(const std::string& path) const { return loading_.contains(path); }

    // Flips the column; turning it on loads the selected file's blame.
    void toggle();
    QCoro::Task<> load(std::string path);
    // Another file was selected: the last failure no longer shows.
    void clearError();
    // A reload: every blame read so far and the last failure go.
    void clear();
    // A file left the range.
    void drop(const std::string& path);

Q_SIGNALS:
    void changed();  // on, blames, error, isLoading

private:
    void setError(std::optional<QString> error);

    Card card_;
    bool on_ = false;
    std::map<std::string, PatchBlame> blames_;
    std::optional<QString> error_;
    std::set<std::string> loading_;
};

}  // namespace tolvan::ui
