#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {
namespace {

constexpr HeightRange kQueryCardRange{240, 900};
constexpr HeightRange kTallCardRange{240, 1400};

// clang-format off
const std::array<CardKindRow, 7> kCardKindRows{{
    {CardKind::Table, CardBody::Kind::Table, "Table", "TABLE", u'T', "tablecells",
     PaletteRole::Blue, PaletteItem::Tone::Blue, 420, kQueryCardRange,
     AddCardHelp{"Open a table", "go.search", "@"}},
    {CardKind::Sql, CardBody::Kind::Sql, "SQL", "SQL", u'Q', "chevron.left.forwardslash.chevron.right",
     PaletteRole::Purple, PaletteItem::Tone::Purple, 420, kQueryCardRange,
     AddCardHelp{"New SQL card", "card.newSQL", ""}},
    {CardKind::Diff, CardBody::Kind::Diff, "Diff", "DIFF", u'D', "plus.forwardslash.minus",
     PaletteRole::Orange, PaletteItem::Tone::Orange, 600, kTallCardRange,
     AddCardHelp{"Diff a branch", "go.search", ":"}},
    {CardKind::File, CardBody::Kind::File, "File", "FILE", u'F', "doc.text",
     PaletteRole::Pink, PaletteItem::Tone::Pink, 480, kTallCardRange,
     AddCardHelp{"Open a file", "go.search", "/"}},
    {CardKind::Shell, CardBody::Kind::Shell, "Shell", "SHELL", u'S', "terminal",
     PaletteRole::Slate, PaletteItem::Tone::Slate, 420, kTallCardRange,
     AddCardHelp{"New shell command on the box, with its output captured", "card.newShell", ""}},
    {CardKind::Note, CardBody::Kind::Note, "Note", "NOTE", u'N', "note.text",
     PaletteRole::Grey, PaletteItem::Tone::Gray, 420, std::nullopt,
     AddCardHelp{"New note after the current card", "card.newNote", ""}},
    {CardKind::Log, CardBody::Kind::Log, "Log", "LOG", u'L', "clock.arrow.circlepath",
     PaletteRole::Orange, PaletteItem::Tone::Orange, 480, kTallCardRange,
     std::nullopt},
}};
// clang-format on

}  // namespace

const std::array<CardKindRow, 7>& cardKindRows() { return kCardKindRows; }

// The rows stand in CardKind's order, so a kind is its row's index.
const CardKindRow& cardKindRow(CardKind kind) {
    const auto at = static_cast<std::size_t>(kind);
    return at < kCardKindRows.size() ? kCardKindRows[at] : kCardKindRows[static_cast<std::size_t>(CardKind::Note)];
}

}  // namespace tolvan::ui
