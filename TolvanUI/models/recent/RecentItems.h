#pragma once
// The project's recent items: what this window opens is noted at the front,
// and the list is stored on the box 0.4 s after the last change, merged with
// what other windows of the project recorded meanwhile. GUI thread only; a
// store on its way holds the list weakly.

#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class Clock;
class ProjectScope;

class RecentItems : public QObject {
    Q_OBJECT
public:
    RecentItems(ClientCalls calls, Clock& clock, const ProjectScope& scope, QObject* parent = nullptr);
    ~RecentItems() override;

    const std::vector<RecentItem>& items() const { return items_; }
    void setItems(std::vector<RecentItem> items);
    QCoro::Task<> load();
    // Stores the list 0.4 s after the last change, merged into the box's
    // current list; stores never overtake one another.
    void save();
    // Puts `item` at the front (once) and stores the list.
    void record(RecentItem item);
    void noteTable(const std::string& connectionId, const std::string& schema, const std::string& table);
    void noteQuery(const std::string& connectionId, const std::string& statement);
    void noteDiff(const std::string& checkout, const std::string& from, const std::string& to);
    void noteFile(const std::string& rootId, const std::string& path);
    // A deleted workspace leaves the list, also the box's copy of it.
    void forgetWorkspace(const Uuid& id);

Q_SIGNALS:
    void itemsChanged();

private:
    ClientCalls calls_;
    Clock& clock_;
    const ProjectScope& scope_;
    std::vector<RecentItem> items_;
    std::set<std::string> removed_;  // ids removed here since the last store was scheduled
    TaskHandle<> saving_;
};

}  // namespace tolvan::ui
