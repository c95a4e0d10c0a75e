#pragma once
// The history popover's state: the rows the box answered for the search and
// the "This Connection" switch, the selected row, and what the keys and
// buttons do with it. Each change of the search or the switch loads again
// (after a 120 ms pause while a search is typed); loads are numbered, and an
// answer that a later load has overtaken is dropped, so a slow early search
// never replaces the rows of the one typed after it. Fresh for each showing.
// GUI thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class QueryCardModel;
class QueryLibrary;

class HistoryPanelState : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kDebounce = std::chrono::milliseconds(120);

    // `run` false inserts the entry's SQL, true inserts and runs it.
    using Choose = std::function<void(const HistoryEntry& entry, bool run)>;
    using Pin = std::function<void(const HistoryEntry& entry)>;

    HistoryPanelState(QueryLibrary& library, Clock& clock, std::string connectionId, Choose choose, Pin pin,
                      QObject* parent = nullptr);
    ~HistoryPanelState() override;

    // The first load, when the panel comes on screen.
    void start();

    const QString& search() const { return search_; }
    void setSearch(const QString& search);
    bool onlyThis() const { return onlyThis_; }
    void setOnlyThis(bool on);

    const std::vector<HistoryEntry>& entries() const { return entries_; }
    int selected() const { return selected_; }
    bool hasSelection() const { return selected_ >= 0 && std::size_t(selected_) < entries_.size(); }
    bool loaded() const { return loaded_; }
    // The text of an empty list.
    QString emptyText() const;

    // The arrows: false (the key goes on) when the list is empty.
    bool move(int by);
    void select(int index);
    void chooseSelected(bool run);
    void pinSelected();
    // The row leaves the list whether or not the box deleted it.
    void deleteSelected();

    // The panel's text size: one below the editor's, clamped to 9…24, 13
    // unset. A fractional size stays fractional: 9.5 gives 8.5.
    static double fontSize(double storedSize);
    // "Failed", "1 row", "1+ rows", "12,000+ rows", or empty.
    static QString outcomeText(const HistoryEntry& entry);
    // "×2" from two runs on; empty for one.
    static QString runsText(const HistoryEntry& entry);
    static QString durationText(const HistoryEntry& entry);

    // The card's side of choosing: the SQL goes after the card's text; with
    // `run` it runs with its stored parameters, but only when it ran on the
    // card's connection; otherwise the card's note says it was not run.
    static void applyChoice(QueryCardModel& card, const HistoryEntry& entry, bool run,
                            const std::string& entryConnectionName);

Q_SIGNALS:
    // The rows, the selection or the loaded flag changed.
    void changed();

private:
    void reload();

    QueryLibrary& library_;
    Clock& clock_;
    std::string connectionId_;
    Choose choose_;
    Pin pin_;
    QString search_;
    bool onlyThis_ = false;
    std::vector<HistoryEntry> entries_;
    int selected_ = 0;
    bool loaded_ = false;
    std::uint64_t loadGeneration_ = 0;
    TaskHandle<> load_;
};

}  // namespace tolvan::ui
