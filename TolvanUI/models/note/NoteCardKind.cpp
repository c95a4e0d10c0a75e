#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/note/NoteCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan::ui {

// A note opens from its text alone; a note card grows with its text, so it
// has no resize range. New Note adds an empty one after the current card.
template <>
const CardKindModel& cardKindModel<CardBody::Note>() {
    static const CardKindModel kind{
        {CardKind::Note, CardBody::Kind::Note, "Note", "NOTE", u'N', "note.text", PaletteRole::Grey,
         PaletteItem::Tone::Gray, 420, std::nullopt,
         AddCardHelp{"New note after the current card", "card.newNote", "", 4}},
        [](const CardBody& body, const CardKindWindow&) -> std::unique_ptr<CardModel> {
            const auto* note = body.as<CardBody::Note>();
            return std::make_unique<NoteCardModel>(QString::fromStdString(note ? note->text : std::string()));
        },
        [](const CardBody& body) {
            const auto* note = body.as<CardBody::Note>();
            return CardText::firstLine(QString::fromStdString(note ? note->text : std::string()),
                                       QStringLiteral("Note"), 60);
        },
        [](const CardKindWindow& window) { window.openers.openNoteCard(std::string()); }};
    return kind;
}

}  // namespace tolvan::ui
