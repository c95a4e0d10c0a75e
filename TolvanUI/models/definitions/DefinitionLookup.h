#pragma once
// The decisions of go to definition that need no widget: the query a code
// view's character index stands for (with the host's own acceptance and
// line mapping), and what one lookup ends in: open the one answer, offer a
// choice, or say a message (through the source's own say, or the linker's
// picker). GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanUI/models/definitions/DefinitionSource.h"

namespace tolvan::ui {

class CancelToken;

struct DefinitionLookup {
    // May a lookup start at this index of the view's text.
    using Accepts = std::function<bool(qsizetype index)>;
    // The file's (line, column) for an index of the view's text, or none.
    using Locate = std::function<std::optional<std::pair<std::int64_t, std::int64_t>>(qsizetype index)>;

    static constexpr const char* kNoSymbolText = "No symbol at the caret.";

    // The query at `index` of `text`: refused where `accepts` refuses the
    // (clamped) index; with `locate`, the line and column are its answer
    // for the name's start; otherwise they are read from the text itself.
    static std::optional<DefinitionQuery> queryAt(const QString& text, qsizetype index,
                                                  const std::optional<std::string>& path, const Accepts& accepts,
                                                  const Locate& locate);
    // The range a hover underlines, or none where nothing links (words in
    // a file that cannot be searched; a path there still links).
    static std::optional<TextRange> linkRange(const DefinitionQuery& query, bool searchable);

    struct Outcome {
        enum class Kind { Nothing, Open, Choose, Say, SayThroughSource };
        Kind kind = Kind::Nothing;
        std::vector<SymbolHit> hits;  // Open: the one; Choose: all, in the box's order
        QString message;
        bool operator==(const Outcome&) const = default;
    };
    static QString notFound(const std::string& name);
    // One lookup; Nothing once cancelled.
    static QCoro::Task<Outcome> resolve(DefinitionSource source, DefinitionQuery query, CancelToken token);
};

}  // namespace tolvan::ui
