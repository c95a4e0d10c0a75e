/*
 * Turns a statement into a question for its placeholder values, or into nothing when it names
 * none.
 */
#include "TolvanUI/models/query/PlaceholderAsk.h"

#include <string_view>
#include <utility>

#include "TolvanCore/text/Placeholder.h"

namespace tolvan::ui {

std::optional<PlaceholderAsk> PlaceholderAsk::make(std::string sql, bool explain, std::optional<std::int64_t> maxRows) {
    std::vector<std::string> names = Placeholder::names(std::string_view(sql));
    if (names.empty()) return std::nullopt;
    PlaceholderAsk ask;
    ask.sql = std::move(sql);
    ask.names = std::move(names);
    ask.explain = explain;
    // An explain carries no row limit, so one passed with it is dropped.
    ask.maxRows = explain ? std::nullopt : maxRows;
    return ask;
}

}  // namespace tolvan::ui
