/*
 * Keeps a live card model together with the facts stored around it, signals when the flag or
 * height really changes, and assembles a Card value from both on request.
 */
#include "TolvanUI/models/workspace/WorkspaceCard.h"

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

WorkspaceCard::WorkspaceCard(Uuid id, std::unique_ptr<CardModel> model, std::optional<CardOrigin> origin,
                             Timestamp openedAt, bool flagged, std::optional<double> height)
    : id_(id), model_(std::move(model)), origin_(std::move(origin)), openedAt_(openedAt), flagged_(flagged),
      height_(height) {}

WorkspaceCard::~WorkspaceCard() = default;

void WorkspaceCard::setFlagged(bool flagged) {
    if (flagged_ == flagged) return;
    flagged_ = flagged;
    Q_EMIT flaggedChanged();
}

void WorkspaceCard::setHeight(std::optional<double> height) {
    if (height_ == height) return;
    height_ = height;
    Q_EMIT heightChanged();
}

Card WorkspaceCard::card() const {
    Card out;
    out.id = id_;
    out.createdAt = openedAt_;
    out.flagged = flagged_;
    // A card without an origin leaves this unset. The body is asked of the model at each call, so
    // the result is a snapshot.
    if (origin_) out.origin = Provenance{origin_->card, origin_->label};
    out.body = model_->body();
    out.height = height_;
    return out;
}

}  // namespace tolvan::ui
