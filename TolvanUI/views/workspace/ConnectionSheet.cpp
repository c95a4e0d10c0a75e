/*
 * Shows a NewConnectionForm as a sheet of fields. Typing and the engine choice go to the form's
 * setters, and the form's changed signal runs showForm(), which brings the port, visible rows,
 * labels, enabled states and status back in line. The Add button and Enter both start the save
 * through add(), and the form's saved signal accepts the dialog.
 */
#include "TolvanUI/views/workspace/ConnectionSheet.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

#include "TolvanUI/models/connections/NewConnectionForm.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/design/PartField.h"
#include "TolvanUI/views/design/PartForm.h"

namespace tolvan::ui {
namespace {

PartField* connectionField(const QString& placeholder, QWidget* parent) {
    auto* field = new PartField(parent);
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(240);
    return field;
}

// The label of the database row names what the engine stores there.
QString databaseLabel(const DBKind& kind) {
    return kind.isSQLite() ? QStringLiteral("File") : QStringLiteral("Database");
}

}  // namespace

ConnectionSheet::ConnectionSheet(AppModel& model, QWidget* parent)
    : PartSheet(QStringLiteral("New Connection"), parent) {
    setObjectName(QStringLiteral("connectionSheet"));
    setFixedWidth(460);
    form_ = new NewConnectionForm(model, this);
    const NewConnectionForm::Fields& start = form_->fields();

    name_ = connectionField(QStringLiteral("Shop database"), this);
    kind_ = new QComboBox(this);
    // Each item shows the display name and carries the kind's text as data, which the handler
    // below parses back. The first item becomes current while no handler is connected, so the form
    // is not told of it; that kind and the form's starting kind have to agree.
    for (const DBKind& kind : DBKind::known())
        kind_->addItem(QString::fromStdString(kind.displayName()), QString::fromStdString(kind.text()));
    host_ = connectionField(QStringLiteral("localhost"), this);
    port_ = connectionField({}, this);
    database_ = connectionField({}, this);
    user_ = connectionField({}, this);
    password_ = connectionField(QStringLiteral("Optional"), this);
    password_->setEchoMode(QLineEdit::Password);
    name_->setText(start.name);
    host_->setText(start.host);
    port_->setText(start.port);

    auto* form = new PartForm;
    // These rows are kept as members because showForm() later hides them or changes their label;
    // the Name and Engine rows stay as built.
    hostRow_ = PartForm::row(QStringLiteral("Host"), host_);
    portRow_ = PartForm::row(QStringLiteral("Port"), port_);
    databaseRow_ = PartForm::row(databaseLabel(start.kind), database_);
    userRow_ = PartForm::row(QStringLiteral("User"), user_);
    passwordRow_ = PartForm::row(QStringLiteral("Password"), password_);
    form->addSection({}, {PartForm::row(QStringLiteral("Name"), name_), PartForm::row(QStringLiteral("Engine"), kind_)});
    form->addSection(QStringLiteral("Connection"), {hostRow_, portRow_, databaseRow_, userRow_, passwordRow_});
    setContent(form);
    formView_ = form;

    cancel_ = PartSheet::addButton(QStringLiteral("Cancel"), false);
    add_ = PartSheet::addButton(QStringLiteral("Add"), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(add_, &QAbstractButton::clicked, this, &ConnectionSheet::add);

    // textEdited fires for the user's typing but not for setText(), so the port text written by
    // showForm() is not sent back to the form.
    connect(name_, &QLineEdit::textEdited, form_, &NewConnectionForm::setName);
    connect(host_, &QLineEdit::textEdited, form_, &NewConnectionForm::setHost);
    connect(port_, &QLineEdit::textEdited, form_, &NewConnectionForm::setPort);
    connect(database_, &QLineEdit::textEdited, form_, &NewConnectionForm::setDatabase);
    connect(user_, &QLineEdit::textEdited, form_, &NewConnectionForm::setUser);
    connect(password_, &QLineEdit::textEdited, form_, &NewConnectionForm::setPassword);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        form_->setKind(DBKind::parse(kind_->itemData(index).toString().toStdString()));
    });
    connect(form_, &NewConnectionForm::changed, this, &ConnectionSheet::showForm);
    connect(form_, &NewConnectionForm::saved, this, &QDialog::accept);
    // Sets the rows, placeholder, Add button and height before the sheet is first shown.
    showForm();
}

// Runs after every form change, so it writes the port only when the text differs: setText() moves
// the cursor to the end, which would disturb typing in the middle of the number.
void ConnectionSheet::showForm() {
    const NewConnectionForm::Fields& fields = form_->fields();
    // The form may change a field itself (the port follows the engine).
    if (port_->text() != fields.port) port_->setText(fields.port);
    const bool server = !fields.kind.isSQLite();
    // The host row stands for all four server rows, which switch together. isVisibleTo() also
    // answers while the sheet itself is not on screen. The minimum height is still zero on the
    // first call, which forces one sizing whatever the row reports; later edits that keep the same
    // set of rows skip the block.
    if (hostRow_->isVisibleTo(this) != server || !formView_->minimumHeight()) {
        for (QWidget* row : {hostRow_, portRow_, userRow_, passwordRow_}) row->setVisible(server);
        // The sheet fits the rows the engine asks for.
        // Hidden rows leave the layouts only once they are asked again.
        for (QLayout* layout : formView_->widget()->findChildren<QLayout*>()) layout->activate();
        formView_->widget()->adjustSize();
        // The order counts: the content is measured after its layouts have settled, its height
        // becomes the form's minimum, and only then can the sheet's own layout give the right
        // hint. Choosing SQLite therefore shrinks the sheet, and going back to a server engine
        // grows it.
        formView_->setMinimumHeight(formView_->widget()->sizeHint().height());
        layout()->activate();
        resize(width(), minimumSizeHint().height());
    }
    if (auto* label = databaseRow_->findChild<QLabel*>()) label->setText(databaseLabel(fields.kind));
    database_->setPlaceholderText(server ? QStringLiteral("shop") : QStringLiteral("/home/you/shop.db"));
    add_->setEnabled(form_->canSave());
    const bool busy = form_->saving();
    // The fields are locked during a save so that what is shown cannot drift from what is being
    // saved. Cancel is not in the list and stays usable.
    for (QWidget* field : std::initializer_list<QWidget*>{name_, kind_, host_, port_, database_, user_, password_})
        field->setEnabled(!busy);
    // While saving, the progress text takes the place of any error.
    setStatus(busy ? QStringLiteral("Saving…") : form_->error());
}

void ConnectionSheet::add() {
    // Enter gets here without passing through the Add button, so its disabled state is not enough
    // to stop a save.
    if (!form_->canSave()) return;
    // The form outlives its task only as long as the sheet; the task checks it.
    auto saving = form_->save();
}

void ConnectionSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // The key is used up even when add() declines, so it does not reach the base sheet's
        // handling.
        add();
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
