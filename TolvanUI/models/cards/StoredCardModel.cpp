#include "TolvanUI/models/cards/StoredCardModel.h"

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

StoredCardModel::StoredCardModel(CardBody body, QObject* parent) : CardModel(parent), body_(std::move(body)) {}

CardKind StoredCardModel::kind() const { return cardKindOf(body_.kind()); }

QString StoredCardModel::title() const {
    if (const auto titled = cardKindModelOf(kind()).storedTitle) return titled(body_);
    return QString::fromUtf8(kindName(body_.kind()).data(), static_cast<qsizetype>(kindName(body_.kind()).size()));
}

CardDetail StoredCardModel::detail() const {
    using K = CardDetail::Kind;
    return std::visit(
        [](const auto& v) -> CardDetail {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, CardBody::Sql> || std::is_same_v<T, CardBody::Table>)
                return {K::Connection, v.connection};
            else if constexpr (std::is_same_v<T, CardBody::Diff> || std::is_same_v<T, CardBody::Log>)
                return {K::Repo, v.repo};
            else if constexpr (std::is_same_v<T, CardBody::File> || std::is_same_v<T, CardBody::Shell>)
                return {K::Root, v.root};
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
