#pragma once
// The simplest card stack: the cards one under another at their heights in a
// vertical scroll area, centred at the width handed over, the focused card
// scrolled into view. Card views are kept per card id. GUI thread only.

#include <map>

#include <QPointer>

#include "TolvanUI/views/workspace/CardStackHost.h"

class QScrollArea;
class QVBoxLayout;

namespace tolvan::ui {

class CardView;

class PlainCardStack : public CardStackHost {
    Q_OBJECT
public:
    PlainCardStack(AppModel& model, Prefs& prefs, QWidget* parent = nullptr);

    void showCards(const StackInput& input) override;
    CardView* cardView(const Uuid& id) const;
    const StackInput& input() const { return input_; }

private:
    void revealFocused();

    AppModel& model_;
    Prefs& prefs_;
    StackInput input_;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::map<Uuid, QPointer<CardView>> views_;
};

}  // namespace tolvan::ui
