/*
 * Tells from two constant tables whether a panel or card is built: one gives each feature its flag
 * and wording, the other maps keymap command ids to features. A caller with only a command id goes
 * through featureOfCommand first, then asks isBuilt or notBuiltText about the feature.
 */
#include "TolvanUI/models/shell/BuiltFeatures.h"

namespace tolvan::ui {
namespace {

// The one place that says what is built.
constexpr struct FeatureRow {
    Feature feature;
    bool built;
    const char* name;  // the subject of the not-built sentence
    // Picks the verb: "Diff cards are not in...", but "The card switcher is not in...".
    bool plural;
} kFeatureRows[] = {
    {Feature::CommandPalette, true, "The command palette", false},
    {Feature::CardSwitcher, false, "The card switcher", false},
    {Feature::FindInFiles, true, "Find in files", false},
    {Feature::SqlCard, true, "SQL cards", true},
    {Feature::TableCard, true, "Table cards", true},
    {Feature::DiffCard, false, "Diff cards", true},
    {Feature::FileCard, true, "File cards", true},
    {Feature::NoteCard, true, "Note cards", true},
    {Feature::ShellCard, true, "Shell cards", true},
    {Feature::QueryCardView, true, "The query card view", false},
    {Feature::LogCard, true, "Log cards", true},
    {Feature::DiffCardView, true, "The diff card view", false},
};

// The keymap's commands that open a panel or add a card.
constexpr struct {
    // Several commands may share a feature, as the six that open the command palette do; one flag
    // then governs them together.
    const char* commandId;
    Feature feature;
} kCommandFeatures[] = {
    {"go.search", Feature::CommandPalette},   {"go.actions", Feature::CommandPalette},
    {"go.file", Feature::CommandPalette},     {"go.symbol", Feature::CommandPalette},
    {"go.table", Feature::CommandPalette},    {"go.branch", Feature::CommandPalette},
    {"go.recent", Feature::CardSwitcher},     {"go.recentBack", Feature::CardSwitcher},
    {"go.findInFiles", Feature::FindInFiles}, {"card.newSQL", Feature::SqlCard},
    {"card.newNote", Feature::NoteCard},      {"card.newShell", Feature::ShellCard},
};

const FeatureRow& rowOf(Feature feature) {
    for (const FeatureRow& row : kFeatureRows)
        if (row.feature == feature) return row;
    // A feature added to the enum without a row would end up here and pass for the command
    // palette, which is built. Add the row together with the enumerator.
    return kFeatureRows[0];  // every feature has a row
}

}  // namespace

bool BuiltFeatures::isBuilt(Feature feature) { return rowOf(feature).built; }

QString BuiltFeatures::notBuiltText(Feature feature) {
    const FeatureRow& row = rowOf(feature);
    if (row.built) return {};
    return QStringLiteral("%1 %2 not in this version of Tolvanbox yet.")
        .arg(QString::fromUtf8(row.name), row.plural ? QStringLiteral("are") : QStringLiteral("is"));
}

// The order of the list decides: {SqlCard, DiffCard, CardSwitcher} gives DiffCard, as SQL cards
// are built. An empty list gives none.
std::optional<Feature> BuiltFeatures::firstMissing(std::span<const Feature> needed) {
    for (const Feature feature : needed)
        if (!isBuilt(feature)) return feature;
    return std::nullopt;
}

std::optional<Feature> BuiltFeatures::featureOfCommand(const QString& commandId) {
    for (const auto& entry : kCommandFeatures)
        if (commandId == QLatin1String(entry.commandId)) return entry.feature;
    return std::nullopt;
}

}  // namespace tolvan::ui
