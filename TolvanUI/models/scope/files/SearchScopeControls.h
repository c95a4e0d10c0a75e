#pragma once
// The search scope of each file root as the settings pane and the sidebar's
// folder menus change it: the cached answer per root, reading it, whether
// the box has no scope routes, and a change made on a fresh read.
// Implemented by the window's SearchScopes; a QObject so that a holder
// follows its changes and can tell when it is gone. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/files/SearchScopeInfo.h"

namespace tolvan {
struct SearchScope;
}

namespace tolvan::ui {

class SearchScopeControls : public QObject {
    Q_OBJECT
public:
    using Change = std::function<void(SearchScope&)>;

    explicit SearchScopeControls(QObject* parent = nullptr) : QObject(parent) {}

    // The cached answer of the root's scope; none before it was read.
    virtual std::optional<SearchScopeInfo> searchScopeInfo(const std::string& rootId) const = 0;
    // Reads the root's scope; "unsupported" clears it quietly, any other
    // failure is reported and keeps what was cached.
    virtual QCoro::Task<> loadSearchScope(std::string rootId) = 0;
    // The box answered the root's last read with "unsupported".
    virtual bool unsupported(const std::string& rootId) const = 0;
    // Changes the root's scope on a fresh read of it, then rereads the
    // listings of that scope one after the other. A failure is reported and
    // ends the change with nothing stored.
    virtual QCoro::Task<> updateSearchScope(std::string rootId, Change change) = 0;

Q_SIGNALS:
    void searchScopesChanged();
};

}  // namespace tolvan::ui
