#pragma once
// One open card of a window: a fixed id, its card model (owned), where it was
// opened from and when, and the flag and height the user can change. A card
// whose model must change is replaced by a new WorkspaceCard. What is built
// on the model (the card's views, and their watches of the window) goes when
// the card says it is ending, before the model does. GUI thread only.

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/CardOrigin.h"

namespace tolvan::ui {

class WorkspaceCard : public QObject {
    Q_OBJECT
public:
    WorkspaceCard(Uuid id, std::unique_ptr<CardModel> model, std::optional<CardOrigin> origin, Timestamp openedAt,
                  bool flagged, std::optional<double> height);
    ~WorkspaceCard() override;

    const Uuid& id() const { return id_; }
    CardModel& model() const { return *model_; }
    const std::optional<CardOrigin>& origin() const { return origin_; }
    Timestamp openedAt() const { return openedAt_; }
    bool flagged() const { return flagged_; }
    std::optional<double> height() const { return height_; }

    void setFlagged(bool flagged);
    void setHeight(std::optional<double> height);

    // The symbol that tells the card's kind at a glance: a file card's is
    // its file's (a Markdown file's differs from a C file's), any other
    // card's its kind's.
    QString symbolName() const;
    // The stored form of the card as it stands now.
    Card card() const;
    // The height the card stack gives the card, in logical pixels: a note
    // grows with its text (3 to 12 rows), other cards take the height the
    // user gave them or their kind's default.
    double stackHeight() const;
    static double defaultHeight(CardKind kind);

Q_SIGNALS:
    void flaggedChanged();
    void heightChanged();
    // The first thing the card does on its way out, while its model is
    // still whole.
    void ending();

private:
    Uuid id_;
    std::unique_ptr<CardModel> model_;
    std::optional<CardOrigin> origin_;
    Timestamp openedAt_;
    bool flagged_ = false;
    std::optional<double> height_;
};

}  // namespace tolvan::ui
