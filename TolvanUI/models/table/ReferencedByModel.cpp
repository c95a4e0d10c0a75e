/*
 * Works out which foreign keys lead to a row and counts the rows behind each of them. The static
 * references function turns schema and row values into filters; show takes its result and starts a
 * run, in which a few workers draw references from one shared list and send one count per
 * reference. Results land in the maps that the text and dimming methods read, and the changed
 * signal tells the view to look again. Raising the serial is what makes an older run's workers
 * leave, so it must happen before waiting ones are woken.
 */
#include "TolvanUI/models/table/ReferencedByModel.h"

#include <algorithm>

#include <QLocale>
#include <QPointer>
#include <QStringList>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

// Names are compared exactly, case included, and the first of several equal names wins.
std::optional<std::size_t> referencedByColumnIndex(const std::vector<QueryResult::Column>& columns,
                                                   const std::string& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return i;
    return std::nullopt;
}

bool referencedByPointsAt(const DBForeignKey& key, const DBTable& table) {
    return key.referencedSchema == table.schema && key.referencedTable == table.name;
}

}  // namespace

// Each run has its own copy of the references, shared by its workers, so one that is still waiting
// for an answer stays valid after show has replaced the model's list.
struct ReferencedByModel::Run {
    std::uint64_t serial = 0;
    std::string connectionId;
    std::vector<Reference> references;
    std::size_t next = 0;  // the next reference a worker takes
};

std::vector<ReferencedByModel::Reference> ReferencedByModel::references(
    const DBTable& cardTable, const std::vector<DBTable>& tables, const std::vector<QueryResult::Column>& columns,
    const std::vector<std::optional<std::string>>& values) {
    std::vector<Reference> found;
    for (const DBTable& table : tables) {
        // Counted over all keys of the table, including those skipped below for a NULL, so a label
        // does not change from row to row.
        const auto keysToCard =
            std::count_if(table.foreignKeys.begin(), table.foreignKeys.end(),
                          [&](const DBForeignKey& k) { return referencedByPointsAt(k, cardTable); });
        for (const DBForeignKey& key : table.foreignKeys) {
            if (!referencedByPointsAt(key, cardTable)) continue;
            if (key.columns.empty() || key.columns.size() != key.referencedColumns.size()) continue;
            std::vector<Filter> filters;
            for (std::size_t i = 0; i < key.columns.size(); ++i) {
                const auto at = referencedByColumnIndex(columns, key.referencedColumns[i]);
                // Stopping early leaves fewer filters than key columns, which drops the whole
                // reference below. For a key of region and id with id NULL there is one filter for
                // two columns; a count on region alone would be wrong.
                if (!at || *at >= values.size() || !values[*at]) break;
                filters.push_back(Filter::equals(key.columns[i], *values[*at]));
            }
            if (filters.size() != key.columns.size()) continue;  // a key value is NULL or missing
            Reference reference;
            reference.table = table;
            reference.fk = key;
            reference.filters = std::move(filters);
            reference.label = QString::fromStdString(table.name);
            // The table name alone is enough for a single key in the card's own schema. Two keys
            // give, for example, orders.customer_id and orders.payer_id, and a key of two columns
            // gives orders.region,id.
            if (keysToCard != 1 || table.schema != cardTable.schema) {
                QStringList keyColumns;
                for (const auto& column : key.columns) keyColumns << QString::fromStdString(column);
                reference.label += u'.' + keyColumns.join(u',');
            }
            reference.id = QString::fromStdString(table.schema + "." + table.name + "." + key.name);
            found.push_back(std::move(reference));
        }
    }
    // Code-point order, so upper case sorts before lower case whatever the locale.
    std::stable_sort(found.begin(), found.end(), [](const Reference& a, const Reference& b) {
        // QString's own compare goes by UTF-16 units, which puts characters beyond U+FFFF before
        // U+E000; UTF-32 keeps true code-point order. Equal labels stay in schema order.
        return a.label.toStdU32String() < b.label.toStdU32String();
    });
    return found;
}

QString ReferencedByModel::helpText(const Reference& reference) {
    QStringList conditions;
    for (const Filter& filter : reference.filters)
        conditions << QString::fromStdString(filter.column) + QStringLiteral(" = ") +
                          QString::fromStdString(filter.values.empty() ? std::string() : filter.values.front());
    return QStringLiteral("Open ") + QString::fromStdString(reference.table.name) + QStringLiteral(" where ") +
           conditions.join(QStringLiteral(" and ")) + u'.';
}

QString ReferencedByModel::originLabel(const QString& rowTitle) { return QStringLiteral("Referenced by ") + rowTitle; }

ReferencedByModel::ReferencedByModel(ClientCalls calls, QObject* parent) : QObject(parent), calls_(std::move(calls)) {}

ReferencedByModel::~ReferencedByModel() { releaseWaiters(); }

// The list is emptied before anything is fired, so a worker that queues again does not change the
// vector being walked. The fired value is not read by countNext, which decides by token and
// serial.
void ReferencedByModel::releaseWaiters() {
    for (const auto& wake : std::exchange(slotWaiters_, {})) wake->fire(false);
}

// Wakes all waiters for one free slot: those that find the limit reached again go back to waiting.
void ReferencedByModel::freeSlot() {
    --inFlight_;
    for (const auto& wake : std::exchange(slotWaiters_, {})) wake->fire(true);
}

void ReferencedByModel::show(const std::string& connectionId, std::vector<Reference> references,
                             const QString& rowTitle, int rowIndex) {
    // The referenced values belong in the key: a reload can put other values
    // at the same row number under the same title.
    QString key = QString::fromStdString(connectionId) + u'.' + rowTitle + u'.' + QString::number(rowIndex);
    // For connection c1, title Ada, row 3 and value 7 the key is c1.Ada.3, the separator
    // character, then 7.
    for (const Reference& reference : references)
        for (const Filter& filter : reference.filters)
            for (const auto& value : filter.values) key += u'\x1f' + QString::fromStdString(value);
    if (task_.key() && *task_.key() == key) return;

    references_ = std::move(references);
    counts_.clear();
    failed_.clear();
    counting_ = !references_.empty();
    auto run = std::make_shared<Run>();
    // Raised before releaseWaiters below, so a worker of the previous run that wakes sees a
    // foreign serial and leaves instead of taking a slot.
    run->serial = ++serial_;
    run->connectionId = connectionId;
    run->references = references_;
    releaseWaiters();
    Q_EMIT changed();
    task_.restart(key, [this, run](CancelToken token) { return countAll(run, token); });
}

void ReferencedByModel::stop() {
    task_.cancel();
    ++serial_;
    releaseWaiters();
    if (counting_) {
        counting_ = false;
        Q_EMIT changed();
    }
}

QCoro::Task<> ReferencedByModel::countAll(std::shared_ptr<Run> run, CancelToken token) {
    QPointer<ReferencedByModel> self(this);
    std::vector<QCoro::Task<>> workers;
    // Ten references get four workers, two get two, and none gets no worker, so the run then ends
    // at once.
    const auto lanes = std::min<std::size_t>(kMaxInFlight, run->references.size());
    for (std::size_t i = 0; i < lanes; ++i) workers.push_back(countNext(run, token));
    co_await awaitAll(std::move(workers));
    if (!self || token.isCancelled() || run->serial != serial_) co_return;
    counting_ = false;
    Q_EMIT changed();
}

QCoro::Task<> ReferencedByModel::countNext(std::shared_ptr<Run> run, CancelToken token) {
    QPointer<ReferencedByModel> self(this);
    // A copy in the coroutine's own frame, so the call does not depend on the model's member if
    // the model goes away during the await.
    const ClientCalls calls = calls_;
    while (run->next < run->references.size()) {
        while (inFlight_ >= kMaxInFlight) {
            const auto wake = Wakeup<bool>::make();
            slotWaiters_.push_back(wake);
            co_await *wake;
            if (!self || token.isCancelled() || run->serial != serial_) co_return;
        }
        // Another worker may have taken the last reference during the wait. From here to the
        // increment of next nothing is awaited, so no two workers get the same one.
        if (run->next >= run->references.size()) co_return;
        const Reference& reference = run->references[run->next++];
        BrowseRequest request;
        request.schema = reference.table.schema;
        request.table = reference.table.name;
        request.filters = reference.filters;
        request.page = BrowsePosition::first();
        request.limit = 500;
        auto ask = [connection = run->connectionId, request](TolvanDatabaseClient& c) {
            return c.count(connection, request);
        };
        // Raised before the await and with no suspension since the limit was tested, so the number
        // in flight cannot pass kMaxInFlight.
        ++inFlight_;
        auto answer = co_await calls.run(std::move(ask));
        if (!self) co_return;
        // The slot is given back before the run is checked: if an outdated answer kept it, four of
        // them would block every later count.
        freeSlot();
        if (token.isCancelled() || run->serial != serial_) co_return;
        if (answer) counts_[reference.id] = *answer;
        else failed_.insert(reference.id);
        Q_EMIT changed();
    }
}

std::optional<RowCount> ReferencedByModel::count(const QString& id) const {
    const auto it = counts_.find(id);
    if (it == counts_.end()) return std::nullopt;
    return it->second;
}

QString ReferencedByModel::countText(const QString& id) const {
    if (const auto known = count(id))
        return (known->exact ? QString() : QStringLiteral("~")) + QLocale().toString(qint64(known->rows));
    if (failed(id)) return QStringLiteral("?");
    return QStringLiteral("…");
}

// Unknown and failed counts are not dimmed. An estimate of 0 is, since exactness is not looked at.
bool ReferencedByModel::dimmed(const QString& id) const {
    const auto known = count(id);
    return known && known->rows == 0;
}

}  // namespace tolvan::ui
