/*
 * Holds one card's model together with the facts the window keeps about it, and derives the stored
 * form, symbol and stack height from them. The setters signal real changes only; handing back the
 * current value is silent. card() and stackHeight() ask the model for its body at each call, so no
 * copy here has to be kept in step with it.
 */
#include "TolvanUI/models/cards/WorkspaceCard.h"

#include <algorithm>

#include <QStringList>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardSymbols.h"

namespace tolvan::ui {

WorkspaceCard::WorkspaceCard(Uuid id, std::unique_ptr<CardModel> model, std::optional<CardOrigin> origin,
                             Timestamp openedAt, bool flagged, std::optional<double> height)
    : id_(id),
      model_(std::move(model)),
      origin_(std::move(origin)),
      openedAt_(openedAt),
      flagged_(flagged),
      height_(height) {}

// Members are destroyed after this body has run, so directly connected slots can still use model()
// here; a later signal would leave them a dead model.
WorkspaceCard::~WorkspaceCard() { Q_EMIT ending(); }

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
    if (origin_) out.origin = Provenance{origin_->card, origin_->label};
    out.body = model_->body();
    out.height = height_;
    return out;
}

QString WorkspaceCard::symbolName() const {
    // A card that holds a file (only the file card tells its file's facts)
    // shows its file's symbol; any other card its kind's.
    const CardModel& model = *model_;
    if (const auto facts = model.fileFacts(); facts && model.kind() == CardKind::File)
        return CardSymbols::cardSymbolName(CardKind::File, QString::fromStdString(facts->path));
    return CardSymbols::cardSymbolName(model.kind());
}

double WorkspaceCard::defaultHeight(CardKind kind) { return cardKindRow(kind).height; }

double WorkspaceCard::stackHeight() const {
    if (model_->kind() != CardKind::Note) return height_.value_or(defaultHeight(model_->kind()));
    const CardBody body = model_->body();
    const auto* note = body.as<CardBody::Note>();
    const QString text = note ? QString::fromStdString(note->text) : QString();
    int rows = 0;
    // A long line wraps at about 90 characters.
    for (const QString& line : text.split(QLatin1Char('\n'))) rows += 1 + static_cast<int>(line.size()) / 90;
    // An empty note still splits into one line, so its 1 row is raised to 3 and gives 3 * 17 + 49
    // = 100. A 200-character line counts 1 + 200 / 90 = 3 rows, and long notes stop at 12 * 17 +
    // 49 = 253.
    return std::clamp(rows, 3, 12) * 17 + 49;
}

}  // namespace tolvan::ui
