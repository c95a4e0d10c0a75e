/*
 * Builds the sheet that creates or edits a saved SQL snippet, with a name, an optional connection
 * and the statement. The widgets are filled from the draft held by SnippetEditorState; after that,
 * each user edit is passed to the state, whose changed signal updates the hint and the Save
 * button. Picking a connection also switches the editor's dialect and name colouring. Save and
 * Delete go through the state, which is given a callback that accepts the dialog, while Cancel
 * rejects it directly.
 */
#include "TolvanUI/views/query/SnippetEditor.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/QueryLibrary.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/editor/SQLEditor.h"

namespace tolvan::ui {

SnippetEditor::SnippetEditor(const CardContext& context, const Prefs& prefs, SnippetDraft draft, QWidget* parent)
    : PartSheet(QString(), parent) {
    setFixedWidth(560);
    // The draft is moved into the state here, so everything below reads it back through
    // state_->draft().
    state_ = new SnippetEditorState(
        context.library, std::move(draft), [this] { accept(); }, this);
    setTitle(state_->title());
    const Snippet& snippet = state_->draft().snippet;

    name_ = new QLineEdit(QString::fromStdString(snippet.name));
    name_->setPlaceholderText(QStringLiteral("Orders of a customer"));
    name_->setMinimumWidth(320);
    std::vector<QVariant> known;
    for (const DBConnection& c : context.scope.connections()) known.push_back(QString::fromStdString(c.id));
    // The first group holds one invalid QVariant, which stands for no connection. Connections "a"
    // and "b" give {{invalid}, {a, b}}; without connections the second group is left out rather
    // than added empty.
    std::vector<std::vector<QVariant>> groups = {{QVariant()}};
    if (!known.empty()) groups.push_back(std::move(known));
    // The label and colouring functions run long after the constructor, when the window may be
    // gone, so they hold this weak handle instead of the context reference.
    const WeakAreas window(context);
    connection_ =
        new PartPicker(QStringLiteral("Connection"), std::nullopt, std::move(groups), [window](const QVariant& value) {
            if (!value.isValid()) return SnippetEditorState::connectionLabel(std::nullopt, nullptr);
            const std::string id = value.toString().toStdString();
            return SnippetEditorState::connectionLabel(id, window ? window->schemas.connection(id) : nullptr);
        });
    connection_->setSelection(snippet.connection ? QVariant(QString::fromStdString(*snippet.connection)) : QVariant());

    sql_ = new SQLEditor;
    sql_->setFixedHeight(140);
    sql_->setEditorFont(EditorFontChoices::current(prefs));
    const auto dialectOf = context.schemas.dialectOf();
    sql_->setDialect(dialectOf(snippet.connection.value_or(std::string())));
    // Names are coloured from the chosen connection's loaded schema; no
    // connection colours none.
    const auto colourNames = [this, window](const std::optional<std::string>& id) {
        sql_->setIdentifiers(window && id ? window->schemas.schemaIdentifiers(*id) : nullptr);
    };
    colourNames(snippet.connection);
    sql_->setText(QString::fromStdString(snippet.sql));
    hint_ = new QLabel;
    hint_->setWordWrap(true);

    auto* form = new PartForm;
    form->addSection({}, {PartForm::row(QStringLiteral("Name"), name_), connection_});
    form->addSection(QStringLiteral("SQL"), {sql_, hint_});
    setContent(form);

    if (!state_->draft().isNew) {
        delete_ = new PartButton(QStringLiteral("Delete"), PartButton::Look::Neutral, this);
        // Keeps Delete out of the tab order, and a click on it leaves the focus where it was.
        delete_->setFocusPolicy(Qt::NoFocus);
        addStatusWidget(delete_);
        connect(delete_, &QAbstractButton::clicked, state_, [this] { state_->remove(); });
    }
    PartButton* cancel = addButton(QStringLiteral("Cancel"), false);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    save_ = addButton(QStringLiteral("Save"), true);
    connect(save_, &QAbstractButton::clicked, state_, [this] { state_->save(); });

    // Connected only after the fields were filled, so loading the draft does not come back as user
    // edits.
    connect(name_, &QLineEdit::textEdited, state_, [this](const QString& text) { state_->setName(text); });
    connect(name_, &QLineEdit::returnPressed, state_, [this] {
        // Return in the name field does not pass through the Save button, so its disabled state
        // gives no protection and the condition is tested again.
        if (state_->canSave()) state_->save();
    });
    connect(sql_, &SQLEditor::textEdited, state_, [this](const QString& text) { state_->setSql(text); });
    connect(connection_, &PartPicker::selectionChanged, state_, [this, dialectOf, colourNames](const QVariant& value) {
        std::optional<std::string> id;
        if (value.isValid()) id = value.toString().toStdString();
        sql_->setDialect(dialectOf(id.value_or(std::string())));
        colourNames(id);
        // Moved last, because the dialect and the colouring above still read the id.
        state_->setConnection(std::move(id));
    });
    connect(state_, &SnippetEditorState::changed, this, [this] { refresh(); });
    // Sets the hint and the Save button for the starting draft, before any change has been
    // signalled.
    refresh();
    // A first guess at the whole form's height, the wrapped hint included;
    // the sheet corrects it once it is laid out (showEvent).
    QWidget* inner = form->widget();
    // With a frame width of 1 the floor is 560 - 2 - 24 = 534, and a wider size hint wins. If the
    // content is 300 high at that width, the minimum becomes 300 + 2 + 4 = 306.
    const int width = std::max(inner->sizeHint().width(), 560 - 2 * form->frameWidth() - 24);
    const int height = inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
    form->setMinimumHeight(height + 2 * form->frameWidth() + 4);
}

void SnippetEditor::showEvent(QShowEvent* event) {
    PartSheet::showEvent(event);
    // Only laid out is the form's width final, and with it the height of the
    // wrapped hint: the form grows by what it would scroll, so the whole
    // sheet shows without a scroll bar (as far as the screen has room).
    auto* form = qobject_cast<QScrollArea*>(content());
    if (!form) return;
    const QScreen* shown = screen();
    const int room = shown ? shown->availableGeometry().height() : QWIDGETSIZE_MAX;
    // Growing the form can shift the layout again, so it is measured up to three times. A form 306
    // high with 30 left to scroll gets a minimum of 336; once nothing is left to scroll, the loop
    // ends.
    for (int tries = 0; tries < 3; ++tries) {
        // Applies the pending layout now, since the scroll bar's maximum would otherwise still
        // describe the previous size.
        if (layout()) layout()->activate();
        const int over = form->verticalScrollBar()->maximum();
        // If the sheet would outgrow the screen, the form keeps its height and its scroll bar.
        if (over <= 0 || height() + over > room) break;
        form->setMinimumHeight(form->height() + over);
    }
}

void SnippetEditor::refresh() {
    hint_->setText(state_->placeholderHint());
    save_->setEnabled(state_->canSave());
}

}  // namespace tolvan::ui
