/*
 * Builds one shell card's widgets and keeps them in step with its model. What the user types,
 * picks or presses is passed on to ShellCardModel or the compose services. Their signals, and
 * those of the run history, lead back to refresh or one of its narrower parts, which read the
 * state afresh rather than take it from the signal. The model is held through a QPointer and may
 * go before the view, so handlers test it before use. A run that needs consent comes back through
 * confirmingChanged, and the answer to that question makes a second run call with a key.
 */
#include "TolvanUI/views/shellcard/ShellCardView.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeState.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/ShellRuns.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/commands/CommandKeys.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/shellcard/ShellCommandField.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "TolvanUI/views/shellcard/ShellPickerPopup.h"
#include "TolvanUI/views/shellcard/ShellRunHeader.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// An action without a key gives an empty text, which becomes nullopt here, so that the button is
// told there is no key instead of being handed a blank one.
std::optional<QString> shellCardViewKey(std::string_view commandId) {
    const QString text = KeyText::command(commandId);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The colour is written into the widget's own style sheet as a fixed value, pure red as "color:
// #ff0000;", so it does not follow a later change of look by itself; applyLook has to write it
// again.
void shellCardViewInk(QWidget* widget, PaletteRole role, bool dark) {
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::color(role, dark).name()));
}

// InstantPopup opens the menu on a plain press, without a separate arrow or a delay. The button
// starts without a menu; refreshMenus supplies it.
QToolButton* shellCardViewMenuButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

// The order matters at the end: applyLook and refresh touch nearly every child, so both come after
// all the widgets, actions and connections exist. The context is copied into the view, while the
// model stays owned elsewhere and is watched through shell_.
ShellCardView::ShellCardView(const CardContext& context, WorkspaceCard& card, ShellCardModel& shell,
                             SystemActions* system, std::function<bool(const QWidget*)> panelOpen, QWidget* parent)
    : QWidget(parent),
      context_(context),
      shell_(&shell),
      cardId_(card.id()),
      system_(system),
      panelOpen_(std::move(panelOpen)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* commandRow = new QWidget(this);
    commandRow->setMinimumHeight(36);
    auto* row = new QHBoxLayout(commandRow);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(8);
    folder_ = shellCardViewMenuButton(commandRow);
    service_ = shellCardViewMenuButton(commandRow);
    picker_ = new QToolButton(commandRow);
    picker_->setAutoRaise(true);
    picker_->setText(QStringLiteral("$ \u25be"));
    picker_->setToolTip(QStringLiteral("Recent commands and the project's scripts (Down in an empty field, ") +
                        QStringLiteral("Ctrl+Space)."));
    field_ = new ShellCommandField(commandRow);
    const EditorFontChoices font = EditorFontChoices::current(context.prefs);
    field_->setFont(EditorFont::font(EditorFontChoices::normalised(font.family, font.size)));
    timeout_ = shellCardViewMenuButton(commandRow);
    spinner_ = new MiniSpinner(commandRow);
    // This first button is a placeholder: it carries no "help" property, so the first
    // refreshRunButton finds a difference and puts a new button in its place.
    run_ = new BarButton(QStringLiteral("Run"), shellCardViewKey("shell.run"), true, std::nullopt, commandRow);
    stop_ = new BarButton(QStringLiteral("Stop"), shellCardViewKey("shell.cancel"), false,
                          QString::fromUtf8(ShellCardTexts::kStopTip), commandRow);
    row->addWidget(folder_, 0, Qt::AlignTop);
    row->addWidget(service_, 0, Qt::AlignTop);
    row->addWidget(picker_, 0, Qt::AlignTop);
    row->addWidget(field_, 1);
    row->addWidget(timeout_, 0, Qt::AlignTop);
    row->addWidget(spinner_, 0, Qt::AlignTop);
    row->addWidget(run_, 0, Qt::AlignTop);
    row->addWidget(stop_, 0, Qt::AlignTop);
    column->addWidget(commandRow);
    hairline_ = new QWidget(this);
    hairline_->setFixedHeight(1);
    // A plain QWidget paints its Window colour only with this set; applyLook puts the line colour
    // into that role, and without the fill the rule would not show.
    hairline_->setAutoFillBackground(true);
    column->addWidget(hairline_);

    header_ = new ShellRunHeader(shell, system, this);
    column->addWidget(header_);
    whatRuns_ = new QLabel(this);
    // The line holds the user's command, so it is shown as plain text; left to guess, QLabel could
    // take a command containing tags for rich text and swallow part of it.
    whatRuns_->setTextFormat(Qt::PlainText);
    whatRuns_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    whatRuns_->setContentsMargins(12, 2, 12, 6);
    whatRuns_->setToolTip(
        QStringLiteral("What runs on the box: docker compose exec in the compose folder, with the "
                       "command as one argument of sh -lc in the container."));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(8.5);
    whatRuns_->setFont(mono);
    column->addWidget(whatRuns_);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setTextFormat(Qt::PlainText);
    error_->setContentsMargins(12, 8, 12, 8);
    error_->setMaximumHeight(120);
    column->addWidget(error_);
    downBar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(downBar_);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(8);
    downText_ = new QLabel(downBar_);
    downText_->setWordWrap(true);
    bar->addWidget(downText_, 1);
    column->addWidget(downBar_);
    output_ = new ShellOutputArea(shell, context.shells, this);
    // The stretch of 1 gives the output whatever height the rows above leave over, as none of them
    // has a stretch of its own.
    column->addWidget(output_, 1);
    // Output lines in the editor font, a point smaller, as code reads
    // elsewhere in the window; a new editor font shows at once.
    const auto applyLineFont = [this] {
        // Reads context_, the view's own copy, and not the constructor's parameter, because the
        // lambda runs again on later preference changes, long after the constructor has returned.
        const EditorFontChoices chosen = EditorFontChoices::current(context_.prefs);
        const QFont lines = EditorFont::font(EditorFontChoices::normalised(chosen.family, chosen.size).adjusted(-1));
        output_->outputView().setLineFont(lines);
        output_->comparisonView().setLineFont(lines);
    };
    applyLineFont();
    connect(&context_.prefs, &Prefs::changed, this, [applyLineFont](const QString& key) {
        if (key == QLatin1String(EditorFontChoices::kFamilyKey) || key == QLatin1String(EditorFontChoices::kSizeKey))
            applyLineFont();
    });

    connect(field_, &ShellCommandField::typed, this, [this](const QString& text) {
        if (shell_) shell_->typeCommand(text.toStdString());
    });
    connect(field_, &ShellCommandField::submitted, this, &ShellCardView::runPressed);
    connect(field_, &ShellCommandField::pickerWanted, this, &ShellCardView::openPicker);
    connect(picker_, &QToolButton::clicked, this, &ShellCardView::openPicker);
    connect(run_, &QAbstractButton::clicked, this, &ShellCardView::runPressed);
    connect(stop_, &QAbstractButton::clicked, this, [this] {
        if (shell_) shell_->teardown();
    });

    // The keys stay with the window and only the active card holds them (two
    // cards holding one key would leave it ambiguous, and Qt then fires
    // neither); the run key also rests while the palette or find in files
    // is open.
    runKey_ = new QAction(this);
    runKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(runKey_);
    connect(runKey_, &QAction::triggered, this, [this] {
        // The shortcut is already taken from inactive cards by refreshRunButton; the test here
        // covers a card that stopped being active in between. panelOpen_ may be an empty function,
        // which counts as no panel open, so it is tested before it is called.
        if (isActive() && !(panelOpen_ && panelOpen_(this))) runPressed();
    });
    stopKey_ = new QAction(this);
    stopKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(stopKey_);
    connect(stopKey_, &QAction::triggered, this, [this] {
        if (shell_ && isActive()) shell_->teardown();
    });

    ShellCardModel* m = &shell;
    // Each of these can change several parts of the card at once (a new target alters the folder
    // label, the tool tips and the docker line), so they share the full refresh.
    for (auto signal :
         {&ShellCardModel::commandChanged, &ShellCardModel::targetChanged, &ShellCardModel::timeoutChanged,
          &ShellCardModel::errorChanged, &ShellCardModel::startingChanged})
        connect(m, signal, this, &ShellCardView::refresh);
    ShellRunHistory* history = &shell.history();
    for (auto signal : {&ShellRunHistory::runsChanged, &ShellRunHistory::diffingChanged})
        connect(history, signal, this, &ShellCardView::refresh);
    // Kept apart from the full refresh because that one deletes and rebuilds the menus, which
    // running output has no need of.
    connect(history, &ShellRunHistory::liveChanged, this, &ShellCardView::refreshLive);
    connect(m, &ShellCardModel::confirmingChanged, this, &ShellCardView::askToConfirm);
    connect(&context.compose, &ComposeServices::statusesChanged, this, &ShellCardView::refresh);
    // A compose action starting or ending changes nothing here but whether Start can be pressed,
    // and refreshError sets that.
    connect(&context.compose, &ComposeServices::busyChanged, this, &ShellCardView::refreshError);
    // This is what moves the shortcuts from card to card: each card hears of the new active id and
    // then takes the keys or lets them go.
    connect(&context.cards.workspace(), &OpenCards::activeIdChanged, this, &ShellCardView::refreshRunButton);
    // A card restored with its workspace is often built before the project's
    // roots and worktrees have loaded; its folder chip and tool tips name the
    // place only once they have.
    connect(&context.scope, &ProjectScope::scopeChanged, this, &ShellCardView::refresh);
    connect(&context.git.git, &GitReads::worktreesChanged, this, &ShellCardView::refresh);
    applyLook();
    // At this point the compose status may not be known yet; the service menu is then offered only
    // if the card already has a service, and statusesChanged brings a later refresh.
    refresh();
    // The root's compose stack decides whether a service menu is offered.
    if (!context.compose.status(shell.rootID())) auto loading = context.compose.loadComposeStatus(shell.rootID());
}

ShellCardView::~ShellCardView() = default;

std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> ShellCardView::contentFactory(
    SystemActions& system, std::function<bool(const QWidget*)> panelOpen) {
    // The factory keeps a reference to the system actions, so they must outlive it and every card
    // it builds; panelOpen is copied into the factory and again into each view.
    return [&system, panelOpen](const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* shell = dynamic_cast<ShellCardModel*>(&card.model());
        // A card whose model is of another kind gets no view, and the caller has to cope with
        // null.
        if (!shell) return nullptr;
        return new ShellCardView(context, card, *shell, &system, panelOpen, parent);
    };
}

bool ShellCardView::isActive() const {
    // The active id is optional: with no active card this is false for every card, and none of
    // them holds the keys.
    const auto& active = context_.cards.workspace().activeId();
    return active && *active == cardId_;
}

// isVisibleTo asks whether the button would show if the card did, so the answer also holds while
// the card itself is hidden or not yet on screen.
bool ShellCardView::stopShown() const { return stop_->isVisibleTo(this); }
QString ShellCardView::whatRunsText() const { return whatRuns_->isVisibleTo(this) ? whatRuns_->text() : QString(); }
// refreshError shows at most one of the two places, the error line or the stopped-service bar, so
// the order of the tests does not hide a second message. With neither shown the result is empty,
// even though the labels may still hold an old text.
QString ShellCardView::errorText() const {
    if (error_->isVisibleTo(this)) return error_->text();
    return downBar_->isVisibleTo(this) ? downText_->text() : QString();
}

void ShellCardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shell_) return;
    // Both requests are one-shot: cleared before they take effect.
    if (shell_->wantsFocus()) {
        shell_->setWantsFocus(false);
        // The focus is set on the next turn of the event loop, once the show event has been dealt
        // with. The field is the timer's context and is guarded as well, so a card closed at once
        // leaves nothing to call.
        QTimer::singleShot(0, field_, [field = QPointer<ShellCommandField>(field_)] {
            if (field) field->setFocus();
        });
    }
    if (shell_->wantsPicker()) {
        shell_->setWantsPicker(false);
        // Half a second passes before the list opens. Since the view is the timer's context, the
        // call lapses if the card is destroyed meanwhile, and openPicker looks again at whether
        // the model is there and idle.
        QTimer::singleShot(500, this, &ShellCardView::openPicker);
    }
}

void ShellCardView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyLook changes only the children's colours and not the card's own palette, so it does not
    // set off this event again for the card.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void ShellCardView::applyLook() {
    // Read from the card: it hears of a new look before its children take it.
    const bool dark = Palette::isDark(this);
    // These widgets carry fixed colours in their style sheets, so each change of look must write
    // them anew. A new muted text belongs in this list, or it keeps the colour of the old look.
    for (QWidget* quiet : std::initializer_list<QWidget*>{folder_, service_, timeout_, whatRuns_, downText_})
        shellCardViewInk(quiet, PaletteRole::Muted, dark);
    shellCardViewInk(error_, PaletteRole::Red, dark);
    QPalette line = hairline_->palette();
    line.setColor(QPalette::Window, Palette::color(PaletteRole::Line, dark));
    hairline_->setPalette(line);
    // The icon is drawn in a given colour and cannot be tinted later, so it is made again for each
    // look.
    folder_->setIcon(IconSet::icon(QStringLiteral("folder"), Palette::color(PaletteRole::Muted, dark), 12));
}

// Brings the whole card in line with the model and may be called at any time, also when nothing
// changed. It tests shell_ on behalf of refreshMenus, which has no test of its own.
void ShellCardView::refresh() {
    if (!shell_) return;
    field_->showText(QString::fromStdString(shell_->command()));
    // While a run is busy the command and its picker are locked, as are the folder and service
    // menus in refreshMenus; the time limit menu stays open to change.
    field_->setEnabled(!shell_->busy());
    picker_->setEnabled(!shell_->busy());
    refreshMenus();
    refreshRunButton();
    header_->setVisible(shell_->history().shown() != nullptr);
    header_->refresh();
    // With no line to show, the label is hidden but keeps its last text, which is why whatRunsText
    // looks at the visibility first.
    const auto line = context_.shells.whatRuns(*shell_);
    whatRuns_->setVisible(line.has_value());
    if (line) whatRuns_->setText(*line);
    refreshError();
    output_->refresh();
}

// The light path for a run in progress: only the header and the output are brought up to date, and
// menus, buttons and the command field are left alone.
void ShellCardView::refreshLive() {
    if (!shell_) return;
    header_->refresh();
    output_->refreshLive();
}

// Sets everything that depends on whether a run is busy, allowed or possible, and hands out the
// shortcuts. With an empty history the button reads "Run"; after one run it reads "Run Again".
void ShellCardView::refreshRunButton() {
    if (!shell_) return;
    const bool busy = shell_->busy();
    spinner_->setVisible(busy);
    stop_->setVisible(busy);
    const QString title = shell_->history().runs().empty() ? QStringLiteral("Run") : QStringLiteral("Run Again");
    const bool allowed = context_.shells.shellAllowed(shell_->rootID());
    const QString help = allowed ? QStringLiteral("Runs on the box in ") +
                                       context_.shells.shellTargetLabel(shell_->rootID(), shell_->dir()) +
                                       QStringLiteral(", through your login shell.")
                                 : QString::fromUtf8(ComposeServices::kShellOffText);
    // The help text is compared through a property set below, as the tool tip itself is in the
    // button's hands. Without this test every refresh, so also one caused by typing, would make a
    // new button.
    if (run_->title() != title || run_->toolTip().isEmpty() != help.isEmpty() || run_->property("help") != help) {
        // A bar button's words are fixed: a new title is a new button.
        auto* fresh = new BarButton(title, shellCardViewKey("shell.run"), true, help, run_->parentWidget());
        fresh->setProperty("help", help);
        connect(fresh, &QAbstractButton::clicked, this, &ShellCardView::runPressed);
        // replaceWidget gives back the layout item of the old button, which the caller must
        // delete. The button itself goes through deleteLater, because this can run inside its own
        // clicked signal. A reference taken from runButton() is therefore good only until the next
        // refresh.
        delete run_->parentWidget()->layout()->replaceWidget(run_, fresh);
        run_->deleteLater();
        run_ = fresh;
    }
    run_->setVisible(!busy);
    // A command that trims down to nothing, such as one of only spaces, leaves Run disabled.
    run_->setEnabled(allowed && !ShellCardTexts::trimmed(shell_->command()).empty());
    const bool active = isActive();
    // An empty list takes the key off the action. An inactive card must let go of its keys here,
    // or two cards in the window would hold the same one.
    runKey_->setShortcuts(active ? commandKeySequences("shell.run") : QList<QKeySequence>());
    stopKey_->setShortcuts(active ? commandKeySequences("shell.cancel") : QList<QKeySequence>());
}

// Rebuilds the three menus from the current state instead of updating them. It uses shell_ without
// a test, so the caller must have made sure of the model, as refresh does.
void ShellCardView::refreshMenus() {
    ShellRuns& cards = context_.shells;
    const bool busy = shell_->busy();
    folder_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    folder_->setText(cards.shellTargetLabel(shell_->rootID(), shell_->dir()));
    folder_->setToolTip(QStringLiteral("Runs in ") + cards.shellTargetPath(shell_->rootID(), shell_->dir()) +
                        QLatin1Char('.'));
    folder_->setEnabled(!busy);
    // setMenu does not take ownership, and each new menu is a child of its button, so the old one
    // is deleted by hand further down; otherwise one more would pile up with every refresh.
    auto* folders = new QMenu(folder_);
    for (const ShellTarget& target : cards.shellTargets()) {
        QAction* action = folders->addAction(target.label);
        action->setCheckable(true);
        action->setChecked(target.id == shell_->rootID());
        // The id is copied into the handler, since the target it comes from is gone by the time an
        // entry is chosen.
        connect(action, &QAction::triggered, this, [this, id = target.id] {
            if (shell_) shell_->chooseRoot(id);
        });
    }
    delete folder_->menu();
    folder_->setMenu(folders);

    const ComposeStatus* status = context_.compose.status(shell_->rootID());
    // A chosen service keeps the menu in view even when the status is missing or lists no compose
    // files, so that the user can still go back to running on the box.
    const bool offered = (status && !status->files.empty()) || shell_->service();
    service_->setVisible(offered);
    service_->setEnabled(!busy);
    service_->setText(cards.serviceLabel(*shell_));
    service_->setToolTip(shell_->service() ? QStringLiteral("Runs inside the compose service ") +
                                                 QString::fromStdString(*shell_->service()) +
                                                 QStringLiteral(" with docker compose exec.")
                                           : QStringLiteral("Runs on the box itself, not in a container."));
    auto* services = new QMenu(service_);
    // The first entry stands for no service at all: it is ticked while none is chosen, and
    // choosing it clears the service.
    QAction* here = services->addAction(ShellCardTexts::thisPlace(context_.scope.ownBox()) +
                                        QStringLiteral(" \u00b7 ") + cards.shellRootLabel(shell_->rootID()));
    here->setCheckable(true);
    here->setChecked(!shell_->service());
    connect(here, &QAction::triggered, this, [this] {
        if (shell_) shell_->chooseService(std::nullopt);
    });
    if (status) {
        services->addSection(QStringLiteral("Compose Services"));
        for (const ComposeServiceStatus& s : status->services) {
            QAction* action = services->addAction(QString::fromStdString(s.name) + QStringLiteral(" \u00b7 ") +
                                                  QString::fromStdString(s.label()));
            action->setCheckable(true);
            // Compares an optional with a name: with no service chosen nothing in this section is
            // ticked.
            action->setChecked(shell_->service() == s.name);
            connect(action, &QAction::triggered, this, [this, name = s.name] {
                if (shell_) shell_->chooseService(name);
            });
        }
        // A problem with the stack is added as a disabled entry, there to be read and not chosen.
        if (status->problem) services->addAction(QString::fromStdString(*status->problem))->setEnabled(false);
    }
    delete service_->menu();
    service_->setMenu(services);

    timeout_->setToolTip(ShellCardTexts::timeoutTip(shell_->timeout()));
    // The limit in force, as the menu's rows name it.
    QString limit = QString::number(shell_->timeout().value_or(0)) + QStringLiteral(" s");
    // The text set above is the fallback for a limit that is not among the choices: 45 seconds
    // without a matching row reads "45 s". Where a row matches, its label takes over, so the
    // button and the ticked row agree.
    for (const auto& choice : ShellCardTexts::timeoutChoices())
        if (choice.seconds == shell_->timeout()) limit = QString::fromUtf8(choice.label);
    timeout_->setText(limit);
    auto* limits = new QMenu(timeout_);
    for (const auto& choice : ShellCardTexts::timeoutChoices()) {
        QAction* action = limits->addAction(QString::fromUtf8(choice.label));
        action->setCheckable(true);
        action->setChecked(choice.seconds == shell_->timeout());
        connect(action, &QAction::triggered, this, [this, seconds = choice.seconds] {
            if (shell_) shell_->setTimeout(seconds);
        });
    }
    delete timeout_->menu();
    timeout_->setMenu(limits);
}

void ShellCardView::refreshError() {
    if (!shell_) return;
    // The bar needs both a stopped service and a service chosen; in any other case an error goes
    // to the plain error line.
    const bool down = shell_->serviceDown() && shell_->service();
    downBar_->setVisible(down);
    error_->setVisible(!down && shell_->error());
    if (!down) {
        if (shell_->error()) error_->setText(QString::fromStdString(shell_->error()->sentence()));
        return;
    }
    const APIError& error = *shell_->error();
    downText_->setText(QString::fromStdString(error.sentence()));
    const std::string service = *shell_->service();
    // Starting a service cannot help where docker itself is stopped or absent, so Start is hidden
    // for these two messages. They are matched word for word, so a change of their wording where
    // they are made has to be repeated here.
    const bool noDocker =
        error.message == "docker is not running" || error.message == "docker is not installed on this box";
    // Busy is asked for this root and service together, so an action on another service does not
    // disable Start.
    const bool busy = context_.compose.isBusy(shell_->rootID(), service);
    if (!start_) {
        start_ = new BarButton(
            QStringLiteral("Start ") + QString::fromStdString(service), std::nullopt, true,
            QStringLiteral("Runs docker compose up -d ") + QString::fromStdString(service) + QLatin1Char('.'),
            downBar_);
        downBar_->layout()->addWidget(start_);
        connect(start_, &QAbstractButton::clicked, this, &ShellCardView::startService);
    }
    start_->setVisible(!noDocker);
    start_->setEnabled(!busy && context_.shells.shellAllowed(shell_->rootID()));
}

// Starts the card's compose service and clears the error once the service is seen to be up. The
// work goes on after this function returns and does not touch the view, which may be closed in the
// meantime.
void ShellCardView::startService() {
    if (!shell_ || !shell_->service()) return;
    QPointer<ShellCardModel> shell = shell_;
    const WeakAreas window(context_);
    // Everything the coroutine needs is passed as a parameter, because parameters are copied into
    // its frame. Captures would live in the lambda object, which is gone at the end of this
    // statement, while the coroutine is still waiting.
    auto starting = [](WeakAreas<CardContext> window, QPointer<ShellCardModel> shell, std::string root,
                       std::string service) -> QCoro::Task<> {
        co_await window->compose.runAction(root, service, ComposeVerb::Start);
        // The window or the card may have closed during the wait, so both are tested again before
        // use. If the service is not up afterwards, the error stays and so does the bar.
        if (!window || !shell) co_return;
        if (const ComposeStatus* status = window->compose.status(root))
            if (const ComposeServiceStatus* s = status->service(service); s && isUp(s->state))
                shell->setError(std::nullopt);
    }(window, shell, shell_->rootID(), *shell_->service());
}

// The shared end of the button, the run key and the field's submit. It passes no key; if the model
// wants consent first, askToConfirm takes over.
void ShellCardView::runPressed() {
    if (!shell_) return;
    auto running = shell_->run();
}

void ShellCardView::askToConfirm() {
    // confirmingChanged also arrives when the flag is cleared, which needs no question. asking_
    // keeps a second box from opening while one is still up.
    if (!shell_ || !shell_->confirming() || asking_) return;
    asking_ = true;
    ShellRuns& cards = context_.shells;
    const std::string command = ShellCardTexts::trimmed(shell_->command());
    QString text = QStringLiteral("$ ") + QString::fromStdString(command) + QStringLiteral("\n\nIn ") +
                   cards.shellTargetLabel(shell_->rootID(), shell_->dir()) + QStringLiteral(" (") +
                   cards.shellTargetPath(shell_->rootID(), shell_->dir()) + QStringLiteral(").");
    if (shell_->service())
        text += QStringLiteral("\nInside the compose service ") + QString::fromStdString(*shell_->service()) +
                QLatin1Char('.');
    text += QLatin1Char('\n') + shell_->editNote();
    // The key is made of what the question shows, so a command changed
    // meanwhile asks again.
    const std::string key = shell_->confirmationKey();
    // The box is opened without blocking and deletes itself on closing, so the handler below works
    // from copies of the key and a guarded pointer to the model.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(ShellCardTexts::kConfirmTitle), text,
                                QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* run = box->addButton(QStringLiteral("Run"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPointer<ShellCardModel> shell = shell_;
    connect(box, &QMessageBox::finished, this, [this, box, run, shell, key] {
        // Cleared before the model is called, since either call can change the confirming flag and
        // a new question must then be able to open.
        asking_ = false;
        if (!shell) return;
        // Any other end, by Cancel, Escape or closing the box, withdraws the request, so that the
        // model does not go on waiting for an answer.
        if (box->clickedButton() == run) {
            auto running = shell->run(key);
        } else {
            shell->setConfirming(false);
        }
    });
    box->open();
}

// Reached from the picker button, the field and the delayed request in showEvent, so it checks for
// a busy run itself and does not count on the button being disabled.
void ShellCardView::openPicker() {
    if (!shell_ || shell_->busy()) return;
    QPointer<ShellCardModel> shell = shell_;
    QPointer<ShellCommandField> field = field_;
    auto* popup = new ShellPickerPopup(
        context_, shell_->rootID(), shell_->dir(),
        [shell, field](const ShellPickerModel::Choice& choice) {
            if (!shell) return;
            shell->fill(choice.command, choice.root, choice.dir, choice.service);
            QTimer::singleShot(0, field, [field] {
                if (field) field->setFocus();
            });
        },
        this);
    // The list hangs from the button's lower left corner: for a button 24 pixels high the point is
    // (0, 24), turned into screen coordinates.
    popup->popUp(picker_->mapToGlobal(QPoint(0, picker_->height())));
}

}  // namespace tolvan::ui
