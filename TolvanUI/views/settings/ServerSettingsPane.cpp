/*
 * Lays out the server's controls, then keeps them matched to ServerControls and Prefs. A user's
 * toggle goes out to one of those two objects; their change signals come back to refresh, which
 * reads every shown value again instead of tracking what changed. refresh blocks the switches'
 * signals, so showing a value is not taken for a user's toggle. ServerPane supplies the status,
 * the fingerprint and the activity rows, and fillActivity rebuilds both lists from those rows on
 * each pass.
 */
#include "TolvanUI/views/settings/ServerSettingsPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ServerControls.h"
#include "TolvanUI/models/settings/ServerPane.h"
#include "TolvanUI/models/settings/SettingsTabs.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/server/HostPalette.h"

namespace tolvan::ui {
namespace {

QString paneText(const char* text) { return QString::fromUtf8(text); }

// Hands back two things: the box to place in a section and, through `list`, its layout, which
// fillActivity fills later. The box owns the layout, so `list` is valid only as long as the box
// lives.
QWidget* activityList(QVBoxLayout*& list) {
    auto* box = new QWidget;
    list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    return box;
}

}  // namespace

// Builds the sections from top to bottom, connects the signals and then calls refresh for the
// first values. refresh uses controls from all the sections and both list layouts, so it can't run
// before they exist. The server, prefs and system objects are held by reference and must outlive
// the pane.
ServerSettingsPane::ServerSettingsPane(ServerControls& server, Prefs& prefs, SystemActions& system, Actions actions,
                                       QWidget* parent)
    : SettingsForm(parent), server_(server), prefs_(prefs), system_(system) {
    Section* computer = addSection(paneText(ServerPane::kThisComputerSection));
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            HostPalette::label(QStringLiteral("Server"), 13, HostPalette::Tone::Primary, false, QFont::Normal));
        status_ = HostPalette::label({}, 11, HostPalette::Tone::Secondary, true, QFont::Normal);
        status_->setObjectName(QStringLiteral("serverStatus"));
        advice_ = HostPalette::label({}, 11, HostPalette::Tone::Secondary, true, QFont::Normal);
        advice_->setObjectName(QStringLiteral("serverAdvice"));
        texts->addWidget(status_);
        texts->addWidget(advice_);
        // The stretch of 1 gives the texts the spare width and keeps the switch at the right edge.
        layout->addLayout(texts, 1);
        serverSwitch_ = new PartSwitch;
        serverSwitch_->setObjectName(QStringLiteral("serverSwitch"));
        serverSwitch_->setAccessibleName(QStringLiteral("Server"));
        layout->addWidget(serverSwitch_, 0, Qt::AlignRight | Qt::AlignTop);
        computer->addWide(row);
    }
    startOnLaunch_ = new PartSwitch;
    startOnLaunch_->setObjectName(QStringLiteral("startOnLaunch"));
    computer->addRow(QStringLiteral("Start on Launch"), startOnLaunch_);
    computer->setFooter(paneText(ServerPane::kServerFooter));

    Section* remote = addSection(paneText(ServerPane::kRemoteSection));
    remoteAccess_ = new PartSwitch;
    remoteAccess_->setObjectName(QStringLiteral("remoteAccess"));
    remote->addRow(paneText(ServerPane::kRemoteSwitch), remoteAccess_);
    {
        fingerprintRow_ = new QWidget;
        fingerprintRow_->setObjectName(QStringLiteral("fingerprintRow"));
        auto* layout = new QHBoxLayout(fingerprintRow_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        fingerprintLabel_ = HostPalette::label(QStringLiteral("Certificate SHA-256"), 13, HostPalette::Tone::Primary,
                                               false, QFont::Normal);
        layout->addWidget(fingerprintLabel_);
        layout->addStretch(1);
        fingerprintText_ = HostPalette::label({}, 11, HostPalette::Tone::Primary, false, QFont::Normal);
        fingerprintText_->setObjectName(QStringLiteral("fingerprint"));
        // Replaces the font that HostPalette::label set, so the size has to be given here too.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        fingerprintText_->setFont(mono);
        layout->addWidget(fingerprintText_);
        auto* copy = new QPushButton(QStringLiteral("Copy"));
        copy->setObjectName(QStringLiteral("copyFingerprint"));
        copy->setToolTip(QStringLiteral("Copies the whole fingerprint."));
        layout->addWidget(copy);
        remote->addWide(fingerprintRow_);
        // Asks the server again at the click, so the copy is the fingerprint of that moment. With
        // no fingerprint, nothing is copied.
        connect(copy, &QPushButton::clicked, this, [this] {
            // The whole grouped text, never the shortened one on screen.
            if (const auto whole = ServerPane::fingerprint(server_.remoteAccess(), server_.identity()))
                system_.copyText(*whole);
        });
    }
    {
        auto* buttons = new QWidget;
        auto* layout = new QHBoxLayout(buttons);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addStretch(1);
        auto* pair = new QPushButton(QStringLiteral("Pair a Device…"));
        pair->setObjectName(QStringLiteral("pairDevice"));
        auto* devices = new QPushButton(QStringLiteral("Devices…"));
        devices->setObjectName(QStringLiteral("openDevices"));
        layout->addWidget(pair);
        layout->addWidget(devices);
        remote->addWide(buttons);
        // The callback is copied into the lambda because `actions` ends with the constructor.
        // Calling an empty std::function would throw, so a click without a callback does nothing.
        connect(pair, &QPushButton::clicked, this, [run = actions.pairDevice] {
            if (run) run();
        });
        connect(devices, &QPushButton::clicked, this, [run = actions.openDevices] {
            if (run) run();
        });
    }
    remote->setFooter(paneText(ServerPane::kRemoteFooter));

    // activityList sets writes_ while making the box that addWide receives; queries_ is set the
    // same way below.
    addSection(paneText(ServerPane::kWritesSection))->addWide(activityList(writes_));
    Section* queries = addSection(paneText(ServerPane::kQueriesSection));
    queries->addWide(activityList(queries_));
    queries->setFooter(paneText(ServerPane::kQueriesFooter));
    // Has to follow the last section: one added later would end up below the stretch.
    finish();

    connect(serverSwitch_, &QAbstractButton::toggled, this, [this](bool on) { ServerPane::setServerOn(server_, on); });
    connect(startOnLaunch_, &QAbstractButton::toggled, this,
            [this](bool on) { prefs_.setBool(QString::fromLatin1(ServerControls::kStartOnLaunchKey), on); });
    connect(remoteAccess_, &QAbstractButton::toggled, this, [this](bool on) { server_.setRemoteAccess(on); });
    // The loop needs one type for all six pointers, so a signal can join this list only if its
    // signature is the same. Queued delivery runs refresh later from the event loop, not inside
    // the call that emitted the signal; two signals in a row give two refreshes.
    for (auto signal :
         {&ServerControls::stateChanged, &ServerControls::taskChanged, &ServerControls::remoteAccessChanged,
          &ServerControls::identityChanged, &ServerControls::remoteWritesChanged, &ServerControls::agentQueriesChanged})
        connect(&server_, signal, this, &ServerSettingsPane::refresh, Qt::QueuedConnection);
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        // This is the only stored key the pane shows, so changes to others cause no redraw.
        if (key == QLatin1String(ServerControls::kStartOnLaunchKey)) refresh();
    });
    refresh();
}

void ServerSettingsPane::refresh() {
    // The blockers last to the end of the function. Without them setChecked would emit toggled
    // whenever the value differs, and the handlers connected in the constructor would send the
    // shown value back to the server or the preferences.
    const QSignalBlocker a(serverSwitch_), b(startOnLaunch_), c(remoteAccess_);
    // Follows whether the server has a task, not its state, which the status line words
    // separately.
    serverSwitch_->setChecked(server_.hasTask());
    status_->setText(ServerPane::statusText(server_.state(), server_.port(), server_.remoteAccess()));
    const auto advice = ServerPane::advice(server_.state());
    advice_->setText(advice.value_or(QString()));
    // Hidden when there is no advice, so the empty label takes no space in the column.
    advice_->setVisible(advice.has_value());
    startOnLaunch_->setChecked(prefs_.boolValue(QString::fromLatin1(ServerControls::kStartOnLaunchKey), true));
    remoteAccess_->setChecked(server_.remoteAccess());
    const auto fingerprint = ServerPane::fingerprint(server_.remoteAccess(), server_.identity());
    // Without a fingerprint the whole row goes, Copy button included, and its texts are cleared.
    fingerprintRow_->setVisible(fingerprint.has_value());
    fingerprintText_->setText(fingerprint ? SettingsTabs::shortFingerprint(*fingerprint) : QString());
    // The tooltip carries the whole fingerprint behind the shortened label.
    fingerprintText_->setToolTip(fingerprint ? fingerprint->toHtmlEscaped() : QString());
    fillActivity(writes_, ServerPane::writeRows(server_.remoteWrites()));
    fillActivity(queries_, ServerPane::queryRows(server_.agentQueries()));
}

// Replaces the list's whole content with one line per row, in the order given, or with a single
// placeholder when there are none. `list` must already belong to a widget, as activityList
// arranges, since the new widgets get their parent through it.
void ServerSettingsPane::fillActivity(QVBoxLayout* list, const std::vector<ServerPaneRow>& rows) {
    // takeAt gives up the item but leaves its widget a child of the box, so both are deleted.
    // Taking index 0 until it returns null empties the list: three rows take three passes.
    while (QLayoutItem* item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (rows.empty()) {
        QLabel* empty = HostPalette::label(paneText(ServerPane::kEmptyActivity), 12, HostPalette::Tone::Secondary,
                                           false, QFont::Normal);
        empty->setObjectName(QStringLiteral("activityEmpty"));
        list->addWidget(empty);
        empty->show();  // a layout shows a late child only on a later turn
        return;
    }
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    for (const ServerPaneRow& row : rows) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("activityRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        QLabel* time = HostPalette::label(row.time, 11, HostPalette::Tone::Secondary, false, QFont::Normal);
        // A fixed-width font makes times of the same length equally wide, so the texts beside them
        // line up.
        time->setFont(mono);
        QLabel* text = HostPalette::label(row.text, 12, HostPalette::Tone::Primary, false, QFont::Normal);
        // Qt may show a tooltip as rich text; escaping keeps a sign like < from being read as
        // markup.
        text->setToolTip(row.toolTip.toHtmlEscaped());
        layout->addWidget(time, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
        list->addWidget(line);
        // Shown after addWidget has given it a parent; before that, it would open as a window of
        // its own.
        line->show();
    }
}

}  // namespace tolvan::ui
