/*
 * Loads history entries from the library into a list, keeps one row selected and hands that row to
 * the callbacks for choosing and pinning, or has the library delete it. A change of the search or
 * the switch goes through one reload, whose answer replaces the rows and puts the selection back
 * on the first. The asynchronous bodies hold guarded pointers and check them again after each
 * wait, since the panel can go away meanwhile. A static helper carries a chosen entry over to a
 * query card.
 */
#include "TolvanUI/models/query/HistoryPanelState.h"

#include <algorithm>

#include <QLocale>
#include <QPointer>

#include "TolvanUI/models/history/HistoryChoice.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/QueryLibrary.h"

namespace tolvan::ui {

HistoryPanelState::HistoryPanelState(QueryLibrary& library, Clock& clock, std::string connectionId, Choose choose,
                                     Pin pin, QObject* parent)
    : QObject(parent),
      library_(library),
      clock_(clock),
      connectionId_(std::move(connectionId)),
      choose_(std::move(choose)),
      pin_(std::move(pin)) {}

HistoryPanelState::~HistoryPanelState() { load_.cancel(); }

void HistoryPanelState::start() { reload(); }

void HistoryPanelState::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    reload();
}

void HistoryPanelState::setOnlyThis(bool on) {
    if (on == onlyThis_) return;
    onlyThis_ = on;
    reload();
}

void HistoryPanelState::reload() {
    // Cancelling alone is not enough: the token is last read before the library call, so an answer
    // already on its way is stopped only by the generation number.
    load_.cancel();
    const std::uint64_t generation = ++loadGeneration_;
    QPointer<HistoryPanelState> self(this);
    // Any load with search text waits, also one caused by the switch; with an empty search the
    // rows are asked for at once.
    const bool pause = !search_.isEmpty();
    std::string search = search_.toStdString();
    std::optional<std::string> connection = onlyThis_ ? std::optional(connectionId_) : std::nullopt;
    auto body = [self, generation, pause, search = std::move(search),
                 connection = std::move(connection)](CancelToken token) -> QCoro::Task<> {
        if (pause) co_await self->clock_.sleep(kDebounce, token);
        if (!self || token.isCancelled()) co_return;
        std::vector<HistoryEntry> answer = co_await self->library_.loadHistory(search, connection);
        // A later load has started: its answer is the one that counts.
        if (!self || generation != self->loadGeneration_) co_return;
        self->entries_ = std::move(answer);
        self->selected_ = 0;
        self->loaded_ = true;
        Q_EMIT self->changed();
    };
    load_ = TaskHandle<>::start(std::move(body));
}

QString HistoryPanelState::emptyText() const {
    if (!loaded_) return QStringLiteral("Loading…");
    return search_.isEmpty() ? QStringLiteral("Nothing has run yet.") : QStringLiteral("No run matches.");
}

bool HistoryPanelState::move(int by) {
    if (entries_.empty()) return false;
    const int last = int(entries_.size()) - 1;
    // Stops at both ends instead of wrapping: with 5 rows and row 3 selected, a step of 10 gives
    // row 4.
    const int next = std::max(0, std::min(selected_ + by, last));
    if (next != selected_) {
        selected_ = next;
        Q_EMIT changed();
    }
    // True at the ends too, so the key counts as used even when the selection stays put.
    return true;
}

void HistoryPanelState::select(int index) {
    if (index < 0 || std::size_t(index) >= entries_.size() || index == selected_) return;
    selected_ = index;
    Q_EMIT changed();
}

void HistoryPanelState::chooseSelected(bool run) {
    if (!hasSelection() || !choose_) return;
    // The owner may close the panel and delete this object from the call.
    const HistoryEntry entry = entries_[std::size_t(selected_)];
    choose_(entry, run);
}

void HistoryPanelState::pinSelected() {
    if (!hasSelection() || !pin_) return;
    const HistoryEntry entry = entries_[std::size_t(selected_)];
    pin_(entry);
}

void HistoryPanelState::deleteSelected() {
    if (!hasSelection()) return;
    // The id is kept, not the index, because a reload during the wait can replace the rows.
    const Uuid id = entries_[std::size_t(selected_)].id;
    QPointer<HistoryPanelState> self(this);
    QPointer<QueryLibrary> library(&library_);
    auto body = [self, library, id](CancelToken) -> QCoro::Task<> {
        if (library) co_await library->deleteHistoryEntry(id);
        if (!self) co_return;
        std::erase_if(self->entries_, [&](const HistoryEntry& e) { return e.id == id; });
        // Removing the last of three rows moves selection 2 to 1; an emptied list gives 0, which
        // hasSelection() rejects.
        self->selected_ = std::max(0, std::min(self->selected_, int(self->entries_.size()) - 1));
        Q_EMIT self->changed();
    };
    TaskHandle<>::start(std::move(body));
}

// Sizes up to 9 give 8 and sizes above 24 give 23, so 30 becomes 23; zero and negative sizes give
// 12.
double HistoryPanelState::fontSize(double s) {
    if (!(s > 0)) return 12;  // not a number counts as unset
    if (s <= 9) return 8;
    if (s > 24) return 23;
    return s - 1;
}

QString HistoryPanelState::outcomeText(const HistoryEntry& entry) {
    if (entry.error) return QStringLiteral("Failed");
    // A missing count gives no text, while a count of zero reads "0 rows".
    if (!entry.rowCount) return QString();
    const std::int64_t count = *entry.rowCount;
    const QString unit = count == 1 && !entry.truncated ? QStringLiteral("row") : QStringLiteral("rows");
    return QLocale().toString(qlonglong(count)) + (entry.truncated ? QStringLiteral("+") : QString()) +
           QLatin1Char(' ') + unit;
}

QString HistoryPanelState::runsText(const HistoryEntry& entry) {
    return entry.runs >= 2 ? QStringLiteral("×%1").arg(entry.runs) : QString();
}

QString HistoryPanelState::durationText(const HistoryEntry& entry) {
    return QStringLiteral("%1 ms").arg(entry.durationMs);
}

void HistoryPanelState::applyChoice(QueryCardModel& card, const HistoryEntry& entry, bool run,
                                    const std::string& entryConnectionName) {
    const HistoryChoice choice = HistoryChoice::make(entry, card.connection().id(), run, entryConnectionName);
    // Appended before the run is decided, so the SQL reaches the card even when it is not run.
    card.text().appendStatement(QString::fromStdString(choice.sql));
    if (choice.note) card.copyNote().show(*choice.note);
    if (!choice.run) return;
    QPointer<QueryCardModel> model(&card);
    auto body = [model, sql = choice.sql, params = choice.params](CancelToken) -> QCoro::Task<> {
        // Runs the chosen statement itself, so text that stood in the card before is not part of
        // the run.
        if (model) co_await model->runs().run(sql, params, std::nullopt, WriteRun{}, false);
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
