#pragma once
// The body of a card whose kind has no view of its own in this build: what
// the card holds, as stored, in read-only plain text, so nothing of it is
// hidden or lost. GUI thread only.

#include <QPlainTextEdit>

#include "TolvanCore/workspace/CardBody.h"

namespace tolvan::ui {

class StoredCardView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit StoredCardView(const CardBody& body, QWidget* parent = nullptr);
    static QString textOf(const CardBody& body);
    void showBody(const CardBody& body);
};

}  // namespace tolvan::ui
