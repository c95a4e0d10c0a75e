#pragma once
// The seam through which the workspace view shows the card stack: it hands
// over the stack's cards in order, each card's height, the width the cards
// take and whether a split column stands beside them; the stack lays them
// out and scrolls. The program sets the stack it uses; until then the plain
// stack below serves. GUI thread only.

#include <functional>
#include <vector>

#include <QWidget>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class AppModel;
class Prefs;

struct StackInput {
    std::vector<Uuid> cards;
    std::vector<double> heights;
    int width = 0;
    bool split = false;
    bool operator==(const StackInput&) const = default;
};

class CardStackHost : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~CardStackHost() override;
    virtual void showCards(const StackInput& input) = 0;
};

using CardStackFactory = std::function<CardStackHost*(AppModel&, Prefs&, QWidget* parent)>;

}  // namespace tolvan::ui
