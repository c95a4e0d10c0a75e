#include "TolvanUI/models/definitions/DefinitionOpening.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/workspace/Place.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/editor/RevealSelection.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui::DefinitionOpening {

namespace {

// Keyed by the caret's identity; only ever touched on the GUI thread.
std::u16string_view definitionOpeningUnits(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The offset of an answer's 1-based line and 0-based column: a column past
// the line's end stops at that end, before its line break, and a line past
// the text's end at the text's end.
std::int64_t definitionOpeningOffset(std::u16string_view units, std::int64_t line, std::int64_t column) {
    const std::int64_t start = utf16OffsetOfLine(line, 0, units);
    std::int64_t offset = utf16OffsetOfLine(line, column, units);
    while (offset > start && (units[std::size_t(offset - 1)] == u'\n' || units[std::size_t(offset - 1)] == u'\r' ||
                              units[std::size_t(offset - 1)] == 0x0085 || units[std::size_t(offset - 1)] == 0x2028 ||
                              units[std::size_t(offset - 1)] == 0x2029))
        --offset;
    return offset;
}

bool definitionOpeningHasText(const FileCardModel& card) { return card.content() && card.content()->text; }

// Cancels `gone` when either object is destroyed, for as long as it lives.
class CardOrWindowGone {
public:
    CardOrWindowGone(QObject* card, QObject* window, const CancelToken& gone)
        : card_(QObject::connect(card, &QObject::destroyed, [gone] { gone.cancel(); })),
          window_(QObject::connect(window, &QObject::destroyed, [gone] { gone.cancel(); })) {}
    CardOrWindowGone(const CardOrWindowGone&) = delete;
    CardOrWindowGone& operator=(const CardOrWindowGone&) = delete;
    ~CardOrWindowGone() {
        QObject::disconnect(card_);
        QObject::disconnect(window_);
    }

private:
    QMetaObject::Connection card_;
    QMetaObject::Connection window_;
};

// The window's workspace goes with the window, so it tells whether `cards`
// is still there.
QCoro::Task<> definitionOpeningAwaitText(QPointer<FileCardModel> card, CardLookup* cards, QPointer<OpenCards> window,
                                         SymbolHit hit) {
    if (!card || !window) co_return;
    // The card or the window going ends the wait at once: a check still
    // pending would otherwise outlive them on a clock that may not move again.
    const CancelToken gone;
    const CardOrWindowGone watch(card, window, gone);
    for (int wait = 0; wait <= kLoadWaits; ++wait) {
        if (!card || !window) co_return;
        if (definitionOpeningHasText(*card) || card->error()) break;
        if (wait == kLoadWaits) break;
        co_await cards->clock().sleep(std::chrono::milliseconds(kLoadWaitMs), gone);
    }
    if (card && definitionOpeningHasText(*card)) reveal(*card, hit);
}

}  // namespace

std::string originLabel(const SymbolHit& hit) { return hit.container ? *hit.container + "::" + hit.name : hit.name; }

void reveal(FileCardModel& card, const SymbolHit& hit) {
    const QString text = card.text();
    const auto units = definitionOpeningUnits(text);
    const auto offset = definitionOpeningOffset(units, hit.line, hit.column);
    const QString name = QString::fromStdString(hit.name);
    qsizetype length = name.size();
    if (offset + length > text.size() || QStringView(text).mid(offset, length) != name) length = 0;
    RevealSelection::set(&card.caret(), length);
    card.caret().reveal(offset, text);
}

void openDefinition(CardLookup& cards, const SymbolHit& hit, const CardModel* from) {
    std::optional<CardOrigin> origin;
    const auto& open = cards.workspace().cards();
    if (from) {
        for (const auto& card : open)
            if (&card->model() == from) origin = CardOrigin{card->id(), originLabel(hit)};
    }
    for (const auto& card : open) {
        auto* file = qobject_cast<FileCardModel*>(&card->model());
        if (!file || file->rootId() != hit.root || file->path() != hit.path) continue;
        if (!definitionOpeningHasText(*file)) break;
        const auto focused = cards.workspace().focusedId();
        if (focused && *focused == card->id() && file->caret().onJump()) {
            const QString text = file->text();
            const auto units = definitionOpeningUnits(text);
            const auto to = definitionOpeningOffset(units, hit.line, hit.column);
            file->caret().onJump()(EditorCaret::Spot{file->caret().offset(), file->caret().line()},
                                   EditorCaret::Spot{to, Place::lineIndex(to, units)});
        }
        reveal(*file, hit);
        cards.openers().openFile(hit.root, hit.path, origin);
        return;
    }
    auto opened = cards.openers().openFile(hit.root, hit.path, origin);
    if (!opened) return;
    auto* file = qobject_cast<FileCardModel*>(&opened->model());
    if (!file) return;
    TaskHandle<>::start([card = QPointer<FileCardModel>(file), lookup = &cards,
                         window = QPointer<OpenCards>(&cards.workspace()),
                         hit](CancelToken) { return definitionOpeningAwaitText(card, lookup, window, hit); });
}

}  // namespace tolvan::ui::DefinitionOpening
