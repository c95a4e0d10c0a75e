#pragma once
// The card model of a kind whose own model this build does not have yet: it
// keeps the stored body exactly as read, so the card survives snapshot, save
// and apply unchanged until its real model replaces it. GUI thread only.

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class StoredCardModel : public CardModel {
    Q_OBJECT
public:
    explicit StoredCardModel(CardBody body, QObject* parent = nullptr);

    CardKind kind() const override;
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override { return body_; }
    void teardown() override { ++teardowns_; }
    std::optional<CloseWarning> closeWarning() const override { return std::nullopt; }
    // Any body of the same kind is taken as it is.
    bool apply(const CardBody& body) override;

    int teardowns() const { return teardowns_; }

private:
    CardBody body_;
    int teardowns_ = 0;
};

}  // namespace tolvan::ui
