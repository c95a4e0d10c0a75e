/*
 * Builds the rows for editing one database connection, then copies the state's values into them
 * whenever refresh() runs. The constructor decides once which sections exist; widgets of a section
 * that was not built stay null, and refresh() skips them. Input travels the other way, from a
 * widget's signal to a setter on the state or its draft. Text fields listen to textEdited and
 * switches to clicked, which Qt emits for the user's input but not for setText() or setChecked(),
 * so a refresh through them does not return as an edit. The paste box has only textChanged, which
 * fires for both.
 */
#include "TolvanUI/views/connections/ConnectionSheetForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "TolvanUI/models/connections/ConnectionSheetState.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"

namespace tolvan::ui {
namespace {

using Texts = ConnectionSheetTexts;

// Kinds, hosts and paths are std::string in the connection and are read as UTF-8 here; the setters
// that need std::string convert back with toStdString().
QString sheetFormText(const std::string& text) { return QString::fromStdString(text); }

// The width is a minimum, so the layout may still stretch the field. The field has no parent yet;
// the row and section it is put into take it over.
PartField* sheetFormField(const QString& placeholder, int width = 240) {
    auto* field = new PartField;
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(width);
    return field;
}

// Plain text is forced because captions can carry stored values, such as an unknown kind's name,
// and QLabel would otherwise render anything that looks like rich text.
QLabel* sheetFormCaption(const QString& text, PartTone::Role tone) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(PartPaint::font(11));
    PartTone::setTone(label, tone);
    return label;
}

// Sets a field's text only when it differs, so typing keeps its cursor.
void sheetFormShow(PartField* field, const QString& text) {
    // A null field belongs to a section this form did not build, which lets refresh() name server
    // and file fields alike. While the user types, the draft normally holds the same text already,
    // so the comparison fails and setText(), which would move the cursor to the end, is skipped.
    if (field && field->text() != text) field->setText(text);
}

// A picker in a form row: the row's label names it, so its own title is
// kept for assistive tools only.
PartPicker* sheetFormPicker(PartPicker* picker, const QString& title) {
    // findChild() returns the first label found among the picker's descendants; a picker without
    // one is left as it is. Call this before the picker goes into a row, so that the row's own
    // label is not involved.
    if (auto* own = picker->findChild<QLabel*>()) own->hide();
    picker->setAccessibleName(title);
    return picker;
}

// Used by refresh() for labels whose tone depends on the state, where sheetFormCaption() gives the
// tone a label starts with.
void sheetFormSetTone(QLabel* label, PartTone::Role tone) {
    if (!label) return;
    PartTone::setTone(label, tone);
    PartTone::retone(label);
}

}  // namespace

// Keeps a reference to the state, which must outlive the form. The kind, the fold, the box's
// ownership and the paste choice are read here to pick widgets, so a change in one of them needs a
// new form; refresh() alone cannot add or drop rows.
ConnectionSheetForm::ConnectionSheetForm(ConnectionSheetState& state, QWidget* parent)
    : PartForm(parent), state_(state) {
    setObjectName(QStringLiteral("connectionForm"));
    setInSheet(true);
    if (state_.showsPaste()) addPasteSection();
    addConnectionSection();
    // The two sections exclude each other: a SQLite connection gets a file row and no host, port,
    // user, password or transport, and other kinds, unknown ones included, get the server rows.
    if (state_.draft().connection().kind.isSQLite()) addFileSection();
    else addServerSection();
    addRunsSection();
    addPoolSection();
    // Has to come last: refresh() uses the widgets of the Runs section without a null check, and
    // the sections leave most values for it to fill in.
    refresh();
}

// The header line and note sit in one widget with the text box, so the section has a single row
// and its own tight spacing.
void ConnectionSheetForm::addPasteSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Paste a .env or a URL"));
    title->setFont(PartPaint::font(12));
    PartTone::setTone(title, PartTone::Text);
    header->addWidget(title);
    header->addStretch(1);
    // Reading a project's file is offered only when the box is the user's own; otherwise readEnv_
    // stays null and readEnvButton() returns null.
    if (state_.ownBox()) {
        readEnv_ = new PartButton(QStringLiteral("Read a Project's .env"), PartButton::Look::Neutral);
        readEnv_->setObjectName(QStringLiteral("readProjectEnv"));
        readEnv_->setToolTip(
            QStringLiteral("Reads the kind, the server or the SQLite file (relative to the project) "
                           "from a Laravel, Symfony, Django or Docker .env file."));
        // Signal to signal: the form opens no file itself and leaves the reading to whoever
        // listens to readEnvAsked.
        connect(readEnv_, &QAbstractButton::clicked, this, &ConnectionSheetForm::readEnvAsked);
        header->addWidget(readEnv_);
    }
    layout->addLayout(header);
    paste_ = new QPlainTextEdit;
    paste_->setObjectName(QStringLiteral("pasteField"));
    paste_->setFont(PartPaint::font(11, QFont::Normal, true));
    paste_->setPlaceholderText(QStringLiteral("DB_HOST=… or postgres://user@host/db"));
    paste_->setFixedHeight(48);
    // Tab moves on to the next control instead of inserting a tab character, so the keyboard can
    // leave the box.
    paste_->setTabChangesFocus(true);
    // Filled before the connection below is made, so restoring the text in a newly built form is
    // not reported to the state as a new paste.
    paste_->setPlainText(state_.pasted());
    // This also runs when refresh() replaces the text, so setPasted() then receives the text the
    // state already holds.
    connect(paste_, &QPlainTextEdit::textChanged, this, [this] { state_.setPasted(paste_->toPlainText()); });
    layout->addWidget(paste_);
    pasteNote_ = sheetFormCaption({}, PartTone::Warning);
    pasteNote_->setObjectName(QStringLiteral("pasteNote"));
    layout->addWidget(pasteNote_);
    addSection({}, {box});
}

// Builds the kind switcher and the name row. An option's value is the kind's stored text, and that
// same text is what selects it here and in refresh().
void ConnectionSheetForm::addConnectionSection() {
    const DBConnection& c = state_.draft().connection();
    std::vector<PartSwitcher::Option> options;
    for (const DBKind& kind : state_.kindsOffered())
        options.push_back({sheetFormText(kind.text()), Texts::kindName(kind), {}, 0, std::nullopt, std::nullopt});
    // A kind this program does not know gets an option of its own, labelled with its raw text. A
    // connection stored as "abc" would show "abc" as selected rather than have no matching option.
    if (!Texts::isKnown(c.kind))
        options.push_back({sheetFormText(c.kind.text()), sheetFormText(c.kind.text()), {}, 0, {}, {}});
    kind_ = new PartSwitcher(std::move(options), false);
    kind_->setObjectName(QStringLiteral("kindSwitcher"));
    kind_->setSelection(sheetFormText(c.kind.text()));
    // The picked value is the kind's text, so it is parsed back into a DBKind. The draft changes
    // at once, but this form keeps the sections built for the earlier kind.
    connect(kind_, &PartSwitcher::picked, this,
            [this](const QVariant& value) { state_.draft().setKind(DBKind::parse(value.toString().toStdString())); });
    name_ = sheetFormField(c.kind.isSQLite() ? QStringLiteral("From the file's name")
                                             : QStringLiteral("From the database's name"));
    name_->setObjectName(QStringLiteral("nameField"));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.draft().setName(text); });
    std::vector<QWidget*> rows{PartForm::row(QStringLiteral("Kind"), kind_),
                               PartForm::row(QStringLiteral("Name"), name_)};
    // The warning is a row added at build time, so it stands under Kind and Name for as long as
    // this form exists.
    if (!Texts::isKnown(c.kind))
        rows.push_back(sheetFormCaption(QStringLiteral("This version of Tolvanbox does not know ") +
                                            sheetFormText(c.kind.text()) +
                                            QStringLiteral(". Update it to use this connection."),
                                        PartTone::Warning));
    addSection(QStringLiteral("Connection"), rows);
}

// Each field writes one value of the draft. The labels, placeholders and transport choices depend
// on the kind, which is why they are made here and not in refresh().
void ConnectionSheetForm::addServerSection() {
    const DBKind& kind = state_.draft().connection().kind;
    host_ = sheetFormField(QStringLiteral("localhost"), 160);
    host_->setObjectName(QStringLiteral("hostField"));
    // The default port is only a placeholder and is not written to the draft: a kind whose default
    // is 3306 shows 3306 in an empty field, and a kind without a default shows 5432.
    port_ = sheetFormField(QString::number(kind.defaultPort().value_or(5432)), 64);
    port_->setObjectName(QStringLiteral("portField"));
    // Fixes the width, so that the host, added with stretch 1 below, takes the rest of the row.
    port_->setFixedWidth(64);
    // Host and port share the row labelled "Host", so the port needs a name of its own for
    // assistive tools.
    port_->setAccessibleName(QStringLiteral("Port"));
    auto* hostPair = new QWidget;
    auto* pair = new QHBoxLayout(hostPair);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(6);
    pair->addWidget(host_, 1);
    pair->addWidget(port_);
    database_ = sheetFormField(Texts::databasePlaceholder(kind));
    database_->setObjectName(QStringLiteral("databaseField"));
    user_ = sheetFormField(Texts::userPlaceholder(kind));
    user_->setObjectName(QStringLiteral("userField"));
    // The box keeps secrets in the desktop keyring only where a Secret
    // Service answers; elsewhere they go to its private secrets file, and
    // the field says both rather than promise a keyring that may not run.
    password_ = sheetFormField(state_.isEdit() ? QStringLiteral("Unchanged")
                                               : QStringLiteral("Kept by the box: keyring or file"));
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setToolTip(
        QStringLiteral("Kept in the box's keyring when a Secret Service runs for it; otherwise in secrets.json in "
                       "the box's data folder, readable only by its user."));
    password_->setText(state_.draft().password());
    std::vector<QVariant> modes;
    // The length is passed along, so the conversion does not depend on a terminating zero after
    // the mode's text.
    for (const SSLModeChoice& choice : kind.sslModes())
        modes.emplace_back(QString::fromUtf8(choice.value.data(), qsizetype(choice.value.size())));
    // The lambda captures a copy of the kind. `kind` is a reference into the draft, and the picker
    // keeps the lambda after this method returns, when the draft's kind may have changed.
    transport_ = new PartPicker(Texts::transportTitle(kind), std::nullopt, {modes}, [kind](const QVariant& v) {
        return Texts::sslLabel(kind, v.toString().toStdString());
    });
    transport_->setObjectName(QStringLiteral("transportPicker"));
    sheetFormPicker(transport_, Texts::transportTitle(kind));
    connect(host_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setHost(t); });
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setPort(t); });
    connect(database_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setDatabase(t); });
    connect(user_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setUser(t); });
    connect(password_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setPassword(t); });
    connect(transport_, &PartPicker::selectionChanged, this,
            [this](const QVariant& v) { state_.draft().setSslmode(v.toString().toStdString()); });
    // The order of this list is the order of the rows on screen.
    addSection(QStringLiteral("Server"),
               {PartForm::row(QStringLiteral("Host"), hostPair), PartForm::row(QStringLiteral("Database"), database_),
                PartForm::row(QStringLiteral("User"), user_), PartForm::row(QStringLiteral("Password"), password_),
                PartForm::row(Texts::transportTitle(kind), transport_)});
}

// With the user's own box the path can be typed or chosen. Otherwise it is only shown, in
// fileText_, and file_ and choose_ stay null.
void ConnectionSheetForm::addFileSection() {
    QWidget* value = nullptr;
    if (state_.ownBox()) {
        value = new QWidget;
        auto* layout = new QHBoxLayout(value);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        file_ = sheetFormField(QStringLiteral("/home/you/project/database/app.sqlite"));
        file_->setObjectName(QStringLiteral("fileField"));
        // A SQLite path is kept in the same draft value as a server's database name, so this field
        // and databaseField() both call setDatabase().
        connect(file_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().setDatabase(t); });
        choose_ = new PartButton(QStringLiteral("Choose…"), PartButton::Look::Neutral);
        choose_->setObjectName(QStringLiteral("chooseFile"));
        // Passed on like readEnvAsked: the form opens no file dialog, and a chosen path reaches
        // the field through the draft and refresh().
        connect(choose_, &QAbstractButton::clicked, this, &ConnectionSheetForm::chooseFileAsked);
        layout->addWidget(file_, 1);
        layout->addWidget(choose_);
    } else {
        fileText_ = new QLabel;
        fileText_->setTextFormat(Qt::PlainText);
        fileText_->setFont(PartPaint::font(11, QFont::Normal, true));
        fileText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value = fileText_;
    }
    fileRow_ = PartForm::row(QStringLiteral("File"), value);
    fileRow_->setObjectName(QStringLiteral("fileRow"));
    // Starts empty; refresh() shows it only when there is a reason to give.
    fileNote_ = sheetFormCaption({}, PartTone::Error);
    fileNote_->setObjectName(QStringLiteral("fileNote"));
    addSection(QStringLiteral("File"), {fileRow_, fileNote_},
               state_.ownBox() ? QStringLiteral("Opened as it is, never created.")
                               : QString::fromLatin1(Texts::kRemoteFileLocked));
}

// Built for every kind. Both pickers carry their enum values as int, so refresh() must select with
// the same cast, or the QVariants would not be of the type offered here.
void ConnectionSheetForm::addRunsSection() {
    std::vector<QVariant> environments;
    for (DBEnvironment e : kAllDBEnvironments) environments.emplace_back(static_cast<int>(e));
    environment_ = new PartPicker(QStringLiteral("Environment"), std::nullopt, {environments}, [](const QVariant& v) {
        return Texts::environmentLabel(static_cast<DBEnvironment>(v.toInt()));
    });
    environment_->setObjectName(QStringLiteral("environmentPicker"));
    sheetFormPicker(environment_, QStringLiteral("Environment"));
    connect(environment_, &PartPicker::selectionChanged, this,
            [this](const QVariant& v) { state_.draft().setEnvironment(static_cast<DBEnvironment>(v.toInt())); });
    std::vector<QVariant> accesses;
    for (DBAccess a : kAllDBAccess) accesses.emplace_back(static_cast<int>(a));
    access_ = new PartPicker(QStringLiteral("Access"), std::nullopt, {accesses}, [](const QVariant& v) {
        // title() returns a view, so its length goes into the conversion here too.
        const std::string_view t = title(static_cast<DBAccess>(v.toInt()));
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    });
    access_->setObjectName(QStringLiteral("accessPicker"));
    sheetFormPicker(access_, QStringLiteral("Access"));
    connect(access_, &PartPicker::selectionChanged, this,
            [this](const QVariant& v) { state_.draft().setAccess(static_cast<DBAccess>(v.toInt())); });
    remoteWrites_ = new PartSwitch;
    remoteWrites_->setObjectName(QStringLiteral("remoteWritesSwitch"));
    remoteWrites_->setToolTip(QStringLiteral(
        "Off: a device reads this connection, every write it sends is refused. Set on the computer only."));
    // clicked is used rather than toggled because toggled also fires for the setChecked() in
    // refresh() and would write the shown value back into the draft.
    connect(remoteWrites_, &QAbstractButton::clicked, this, [this](bool on) { state_.draft().setRemoteWrites(on); });
    agents_ = new PartSwitch;
    agents_->setObjectName(QStringLiteral("agentsSwitch"));
    connect(agents_, &QAbstractButton::clicked, this, [this](bool on) { state_.draft().setAgentQueries(on); });

    // Laid out by hand instead of with PartForm::row(), because the left side stacks a title, a
    // caption and the production line beside the switch.
    auto* agentsRow = new QWidget;
    auto* agentsLayout = new QHBoxLayout(agentsRow);
    agentsLayout->setContentsMargins(0, 4, 0, 4);
    agentsLayout->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* agentsTitle = new QLabel(QStringLiteral("Agents may run read-only queries"));
    agentsTitle->setFont(PartPaint::font(12));
    PartTone::setTone(agentsTitle, PartTone::Text);
    lines->addWidget(agentsTitle);
    lines->addWidget(sheetFormCaption(QString::fromLatin1(Texts::kAgentsCaption), PartTone::Muted));
    // Its text never changes; refresh() only shows or hides it as the environment changes.
    production_ = sheetFormCaption(QStringLiteral("This is a production database."), PartTone::Error);
    production_->setObjectName(QStringLiteral("productionLine"));
    lines->addWidget(production_);
    agentsLayout->addLayout(lines, 1);
    agentsLayout->addWidget(agents_, 0, Qt::AlignTop);

    // A row rather than the section's footer argument, because its text and tone follow the access
    // and are set anew on each refresh().
    runsFooter_ = sheetFormCaption({}, PartTone::Muted);
    runsFooter_->setObjectName(QStringLiteral("runsFooter"));
    addSection(
        QStringLiteral("Runs"),
        {PartForm::row(QStringLiteral("Environment"), environment_), PartForm::row(QStringLiteral("Access"), access_),
         PartForm::row(QStringLiteral("Writes from Other Devices"), remoteWrites_), agentsRow, runsFooter_});
}

// The header button is there whether the section is folded or not. Folded, the pickers below are
// not created and their pointers stay null.
void ConnectionSheetForm::addPoolSection() {
    pool_ = new PartButton(QStringLiteral("Pool"), PartButton::Look::Quiet);
    pool_->setObjectName(QStringLiteral("poolButton"));
    pool_->setChevron(true);
    // Only flips the flag in the state. The rows were chosen from that flag when this form was
    // built, so they appear or vanish with the next form.
    connect(pool_, &QAbstractButton::clicked, this, [this] { state_.setMore(!state_.more()); });
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(pool_);
    headerLayout->addStretch(1);
    std::vector<QWidget*> rows{header};
    if (state_.more()) {
        const DBConnection& c = state_.draft().connection();
        std::vector<QVariant> counts;
        // Offers 1 to 10, stored as qlonglong because refresh() selects with that type and the
        // label and the setter read it with toLongLong().
        for (int n = 1; n <= 10; ++n) counts.emplace_back(qlonglong(n));
        openConnections_ = new PartPicker(QStringLiteral("Open Connections"), std::nullopt, {counts},
                                          [](const QVariant& v) { return QString::number(v.toLongLong()); });
        openConnections_->setObjectName(QStringLiteral("openConnectionsPicker"));
        sheetFormPicker(openConnections_, QStringLiteral("Open Connections"));
        openConnections_->setToolTip(Texts::openConnectionsHelp(c.kind));
        connect(openConnections_, &PartPicker::selectionChanged, this,
                [this](const QVariant& v) { state_.draft().setMaxConnections(v.toLongLong()); });
        std::vector<QVariant> idles;
        // The choices are counts of seconds, as refresh() selects them from idleTimeoutSeconds;
        // idleLabel() turns them into words.
        for (std::int64_t s : Texts::idleChoices()) idles.emplace_back(qlonglong(s));
        idle_ = new PartPicker(QStringLiteral("Close Idle After"), std::nullopt, {idles},
                               [](const QVariant& v) { return Texts::idleLabel(v.toLongLong()); });
        idle_->setObjectName(QStringLiteral("idlePicker"));
        sheetFormPicker(idle_, QStringLiteral("Close Idle After"));
        idle_->setToolTip(
            QStringLiteral("Open connections are reused while you work and closed after this much idle time."));
        connect(idle_, &PartPicker::selectionChanged, this,
                [this](const QVariant& v) { state_.draft().setIdleTimeout(v.toLongLong()); });
        rows.push_back(PartForm::row(QStringLiteral("Open Connections"), openConnections_));
        rows.push_back(PartForm::row(QStringLiteral("Close Idle After"), idle_));
        // The ID is shown for a saved connection only, as selectable text and without a member
        // pointer, since refresh() never changes it.
        if (state_.isEdit()) {
            auto* id = new QLabel(sheetFormText(c.id));
            id->setTextFormat(Qt::PlainText);
            id->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rows.push_back(PartForm::row(QStringLiteral("ID"), id));
        }
    }
    addSection({}, rows);
}

// Copies the state into the widgets and can be repeated at any time. The null checks cover the
// paste, server, file and pool widgets, which a given form may lack.
void ConnectionSheetForm::refresh() {
    const DBConnection& c = state_.draft().connection();
    const bool own = state_.ownBox();
    // During typing both texts are equal and nothing happens. Replacing the text unconditionally
    // would reset the cursor and the undo history at each refresh.
    if (paste_ && paste_->toPlainText() != state_.pasted()) {
        // The sheet took the password out; setting the text also drops the
        // undo steps that still hold it.
        paste_->setPlainText(state_.pasted());
        // setPlainText() leaves the cursor at the start, so it is moved behind the text for
        // further typing.
        paste_->moveCursor(QTextCursor::End);
    }
    if (pasteNote_) {
        // A note that is not an error keeps the warning tone; without a note the label is hidden
        // and emptied.
        pasteNote_->setVisible(state_.note().has_value());
        pasteNote_->setText(state_.note().value_or(QString()));
        sheetFormSetTone(pasteNote_, state_.noteIsError() ? PartTone::Error : PartTone::Warning);
    }
    if (kind_) {
        kind_->setSelection(sheetFormText(c.kind.text()));
        kind_->setEnabled(!state_.kindLocked());
    }
    sheetFormShow(name_, sheetFormText(c.name));
    sheetFormShow(host_, sheetFormText(c.host));
    // The port comes from the draft and not from the connection, so the field shows the draft's
    // text even when it is no valid port.
    sheetFormShow(port_, state_.draft().port());
    if (port_) {
        port_->setInvalid(state_.portOutOfRange());
        port_->setToolTip(state_.portOutOfRange() ? QString::fromLatin1(Texts::kPortProblem) : QString());
    }
    sheetFormShow(database_, sheetFormText(c.database));
    sheetFormShow(user_, sheetFormText(c.user));
    sheetFormShow(password_, state_.draft().password());
    if (transport_) transport_->setSelection(sheetFormText(c.sslmode));
    // Shows the same value as the database field above; at most one of the two exists, so the
    // other call does nothing.
    sheetFormShow(file_, sheetFormText(c.database));
    if (file_) {
        const auto problem = state_.fileProblem();
        file_->setInvalid(problem.has_value());
        file_->setToolTip(problem.value_or(QString()));
    }
    if (fileNote_) {
        // A file picked or typed that is no database; the paste section,
        // when there is one, shows the picker's own note instead.
        std::optional<QString> why = state_.fileProblem();
        // The file's own problem wins. Without one, an error note from the state is used, but only
        // if no paste section shows it already: with paste_ present and no file problem, this
        // label stays hidden.
        if (!why && !paste_ && state_.noteIsError()) why = state_.note();
        fileNote_->setVisible(why.has_value());
        fileNote_->setText(why.value_or(QString()));
    }
    if (fileText_) {
        // Cuts the middle of a path wider than 300 pixels, which keeps its beginning and the file
        // name readable; the tooltip has the whole path.
        fileText_->setText(fontMetrics().elidedText(sheetFormText(c.database), Qt::ElideMiddle, 300));
        fileText_->setToolTip(sheetFormText(c.database));
    }
    environment_->setSelection(static_cast<int>(c.environment));
    access_->setSelection(static_cast<int>(c.access));
    // Access can be changed only in the user's own box; elsewhere the picker still shows the
    // value, and its tooltip gives the reason for the lock.
    access_->setEnabled(own);
    access_->setToolTip(own ? QStringLiteral("What every run on this connection does.")
                            : QString::fromLatin1(Texts::kRemoteLocked));
    remoteWrites_->setChecked(c.remoteWrites);
    // Writes from other devices have no use on a read-only connection, so the switch is locked
    // there even in the user's own box. It still shows the stored value, so a setting of on stays
    // visible while locked.
    remoteWrites_->setEnabled(own && c.access != DBAccess::ReadOnly);
    agents_->setChecked(c.allowsAgentQueries());
    agents_->setEnabled(own);
    agents_->setToolTip(own ? QString::fromLatin1(Texts::kAgentsCaption) : QString::fromLatin1(Texts::kRemoteLocked));
    production_->setVisible(c.environment == DBEnvironment::Production);
    runsFooter_->setText(Texts::runsFooter(c.access, c.kind));
    // Direct access is the one choice whose footer is shown in the error tone.
    sheetFormSetTone(runsFooter_, c.access == DBAccess::Direct ? PartTone::Error : PartTone::Muted);
    // These two exist only while the pool section is unfolded.
    if (openConnections_) openConnections_->setSelection(qlonglong(c.maxConnections));
    if (idle_) idle_->setSelection(qlonglong(c.idleTimeoutSeconds));
}

}  // namespace tolvan::ui
