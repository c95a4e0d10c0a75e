/*
 * Holds a note's text and sends later changes, typed or from a stored body, through setText, which
 * signals only real differences.
 */
#include "TolvanUI/models/note/NoteCardModel.h"

#include <QCoreApplication>
#include <QThread>

#include "TolvanUI/models/cards/CardText.h"

namespace tolvan::ui {

NoteCardModel::NoteCardModel(QString text, QObject* parent) : CardModel(parent), text_(std::move(text)) {}

void NoteCardModel::setText(const QString& text) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (text == text_) return;
    // Stored before the signals, so a slot that reads text() or title() gets the new text.
    text_ = text;
    Q_EMIT textChanged();
    Q_EMIT changed();
}

QString NoteCardModel::title() const { return CardText::firstLine(text_, QStringLiteral("Note"), 60); }

CardBody NoteCardModel::body() const {
    CardBody body;
    body.value = CardBody::Note{text_.toStdString()};
    return body;
}

bool NoteCardModel::apply(const CardBody& body) {
    const auto* note = body.as<CardBody::Note>();
    if (!note) return false;
    // A body with the same text stays silent.
    setText(QString::fromStdString(note->text));
    return true;
}

}  // namespace tolvan::ui
