/*
 * Renders a card body as read-only fixed-width text: a note's text or a query as it stands, any
 * other kind as indented JSON.
 */
#include "TolvanUI/views/workspace/StoredCardView.h"

#include <QFontDatabase>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan::ui {

StoredCardView::StoredCardView(const CardBody& body, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    showBody(body);
}

QString StoredCardView::textOf(const CardBody& body) {
    if (const auto* note = body.as<CardBody::Note>()) return QString::fromStdString(note->text);
    if (const auto* sql = body.as<CardBody::Sql>()) return QString::fromStdString(sql->query);
    nlohmann::json j;
    to_json(j, body);
    return QString::fromStdString(j.dump(2));
}

void StoredCardView::showBody(const CardBody& body) {
    const QString text = textOf(body);
    // setPlainText() resets the cursor and the selection, so a body whose text is unchanged leaves
    // the reader's place alone.
    if (toPlainText() != text) setPlainText(text);
}

}  // namespace tolvan::ui
