#pragma once
// The one interface through which the workspace, its views, the card stack
// and the window's persistence and sync treat any card without knowing its
// kind. A card model is owned by its WorkspaceCard and lives on the GUI
// thread only.

#include <cstddef>
#include <optional>
#include <variant>

#include <QObject>
#include <QString>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/FileCardFacts.h"

namespace tolvan::ui {

// In the order the card deck lists kinds (table, sql, diff, file, shell,
// note, log), each value its row's third column; never converted by position
// to or from CardBody::Kind, whose order differs.
enum class CardKind {
#define TOLVAN_CARD_KIND(payload, wire, window) payload = window,
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
};
inline constexpr std::size_t kCardKindCount = std::variant_size_v<decltype(CardBody::value)>;

CardKind cardKindOf(CardBody::Kind kind);

// The project member a card belongs to.
struct CardDetail {
    enum class Kind { Connection, Repo, Root, None };
    Kind kind = Kind::None;
    std::string id;
    bool operator==(const CardDetail&) const = default;
};

// What closing a card would lose. `tooBigToReopen` is set when the unsaved
// text is too large for the closed-card list, so reopening would not bring it
// back; the close question reads the flag, never the wording.
struct CloseWarning {
    QString text;  // lower-case noun phrase: "unsaved changes", "a running command"
    bool tooBigToReopen = false;
    bool operator==(const CloseWarning&) const = default;
};

class CardModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CardModel() override = default;

    virtual CardKind kind() const = 0;
    // The card's short name: its header, close questions, the switcher.
    virtual QString title() const = 0;
    virtual CardDetail detail() const = 0;
    // The stored form of what the card holds now; read for every snapshot.
    virtual CardBody body() const = 0;
    // Ends the model's work with the box when its card leaves the workspace.
    // Called exactly once; must not wait.
    virtual void teardown() = 0;
    // What closing the card would lose, or none when it loses nothing.
    virtual std::optional<CloseWarning> closeWarning() const = 0;
    // Takes a body that the box holds for this card in place (true), or
    // refuses it (false) so that the card is rebuilt from it.
    virtual bool apply(const CardBody& body) = 0;
    // The file a file card holds, for its header's chips and actions; none
    // for every other kind, whose header then offers no file actions.
    virtual std::optional<FileCardFacts> fileFacts() const { return std::nullopt; }
    // Reads the file again and drops the unsaved text, without asking; the
    // read runs on its own and outlives the header that started it.
    virtual void rereadFile() {}

Q_SIGNALS:
    // Anything the protocol reads (title, detail, body, warning) may differ.
    void changed();
};

}  // namespace tolvan::ui
