/*
 * Turns a character index into a query, and a query into one outcome for the caller to carry out.
 * The query from queryAt feeds linkRange for the hover and resolve for the lookup. resolve takes
 * its arguments by value, so they live in the coroutine across its waits, and it tests the token
 * after each wait before using the answer.
 */
#include "TolvanUI/models/definitions/DefinitionLookup.h"

#include <algorithm>

#include "TolvanUI/models/runtime/CancelToken.h"

namespace tolvan::ui {

std::optional<DefinitionQuery> DefinitionLookup::queryAt(const QString& text, qsizetype index,
                                                         const std::optional<std::string>& path, const Accepts& accepts,
                                                         const Locate& locate) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    if (accepts) {
        // A caret behind the last character asks about that character: index 5 in a text of 5
        // becomes 4, and an empty text gives 0. The clamped index is also the one looked up below.
        index = std::min(index, std::max<qsizetype>(text.size() - 1, 0));
        if (!accepts(index)) return std::nullopt;
    }
    if (locate) {
        auto query = DefinitionResolver::query(units, index, path, false);
        if (!query) return std::nullopt;
        // Cleared first, so that without an answer from locate the query carries no position,
        // rather than one counted in the view's text.
        query->context.line.reset();
        query->context.column.reset();
        if (const auto place = locate(qsizetype(query->range.location))) {
            query->context.line = place->first;
            query->context.column = place->second;
        }
        return query;
    }
    return DefinitionResolver::query(units, index, path, true);
}

std::optional<TextRange> DefinitionLookup::linkRange(const DefinitionQuery& query, bool searchable) {
    if (query.pathRange) return query.pathRange;
    if (!searchable) return std::nullopt;
    return query.range;
}

QString DefinitionLookup::notFound(const std::string& name) {
    return QStringLiteral("No definition found for ") + QString::fromStdString(name) + QLatin1Char('.');
}

QCoro::Task<DefinitionLookup::Outcome> DefinitionLookup::resolve(DefinitionSource source, DefinitionQuery query,
                                                                 CancelToken token) {
    if (const auto notice = source.notice()) {
        // A notice rules out the lookup by name, but a path under the caret can still open its
        // file; if none is found, the notice is said after all.
        if (query.pathToken) {
            auto found = co_await DefinitionSource::file(source, *query.pathToken);
            if (token.isCancelled()) co_return Outcome{};
            if (found) co_return Outcome{Outcome::Kind::Open, {std::move(*found)}, {}};
        }
        co_return Outcome{source.say ? Outcome::Kind::SayThroughSource : Outcome::Kind::Say, {}, *notice};
    }
    auto answer = co_await DefinitionSource::hits(source, query);
    if (token.isCancelled()) co_return Outcome{};
    if (!answer) {
        // A cancelled call comes back as an error, so it is told apart here and ends silently
        // instead of as a message.
        if (ClientCalls::isCancelled(answer.error())) co_return Outcome{};
        co_return Outcome{Outcome::Kind::Say, {}, QString::fromStdString(answer.error().sentence())};
    }
    if (answer->empty()) co_return Outcome{Outcome::Kind::Say, {}, notFound(query.name)};
    if (answer->size() == 1) co_return Outcome{Outcome::Kind::Open, std::move(*answer), {}};
    co_return Outcome{Outcome::Kind::Choose, std::move(*answer), {}};
}

}  // namespace tolvan::ui
