#pragma once
// A free-text card: one text, stored with the workspace as the card's note
// body. It reads and writes nothing itself; the window's sync saves it with
// every other card. GUI thread only.

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class NoteCardModel : public CardModel {
    Q_OBJECT
public:
    explicit NoteCardModel(QString text = {}, QObject* parent = nullptr);

    static constexpr const char* kPlaceholder =
        "Checked the cron, not it \u00B7 next: the webhook \u00B7 a hunch\u2026";

    const QString& text() const { return text_; }
    // An equal text changes nothing and signals nothing.
    void setText(const QString& text);

    CardKind kind() const override { return CardKind::Note; }
    // The first non-empty line, trimmed, at most 60 characters; "Note" when
    // that line is blank or there is none.
    QString title() const override;
    CardDetail detail() const override { return {}; }
    CardBody body() const override;
    void teardown() override {}
    std::optional<CloseWarning> closeWarning() const override { return std::nullopt; }
    // Takes a note body's text; refuses any other kind.
    bool apply(const CardBody& body) override;

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
};

}  // namespace tolvan::ui
