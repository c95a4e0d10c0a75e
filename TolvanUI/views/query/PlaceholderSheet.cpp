/*
 * Lays out one field per placeholder and keeps what is typed in PlaceholderSheetState, so running
 * reads the values from the state and not from the widgets. The button and the Return key both end
 * in runNow(), while dismissals end in reject(). The two share answered_, which lets only the
 * first of them call its handler.
 */
#include "TolvanUI/views/query/PlaceholderSheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {
namespace {

// Hands the new label back through the reference parameter. The field is made by the caller and
// becomes a child of the row when the layout takes it.
QWidget* placeholderRow(const QString& name, const QFont& font, QLabel*& label, QLineEdit* field) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    label = new QLabel(row);
    // Names are shown literally, even if they look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setFixedWidth(PlaceholderSheetState::kLabelWidth);
    // One line, shortened in the middle so both ends of a long name show.
    label->setText(QFontMetrics(font).elidedText(name, Qt::ElideMiddle, PlaceholderSheetState::kLabelWidth));
    label->setToolTip(name.toHtmlEscaped());
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return row;
}

}  // namespace

PlaceholderSheet::PlaceholderSheet(PlaceholderAsk ask, const Values& remembered, const EditorFontChoices& font, Run run,
                                   std::function<void()> cancel, QWidget* parent)
    : PartSheet(QString(), parent),
      state_(std::move(ask), remembered),
      onRun_(std::move(run)),
      onCancel_(std::move(cancel)) {
    // The title comes from state_, which does not exist yet when the base class is constructed
    // with an empty one.
    setTitle(state_.title());
    setFixedWidth(PlaceholderSheetState::kWidth);

    const QFont headerFont = EditorFont::font(PlaceholderSheetState::headerFont(font));
    const QFont labelFont = EditorFont::font(PlaceholderSheetState::labelFont(font));
    header_ = new QLabel;
    header_->setTextFormat(Qt::PlainText);
    header_->setFont(headerFont);
    header_->setText(state_.headerText());
    header_->setWordWrap(false);
    PartTone::setTone(header_, PartTone::Muted);

    std::vector<QWidget*> rows = {header_};
    for (const std::string& name : state_.ask().names) {
        auto* field = new PartField;
        field->setPlaceholderText(QString::fromLatin1(PlaceholderSheetState::kValuePrompt));
        field->setAccessibleName(QString::fromStdString(name));
        field->setText(state_.value(name));
        // textEdited fires for typing only, not for setText(), so filling in a remembered value is
        // not written back to the state.
        connect(field, &QLineEdit::textEdited, this,
                [this, name](const QString& text) { state_.setValue(name, text); });
        QLabel* label = nullptr;
        rows.push_back(placeholderRow(QString::fromStdString(name), labelFont, label, field));
        fields_[name] = field;
        labels_[name] = label;
    }
    auto* form = new PartForm;
    form->addSection({}, rows, QString::fromLatin1(PlaceholderSheetState::kFooterText));
    setContent(form);
    // Measured after the rows are added, since the content's size hint depends on them.
    form->setMinimumHeight(form->widget()->sizeHint().height());

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    connect(cancel_, &QAbstractButton::clicked, this, &PlaceholderSheet::reject);
    run_ = addButton(state_.actionTitle(), true);
    connect(run_, &QAbstractButton::clicked, this, &PlaceholderSheet::runNow);
}

QLineEdit* PlaceholderSheet::field(const std::string& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

QLabel* PlaceholderSheet::label(const std::string& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

void PlaceholderSheet::runNow() {
    if (answered_) return;
    // Set before the handler runs: if the owner closes the sheet from inside it, reject() finds
    // the question answered and does not also report a cancel.
    answered_ = true;
    // The owner runs the statement and ends its question, which closes the sheet.
    if (onRun_) onRun_(state_.ask(), state_.values());
}

// After a run this only closes the sheet; before one it reports the cancel first.
void PlaceholderSheet::reject() {
    if (!answered_) {
        answered_ = true;
        if (onCancel_) onCancel_();
    }
    PartSheet::reject();
}

void PlaceholderSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return stops here and is not passed on to the base class. A repeated press does nothing,
        // because runNow() checks answered_.
        runNow();
        return;
    }
    PartSheet::keyPressEvent(event);
}

void PlaceholderSheet::showEvent(QShowEvent* event) {
    PartSheet::showEvent(event);
    // Without a first name to focus, Qt's own choice of focus stays.
    if (const auto first = state_.firstFocus())
        if (QLineEdit* f = field(*first)) f->setFocus(Qt::OtherFocusReason);
}

}  // namespace tolvan::ui
