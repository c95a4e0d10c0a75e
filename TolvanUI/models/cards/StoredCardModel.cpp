#include "TolvanUI/models/cards/StoredCardModel.h"

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

StoredCardModel::StoredCardModel(CardBody body, QObject* parent) : CardModel(parent), body_(std::move(body)) {}

CardKind StoredCardModel::kind() const { return cardKindOf(body_.kind()); }

QString StoredCardModel::title() const {
    if (const auto titled = cardKindModelOf(kind()).storedTitle) return titled(body_);
    return QString::fromUtf8(kindName(body_.kind()).data(), static_cast<qsizetype>(kindName(body_.kind()).size()));
}

// A body belongs to the project member its payload names: a `connection`, a
// `repo` or a `root` field, whatever its kind, so a new kind's stored card
// finds its member without a line here.
CardDetail StoredCardModel::detail() const {
    using K = CardDetail::Kind;
    return std::visit(
        [](const auto& v) -> CardDetail {
            if constexpr (requires { v.connection; }) return {K::Connection, v.connection};
            else if constexpr (requires { v.repo; }) return {K::Repo, v.repo};
            else if constexpr (requires { v.root; }) return {K::Root, v.root};
            else return {K::None, {}};
        },
        body_.value);
}

bool StoredCardModel::apply(const CardBody& body) {
    if (body.kind() != body_.kind()) return false;
    if (body == body_) return true;
    body_ = body;
    Q_EMIT changed();
    return true;
}

}  // namespace tolvan::ui
