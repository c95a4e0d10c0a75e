#pragma once
// The kind of a card in capitals ("SQL", "TABLE") in 10 px semibold letters,
// coloured by kind. GUI thread only.

#include <QWidget>

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class KindBadge : public QWidget {
    Q_OBJECT
public:
    explicit KindBadge(CardKind kind, QWidget* parent = nullptr);
    CardKind kind() const { return kind_; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardKind kind_;
};

}  // namespace tolvan::ui
