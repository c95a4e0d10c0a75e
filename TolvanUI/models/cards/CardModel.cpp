#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

CardKind cardKindOf(CardBody::Kind kind) {
    switch (kind) {
    case CardBody::Kind::Note: return CardKind::Note;
    case CardBody::Kind::Sql: return CardKind::Sql;
    case CardBody::Kind::Diff: return CardKind::Diff;
    case CardBody::Kind::File: return CardKind::File;
    case CardBody::Kind::Table: return CardKind::Table;
    case CardBody::Kind::Log: return CardKind::Log;
    case CardBody::Kind::Shell: return CardKind::Shell;
    }
    return CardKind::Note;
}

}  // namespace tolvan::ui
