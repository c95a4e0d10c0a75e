#pragma once
// A query card's ways into the window's SQL library: the history popover,
// the Snippets menu and the snippet sheet. Picking a run puts its SQL after
// the card's; running it again happens only on the connection it ran on.
// Part of the card's QueryCardView, whose toolbar buttons open it. GUI
// thread only.

#include <functional>

#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/CardContext.h"

class QWidget;

namespace tolvan::ui {

class Clock;
class HistoryPanel;
class Prefs;
class QueryCardModel;
struct SnippetDraft;

class QueryCardLibrary : public QObject {
    Q_OBJECT
public:
    // `card` is the card's view, over which the popover, menu and sheet
    // show; `showResults` brings the results tab forward before a snippet runs.
    QueryCardLibrary(const CardContext& context, QueryCardModel& query, Clock& clock, Prefs& prefs, QWidget& card,
                     std::function<void()> showResults);
    ~QueryCardLibrary() override;

    // Opens the history popover under `anchor`, or closes it when it shows.
    void toggleHistory(QWidget* anchor);
    // Shows the Snippets menu under `anchor`.
    void showSnippets(QWidget* anchor);

private:
    void editSnippet(SnippetDraft draft);

    CardContext context_;
    QPointer<QueryCardModel> query_;
    Clock& clock_;
    Prefs& prefs_;
    QWidget& card_;
    std::function<void()> showResults_;
    QPointer<HistoryPanel> historyPanel_;
};

}  // namespace tolvan::ui
