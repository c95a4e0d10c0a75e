#pragma once
// The window's file and symbol hits for the command palette, across every
// file root of the current project. Both searches share one shape: trim the
// text, wait 30 ms so typing sends no request per key, make sure the roots
// are known, ask every root at once, merge, rank, keep 50 and store the list
// together with the text that produced it. A reader treats a list whose text
// differs from its own as empty. A failed root contributes nothing and
// nothing is reported. A search that is cancelled, or that a newer search of
// its kind overtook, stores nothing. GUI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanUI/models/find/RootSearchNotes.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class Clock;
class ProjectScope;

class FileSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kFindLimit = 50;       // per root
    static constexpr int kSymbolLimit = 30;     // per root
    static constexpr int kKept = 50;            // of the merged list
    static constexpr int kTopFolderFiles = 30;  // per root, for the empty text in the files scope

    // Asks the box for the project's roots; a search waits for it while the
    // scope has none.
    using LoadRoots = std::function<QCoro::Task<>()>;

    FileSearch(const ProjectScope& scope, LoadRoots loadRoots, ClientCalls calls, Clock& clock,
               QObject* parent = nullptr);

    // File hits (root, path) and the trimmed text they answer; after an
    // empty text in the files scope, the top-folder files of every root.
    const std::vector<FileHit>& hits() const { return hits_; }
    const QString& hitsQuery() const { return hitsQuery_; }
    // What the roots' searches leave out, asked when a file search finds
    // nothing, with the trimmed text it was asked for (empty after one that
    // found something).
    const std::vector<RootSearchNote>& notes() const { return notes_; }
    const std::vector<SymbolHit>& symbols() const { return symbols_; }
    const QString& symbolsQuery() const { return symbolsQuery_; }

    // `query` is the palette text without its scope prefix; `filesOnly` is
    // set in the files scope. Never fails.
    QCoro::Task<> findFiles(QString query, bool filesOnly, CancelToken token = CancelToken());
    QCoro::Task<> searchSymbols(QString query, CancelToken token = CancelToken());

    // Without leading and trailing tabs and Unicode space separators; line
    // breaks and everything else stay.
    static QString trimmed(const QString& text);

    // The merge steps, on lists in the order the roots answered.
    static std::vector<FileHit> rankFiles(const QString& trimmedQuery, std::vector<FileHit> collected);
    static std::vector<SymbolHit> rankSymbols(const QString& trimmedQuery, std::vector<SymbolHit> collected);

Q_SIGNALS:
    void hitsChanged();     // hits, hitsQuery or notes
    void symbolsChanged();  // symbols or symbolsQuery

private:
    QCoro::Task<> listTopFolders(std::uint64_t generation, CancelToken token);
    QCoro::Task<bool> ensureRoots();
    void storeHits(std::vector<FileHit> hits, const QString& query, std::vector<RootSearchNote> notes = {});
    void storeSymbols(std::vector<SymbolHit> symbols, const QString& query);

    const ProjectScope& scope_;
    LoadRoots loadRoots_;
    ClientCalls calls_;
    Clock& clock_;
    std::uint64_t filesGeneration_ = 0;
    std::uint64_t symbolsGeneration_ = 0;
    std::vector<FileHit> hits_;
    QString hitsQuery_;
    std::vector<RootSearchNote> notes_;
    std::vector<SymbolHit> symbols_;
    QString symbolsQuery_;
};

}  // namespace tolvan::ui
