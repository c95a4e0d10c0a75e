#pragma once
// The card switcher of one window: whether it is open and its raw selection
// (the commands step it, and it wraps over the listed cards), plus the
// panel's query, marks and hover, which start empty every time the panel is
// shown. It filters the recent cards by the typed query, handles the panel's
// keys and acts on the workspace through its SwitcherHost. GUI thread only.

#include <optional>
#include <set>
#include <vector>

#include <QObject>
#include <QString>
#include <Qt>

#include "TolvanUI/models/deck/SwitcherHost.h"

namespace tolvan::ui {

class CardSwitcher : public QObject {
    Q_OBJECT
public:
    explicit CardSwitcher(SwitcherHost& host, QObject* parent = nullptr);

    // Absent while closed; may lie outside the list (it wraps).
    const std::optional<int>& rawSelection() const { return raw_; }
    bool isOpen() const { return raw_.has_value(); }
    void setRawSelection(const std::optional<int>& raw);
    void close() { setRawSelection(std::nullopt); }
    // The commands: opens on the previous card (step >= 1) or the last one
    // (step <= 0), or moves the open selection by `step`.
    void step(int by);

    // Panel state, cleared when the panel comes on screen.
    void panelShown();
    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    const std::set<Uuid>& marked() const { return marked_; }
    const std::optional<Uuid>& hovered() const { return hovered_; }
    void setHovered(const std::optional<Uuid>& id);
    void leaveRow(const Uuid& id);

    // The recent cards whose titles hold the query's bytes in order, in
    // recency order; every card for a blank query.
    std::vector<SwitcherCard> matches() const;
    static std::vector<SwitcherCard> filter(const std::vector<SwitcherCard>& recent, const QString& query);
    static int selectedIndex(const std::optional<int>& raw, int count);
    int selectedIndex(int count) const { return selectedIndex(raw_, count); }
    // Marked cards among the listed ones (hidden marks are not counted).
    int markedListedCount(const std::vector<SwitcherCard>& listed) const;

    void move(int by, bool extend);
    void toggleMark(const Uuid& id);
    // A click on a row; `toggle` when Ctrl was held.
    void click(const Uuid& id, int row, bool toggle);
    void showSelected();
    void closeMarkedOrSelected();
    void closeCards(const std::vector<Uuid>& ids);
    // The workspace's cards changed; an empty workspace closes the switcher,
    // else the open panel lists them again.
    void cardsChanged();
    // Something the rows show changed (the focused card): the open panel
    // lists the cards again.
    void rowsChanged();

    // A key the panel saw; true when the switcher took it (it is swallowed).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Text that may go into the query: no control characters and nothing from
    // U+F700 up, the private-use range other systems use for function keys
    // and every character beyond it (emoji among them).
    static bool isTypedText(const QString& text);

    // What a row shows as the title: a log card's "Log " is dropped.
    static QString rowTitle(const SwitcherCard& card);
    // Height of the list for n listed cards: rows of 22 plus 12 of padding,
    // at least one row, at most 380.
    static int listHeight(int count);
    static constexpr int kRowHeight = 22;

    // The footer: a key and what it does, then the marked count when there is one.
    struct Hint {
        QString key;
        QString label;
        bool operator==(const Hint&) const = default;
    };
    static QString footerHelp();
    static QString markedText(int count);
    static std::vector<Hint> footerHints(int markedCount);
    static Hint nextHint();

Q_SIGNALS:
    void selectionChanged();
    void panelChanged();  // query, marks or hover

private:
    SwitcherHost& host_;
    std::optional<int> raw_;
    QString query_;
    std::set<Uuid> marked_;
    std::optional<Uuid> hovered_;
};

}  // namespace tolvan::ui
