#pragma once
// The symbol that tells a card's or a file's kind at a glance: a card by its
// kind, a file card and a listed file by the file's name and extension.
// Pure functions; any thread.

#include <optional>

#include <QString>

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class CardSymbols {
public:
    // The symbol of a card of `kind`; a file card passes its file's path.
    static QString cardSymbolName(CardKind kind, const std::optional<QString>& filePath = std::nullopt);
    // The symbol of a file by its last path component; case never matters.
    static QString fileSymbolName(const QString& path);
};

}  // namespace tolvan::ui
