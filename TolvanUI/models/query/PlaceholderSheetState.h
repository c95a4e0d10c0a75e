#pragma once
// The question a statement with {{name}} placeholders asks before it runs or
// is explained, and the state of the sheet that asks it: one value per name,
// started from the values the window remembers for those names, handed back
// whole on Run. The sheet checks nothing; the values travel to the box apart
// from the SQL, which renders them as bind parameters (or quoted names where
// a name is expected), so they never become SQL text here. Values are kept in
// memory only and never logged. Pure values; GUI thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBKind.h"
#include "TolvanUI/models/query/PlaceholderAsk.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan {
struct RenderSnippetRequest;
}

namespace tolvan::ui {

class PlaceholderSheetState {
public:
    using Values = std::map<std::string, std::string>;

    static constexpr const char* kFooterText = "Values go as parameters, never into the SQL text.";
    static constexpr const char* kValuePrompt = "Value";
    static constexpr int kHeaderLines = 3;
    static constexpr int kWidth = 480;
    static constexpr int kLabelWidth = 96;

    // Takes over the remembered values of the ask's names only.
    PlaceholderSheetState(PlaceholderAsk ask, const Values& remembered);

    const PlaceholderAsk& ask() const { return ask_; }
    QString title() const;
    QString actionTitle() const;
    // The statement's first three lines, the last cut with "…" when more follow.
    QString headerText() const;
    // The field that takes the keyboard focus first; none without names.
    std::optional<std::string> firstFocus() const;

    // The name's text, empty when it has none.
    QString value(const std::string& name) const;
    // Stores the text as typed, the empty text too; a name the ask does not
    // hold is ignored.
    void setValue(const std::string& name, const QString& text);
    // What Run hands back: every remembered or typed name, untrimmed.
    const Values& values() const { return values_; }

    // The editor font at the sizes of the header and of the row labels.
    static EditorFontChoices headerFont(const EditorFontChoices& editor);
    static EditorFontChoices labelFont(const EditorFontChoices& editor);

    // What the card sends to have the statement rendered with the values.
    static RenderSnippetRequest renderRequest(const PlaceholderAsk& ask, const Values& values,
                                              std::optional<DBKind> kind);

private:
    PlaceholderAsk ask_;
    Values values_;
};

}  // namespace tolvan::ui
