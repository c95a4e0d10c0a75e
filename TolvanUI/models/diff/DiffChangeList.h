#pragma once
// What a diff card's change list shows and marks: the order its rows stand
// in and whether a filter hides some (both written by the list), and the
// files marked viewed, which are saved with the card. GUI thread only.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>

namespace tolvan::ui {

class DiffChangeList : public QObject {
    Q_OBJECT
public:
    // `selected` is the card's selected file, read by reference: the card
    // owns this part and outlives it. `onViewed` hears every change of the
    // viewed marks (the card announces it).
    DiffChangeList(const std::optional<std::string>& selected, std::function<void()> onViewed,
                   QObject* parent = nullptr);

    const std::vector<std::string>& order() const { return order_; }
    void setOrder(std::vector<std::string> order);
    bool filtered() const { return filtered_; }
    void setFiltered(bool filtered);

    const std::set<std::string>& viewed() const { return viewed_; }
    void setViewed(std::set<std::string> viewed);
    // Flips the mark of `path`, or of the selected file; nothing without either.
    void toggleViewed(std::optional<std::string> path = std::nullopt);

Q_SIGNALS:
    void changed();        // order, filtered
    void viewedChanged();  // viewed

private:
    const std::optional<std::string>& selected_;
    std::function<void()> onViewed_;
    std::vector<std::string> order_;
    bool filtered_ = false;
    std::set<std::string> viewed_;
};

}  // namespace tolvan::ui
