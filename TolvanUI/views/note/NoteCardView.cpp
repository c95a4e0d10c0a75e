#include "TolvanUI/views/note/NoteCardView.h"

#include <QApplication>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/note/NoteCardModel.h"
#include "TolvanUI/models/note/NoteEditText.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The editor's own characters, no-break spaces and U+2028 included, its
// paragraphs joined by the separator (plain text would rewrite all three).
QString noteDocumentText(const QTextDocument& document) {
    QString out;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (block != document.firstBlock()) out += QChar(NoteEditText::kSeparator);
        out += block.text();
    }
    return out;
}

}  // namespace

NoteCardView::NoteCardView(NoteCardModel& note, QWidget* parent, std::function<bool()> isActiveCard)
    : QPlainTextEdit(parent), note_(&note), isActiveCard_(std::move(isActiveCard)) {
    setObjectName(QStringLiteral("noteCardView"));
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(QString::fromUtf8(NoteCardModel::kPlaceholder));
    // The card's own surface shows through.
    viewport()->setAutoFillBackground(false);
    setViewportMargins(8 - 5, 6 - 4, 8 - 5, 6 - 4);  // less the document's own 4-pixel margin (and the caret's 1)
    applyLook();
    showModelText();
    // An edit changes only the characters the user touched in the note's
    // own text; the editor's plain text would rewrite line ends and spaces.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_ || !note_) return;
        const QString now = noteDocumentText(*document());
        written_ = NoteEditText::edited(note_->text(), shownText_, now);
        shownText_ = now;
        note_->setText(written_);
    });
    connect(&note, &NoteCardModel::textChanged, this, [this] {
        if (note_ && note_->text() != written_) showModelText();
    });
}

CardView::ContentFactory NoteCardView::contentFactory() {
    return [](const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* note = dynamic_cast<NoteCardModel*>(&card.model());
        if (!note) return nullptr;
        const QPointer<OpenCards> workspace(&context.cards.workspace());
        auto isActive = [workspace, id = card.id()] {
            const auto active = workspace ? workspace->activeCard() : nullptr;
            return active && active->id() == id;
        };
        return new NoteCardView(*note, parent, std::move(isActive));
    };
}

void NoteCardView::showModelText() {
    if (!note_) return;
    showing_ = true;
    setPlainText(note_->text());
    shownText_ = noteDocumentText(*document());
    written_ = note_->text();
    showing_ = false;
}

void NoteCardView::applyLook() {
    QFont font = QApplication::font();
    font.setPointSizeF(EditorFont::pointSize(13));
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, Palette::color(PaletteRole::Muted, Palette::isDark(this)));
    palette.setColor(QPalette::Text, Palette::color(PaletteRole::Ink, Palette::isDark(this)));
    setPalette(palette);
}

void NoteCardView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    // A new note takes the keyboard at once; focus moves one turn later, as
    // every focus change here does. Only the active card's: an empty note
    // shown again while the keys are in another card would take them from
    // under the user's typing, and make itself the card commands act on.
    if (note_ && note_->text().isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && (!isActiveCard_ || isActiveCard_())) setFocus(Qt::OtherFocusReason);
        });
    }
}

void NoteCardView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !property("tolvanApplyingLook").toBool()) {
        setProperty("tolvanApplyingLook", true);
        applyLook();
        setProperty("tolvanApplyingLook", false);
    }
}

}  // namespace tolvan::ui
