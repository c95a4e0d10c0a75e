#pragma once
// Where an area finds and opens cards: the open workspace's cards, the
// openers every card kind opens through, building a card model for a
// stored body and what card models of the window are made with (the box's
// calls and the clock). GUI thread only.

#include <memory>

namespace tolvan {
struct CardBody;
}  // namespace tolvan

namespace tolvan::ui {

class CardModel;
class CardOpeners;
class ClientCalls;
class Clock;
class OpenCards;

class CardLookup {
public:
    CardLookup() = default;
    CardLookup(const CardLookup&) = delete;
    CardLookup& operator=(const CardLookup&) = delete;

    virtual OpenCards& workspace() const = 0;
    virtual CardOpeners& openers() const = 0;
    virtual const ClientCalls& calls() const = 0;
    virtual Clock& clock() const = 0;
    // A kind without a builder of its own shows as its stored body.
    virtual std::unique_ptr<CardModel> makeCardModel(const CardBody& body) = 0;

protected:
    ~CardLookup() = default;
};

}  // namespace tolvan::ui
