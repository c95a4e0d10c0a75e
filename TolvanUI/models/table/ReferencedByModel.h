#pragma once
// The tables whose foreign keys point at the row shown beside a table card's
// grid, and how many of their rows point at it. The references come from the
// connection's loaded schema alone; the counts from the box, at most four at
// a time across runs: a count already sent cannot be called back, so the
// counts of a row shown before still hold their slots until they answer.
// Showing another row (or the same row with other key values) starts a new
// count run; answers of an older run are dropped by the run serial, and only
// the newest run clears `counting`. GUI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/schema/DBForeignKey.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/KeyedTask.h"

namespace tolvan::ui {

template <class T>
class Wakeup;

class ReferencedByModel : public QObject {
    Q_OBJECT
public:
    struct Reference {
        DBTable table;  // the referencing table
        DBForeignKey fk;
        std::vector<Filter> filters;  // one equality per key column
        QString label;
        QString id;  // schema.table.key name: the same on every row of a card
        bool operator==(const Reference&) const = default;
    };

    static constexpr int kMaxInFlight = 4;
    static constexpr const char* kHeading = "Referenced By";

    // The references of one row of `cardTable`, ordered by label (code points).
    static std::vector<Reference> references(const DBTable& cardTable, const std::vector<DBTable>& tables,
                                             const std::vector<QueryResult::Column>& columns,
                                             const std::vector<std::optional<std::string>>& values);
    // "Open orders where customer_id = 7."
    static QString helpText(const Reference& reference);
    // The origin label of a card opened from the section.
    static QString originLabel(const QString& rowTitle);

    explicit ReferencedByModel(ClientCalls calls, QObject* parent = nullptr);
    ~ReferencedByModel() override;

    // Shows the references of a row and counts them. The same row with the
    // same key values keeps its counts; anything else starts over.
    void show(const std::string& connectionId, std::vector<Reference> references, const QString& rowTitle,
              int rowIndex);
    // Stops counting; the section went away.
    void stop();

    const std::vector<Reference>& shown() const { return references_; }
    std::optional<RowCount> count(const QString& id) const;
    bool failed(const QString& id) const { return failed_.contains(id); }
    bool counting() const { return counting_; }
    // "~1,204", "?" after a failure, "…" while unknown.
    QString countText(const QString& id) const;
    // A known count of 0 dims its row.
    bool dimmed(const QString& id) const;

Q_SIGNALS:
    void changed();

private:
    struct Run;
    QCoro::Task<> countAll(std::shared_ptr<Run> run, CancelToken token);
    QCoro::Task<> countNext(std::shared_ptr<Run> run, CancelToken token);
    // Counts of older runs that wait for a slot give up.
    void releaseWaiters();
    void freeSlot();

    ClientCalls calls_;
    std::vector<Reference> references_;
    std::map<QString, RowCount> counts_;
    std::set<QString> failed_;
    bool counting_ = false;
    std::uint64_t serial_ = 0;  // of the newest run; older answers are dropped
    int inFlight_ = 0;          // counts sent and not answered yet, of any run
    std::vector<std::shared_ptr<Wakeup<bool>>> slotWaiters_;
    KeyedTask<QString> task_;
};

}  // namespace tolvan::ui
