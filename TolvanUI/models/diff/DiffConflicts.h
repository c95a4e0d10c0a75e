#pragma once
// The conflict sides of a diff card's files, one read per path at a time,
// and the files shown as text with their conflict markers instead of the
// panel. A new summary of the range drops the sides read so far. GUI thread
// only; after its await a read checks that the part still stands.

#include <map>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffConflicts : public QObject {
    Q_OBJECT
public:
    // `repoID` is the card's checkout; the card owns this part and outlives it.
    DiffConflicts(ClientCalls calls, const std::string& repoID, QObject* parent = nullptr);

    const std::map<std::string, GitConflict>& conflicts() const { return conflicts_; }
    const std::set<std::string>& markersShown() const { return markersShown_; }
    // Shows the text with conflict markers instead of the panel, or back.
    void setMarkersShown(const std::string& path, bool shown);
    // Reads the sides of `path` unless they are read or being read.
    QCoro::Task<> load(std::string path);
    // The range has a new summary: the sides read so far go.
    void clear();

Q_SIGNALS:
    void changed();  // conflicts, markersShown

private:
    ClientCalls calls_;
    const std::string& repoID_;
    std::map<std::string, GitConflict> conflicts_;
    std::set<std::string> markersShown_;
    std::set<std::string> loading_;
};

}  // namespace tolvan::ui
