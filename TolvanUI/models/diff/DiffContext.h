#pragma once
// The whole-file context of a diff card's files (what revealed lines are
// cut from), one read per path at a time, and how the last read failed. A
// context belongs to the summary head (and the document generation) it was
// asked under: an answer for an older head is dropped, and asked again when
// the file is still shown. GUI thread only; the text is split through the
// card's detach, and after each await the part checks itself.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffContext : public QObject {
    Q_OBJECT
public:
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;

    static constexpr const char* kErrorPrefix = "Could not load the context: ";

    // The head a read asks at, and whether its answer still belongs to the card.
    struct Asked {
        std::string head;
        std::function<bool()> current;
    };

    // What the context reads of its card, by reference: the card owns this
    // part and outlives it.
    struct Card {
        ClientCalls calls;
        const std::string& repoID;
        const std::optional<GitDiffSummary>& summary;
        const std::optional<std::string>& selected;
        const Detach& detach;
        std::function<const GitFileChange*(const std::string& path)> change;
        std::function<Asked()> askNow;
    };

    explicit DiffContext(Card card, QObject* parent = nullptr);

    const std::map<std::string, ContextFile>& files() const { return files_; }
    const std::optional<QString>& error() const { return error_; }
    bool isLoading(const std::string& path) const { return loading_.contains(path); }
    // The context of `path`, or none while it is not read.
    const ContextFile* find(const std::string& path) const;

    // Reads the context of `path` unless it is read or being read.
    QCoro::Task<> load(std::string path);
    void setError(std::optional<QString> error);
    // Forgets the error without a word: the card announces the clear that follows.
    void forgetError() { error_.reset(); }
    // Forgets the context of `path`.
    void drop(const std::string& path);
    // The range has a new summary: every context goes.
    void clear();

Q_SIGNALS:
    void changed();  // files, error

private:
    Card card_;
    std::map<std::string, ContextFile> files_;
    std::optional<QString> error_;
    std::set<std::string> loading_;
};

}  // namespace tolvan::ui
