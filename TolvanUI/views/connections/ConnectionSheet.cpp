/*
 * Shows a ConnectionSheetState as a sheet for adding or editing a connection. Buttons, keys and
 * file pickers call the state, and its changed signal runs showState, which updates the buttons,
 * the result line and the removal alert. If the form's shape has changed the form is rebuilt,
 * otherwise refreshed. Rebuilding and fitting the height are put off until the event that asked
 * for them is over. The sheet is accepted when the state asks for it.
 */
#include "TolvanUI/views/connections/ConnectionSheet.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"
#include "TolvanUI/views/connections/ConnectionSheetForm.h"
#include "TolvanUI/views/connections/SheetHeight.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"

namespace tolvan::ui {
namespace {

constexpr int kConnectionSheetWidth = 520;
constexpr int kConnectionSheetMaxHeight = 760;

}  // namespace

ConnectionSheet::ConnectionSheet(const ConnectionAreas& areas, SystemActions* actions,
                                 ConnectionSheetState::Inputs inputs, QWidget* parent)
    : PartSheet(QString(), parent), actions_(actions) {
    setObjectName(QStringLiteral("connectionSheet"));
    setFixedWidth(kConnectionSheetWidth);
    state_ = new ConnectionSheetState(areas.projects, areas.schemas, areas.schemas.clock(), std::move(inputs), this);
    // Runs before the changed signal is connected below; whatever it sets is first shown by the
    // rebuild that ends this constructor.
    state_->appear();

    // Only an edit has something to remove, so showState tests remove_ before using it.
    if (state_->isEdit()) {
        remove_ = new PartButton(QStringLiteral("Remove…"), PartButton::Look::Neutral);
        remove_->setObjectName(QStringLiteral("removeConnection"));
        connect(remove_, &QAbstractButton::clicked, state_, [this] { state_->setRemoving(true); });
        addStatusWidget(remove_);
    }
    test_ = new PartButton(QStringLiteral("Test"), PartButton::Look::Neutral);
    test_->setObjectName(QStringLiteral("testConnection"));
    test_->setToolTip(QStringLiteral("Connects with what the sheet has, nothing saved."));
    connect(test_, &QAbstractButton::clicked, state_, [this] {
        if (!state_->testing() && state_->canSave()) auto testing = state_->runTest();
    });
    addStatusWidget(test_);
    result_ = statusLabel();
    result_->setTextFormat(Qt::RichText);
    PartTone::setTone(result_, PartTone::Text);
    // A label normally asks for the width of its text. With this minimum and the hint ignored, a
    // long message cannot widen the sheet or push the buttons aside.
    result_->setMinimumWidth(1);
    // The line takes the room between Test and the buttons, and is shortened
    // to it again whenever that room changes.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHorizontalStretch(255);
    result_->setSizePolicy(policy);
    result_->installEventFilter(this);

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    save_ = addButton(state_->isEdit() ? QStringLiteral("Save") : QStringLiteral("Add"), true);
    save_->setObjectName(QStringLiteral("saveConnection"));
    // Cancel only closes: a save or test already sent completes on the box.
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(save_, &QAbstractButton::clicked, this, &ConnectionSheet::runSave);

    connect(state_, &ConnectionSheetState::changed, this, &ConnectionSheet::showState);
    connect(state_, &ConnectionSheetState::closeRequested, this, &QDialog::accept);
    rebuild();
}

ConnectionSheet::~ConnectionSheet() = default;

ConnectionSheet::Shape ConnectionSheet::shape() const {
    // The values that call for a new form when one of them differs; other changes are handled by
    // the form's refresh.
    return Shape{state_->draft().connection().kind.text(), state_->more(), state_->ownBox()};
}

void ConnectionSheet::rebuild() {
    // Recorded first, because showState below compares against it and would otherwise ask for yet
    // another rebuild.
    shape_ = shape();
    // The old form leaves the layout now, so the sheet fits the new one.
    if (form_) form_->hide();
    form_ = new ConnectionSheetForm(*state_, this);
    connect(form_, &ConnectionSheetForm::chooseFileAsked, this, &ConnectionSheet::chooseFile);
    connect(form_, &ConnectionSheetForm::readEnvAsked, this, &ConnectionSheet::readProjectEnv);
    // Read before setContent swaps the forms. If a widget in the sheet had the focus, it goes to
    // the new form's kind switcher, where there is one.
    QWidget* focused = focusWidget();
    const bool hadFocus = focused && isAncestorOf(focused);
    setContent(form_);
    // Texts that wrap to more or fewer lines, rows shown or hidden: the sheet
    // follows the form's height once its layout has settled.
    form_->page()->installEventFilter(this);
    showState();
    // Comes after showState, so the height is measured with the refreshed texts.
    fitHeight();
    if (hadFocus && form_->kindSwitcher()) form_->kindSwitcher()->setFocus();
}

void ConnectionSheet::fitHeight() {
    SheetHeight::fit(*this, *form_, kConnectionSheetMaxHeight);
    // The sheet grows with its form but never shrinks while open: a shorter
    // kind or access text would move Test and the buttons under the pointer
    // that just switched it.
    // A floor rather than a resize, so the next fit cannot shrink it back.
    if (height() > steadyHeight_) {
        // After a fit to 480 the floor is 480: a form that needs 400 leaves the sheet at 480, and
        // one that needs 600 raises both to 600.
        steadyHeight_ = height();
        setMinimumHeight(steadyHeight_);
    }
}

// Called from eventFilter while the page's layout request is still being delivered, so the fit
// itself has to wait.
void ConnectionSheet::queueFit() { fitOnce_.request(); }

void ConnectionSheet::showState() {
    setTitle(state_->title());
    // A running test blocks only Test, a running save blocks Save and Remove; Test and Save also
    // need a draft that canSave accepts.
    test_->setEnabled(!state_->testing() && state_->canSave());
    save_->setEnabled(!state_->saving() && state_->canSave());
    if (remove_) remove_->setEnabled(!state_->saving());
    showResult();
    if (shape() != shape_) {
        // The switch or picker that asked is still on the stack: the form is
        // built anew once its event has ended.
        rebuildOnce_.request();
    } else {
        form_->refresh();
    }
    presentRemoval();
}

void ConnectionSheet::showResult() {
    const ConnectionSheetTexts::ResultLine line = state_->resultLine();
    PartTone::Role role = PartTone::Text;
    if (line.tone == ConnectionSheetTexts::ResultLine::Tone::Success) role = PartTone::Success;
    if (line.tone == ConnectionSheetTexts::ResultLine::Tone::Error) role = PartTone::Error;
    const QFontMetrics metrics(result_->font());
    // Before the label has a width 200 is assumed, and never less than 40. The lead is served
    // first: with room for 200 and a lead of 70 the rest gets 130, and a lead that fills the room
    // leaves the rest nothing.
    const int room = std::max(40, result_->width() > 0 ? result_->width() : 200);
    const QString lead = metrics.elidedText(line.lead, Qt::ElideRight, room);
    const QString rest =
        metrics.elidedText(line.rest, Qt::ElideRight, std::max(0, room - metrics.horizontalAdvance(lead)));
    // The label is rich text for the sake of the coloured lead, so both parts are escaped or their
    // characters could act as markup. They are elided before that: cutting escaped text could
    // split an entity such as &amp; in two.
    QString html;
    if (!lead.isEmpty())
        html += QStringLiteral("<span style=\"color:%1\">%2</span>")
                    .arg(PartTone::color(role, this).name(), lead.toHtmlEscaped());
    html += rest.toHtmlEscaped();
    result_->setText(html);
    result_->setToolTip(line.help.toHtmlEscaped());
}

void ConnectionSheet::presentRemoval() {
    if (!state_->removing()) {
        // Also reached from the alert's own finished handler by way of setRemoving(false). The
        // alert is hidden by then, so the visibility check keeps it from being closed twice.
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // showState runs on every change of the state, so an alert already open is kept rather than
    // doubled.
    if (alert_) return;
    const auto& editing = state_->inputs().editing;
    const QString name = editing ? QString::fromStdString(editing->name) : QStringLiteral("the connection");
    const QString title = QStringLiteral("Remove ") + name + QStringLiteral("?");
    const auto made = ConnectionRemovalAlert::make(this, title, editing ? state_->removalNote() : QString());
    alert_ = made.alert;
    QPushButton* remove = made.remove;
    QPointer<ConnectionSheetState> state(state_);
    QPointer<QMessageBox> alert(alert_);
    connect(alert_, &QDialog::finished, this, [state, alert, remove] {
        if (!state) return;
        // The button belongs to the alert, so the alert is checked first. The choice is read
        // before setRemoving(false), and the removal starts only once the question is withdrawn.
        const bool chosen = alert && alert->clickedButton() == remove;
        state->setRemoving(false);
        if (chosen) auto removing = state->remove();
    });
    alert_->open();
}

void ConnectionSheet::chooseFile() {
    if (!actions_) return;
    PickRequest request;
    request.title = QStringLiteral("Choose a SQLite database file.");
    request.showHidden = true;
    const std::string& database = state_->draft().connection().database;
    // A file named relative to the project is looked for from the project's folder.
    request.startFolder = database.starts_with('/') ? QFileInfo(QString::fromStdString(database)).absolutePath()
                                                    : state_->projectFolder();
    // The lambda object is gone after this statement while the coroutine may still wait, so
    // everything comes in as parameters, which the coroutine keeps, and not as captures. Dropping
    // a QCoro task does not stop it. The sheet may be deleted before the picker answers, hence the
    // QPointer checked after co_await.
    auto picking = [](QPointer<ConnectionSheet> self, SystemActions* actions, PickRequest ask) -> QCoro::Task<> {
        auto asked = actions->pickOpenFile(std::move(ask));
        const std::optional<QString> path = co_await std::move(asked);
        if (self && path) self->state_->chooseFile(*path);
    }(QPointer<ConnectionSheet>(this), actions_, std::move(request));
}

void ConnectionSheet::readProjectEnv() {
    if (!actions_) return;
    PickRequest request;
    request.title = QStringLiteral("Choose a project's .env file (Laravel, Symfony, Django, Docker Compose).");
    request.showHidden = true;
    request.startFolder = state_->projectFolder();
    // Parameters in place of captures for the same reason as in chooseFile; a pick that gives no
    // path changes nothing.
    auto picking = [](QPointer<ConnectionSheet> self, SystemActions* actions, PickRequest ask) -> QCoro::Task<> {
        auto asked = actions->pickOpenFile(std::move(ask));
        const std::optional<QString> path = co_await std::move(asked);
        if (self && path) self->state_->readProjectEnv(*path);
    }(QPointer<ConnectionSheet>(this), actions_, std::move(request));
}

void ConnectionSheet::runSave() {
    // Return gets here without going through the Save button, so its disabled state alone would
    // not hold back a second save.
    if (state_->saving() || !state_->canSave()) return;
    auto saving = state_->save();
}

void ConnectionSheet::keyPressEvent(QKeyEvent* event) {
    // Taken before QDialog, which would press its default button. With a modifier the key goes on
    // to the base class; keypad Enter carries one of its own.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        runSave();
        return;
    }
    PartSheet::keyPressEvent(event);
}

bool ConnectionSheet::eventFilter(QObject* watched, QEvent* event) {
    // The shown text is cut for one width, so it is cut anew from the state's full line.
    if (watched == result_ && event->type() == QEvent::Resize) showResult();
    // The filter is on result_ before the first form exists, hence the null check. After a rebuild
    // only the current form's page counts.
    if (form_ && watched == form_->page() && event->type() == QEvent::LayoutRequest) queueFit();
    return PartSheet::eventFilter(watched, event);
}

void ConnectionSheet::showEvent(QShowEvent* event) {
    PartSheet::showEvent(event);
    // Earlier cuts may have used a width from before the sheet was laid out.
    showResult();
}

}  // namespace tolvan::ui
