/*
 * Feeds the Devices window from two sources: device rows are built on demand from the local
 * server's list, while grants are fetched by a task and kept. appeared() starts that fetch and a
 * periodic reread that keeps presence texts current; disappeared() and the destructor cancel both.
 * Rename and remove each keep a copy of the device in question until the action is answered or
 * cancelled, and a signal announces each change of it.
 */
#include "TolvanUI/models/devices/DevicesModel.h"

#include <QPointer>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/DeviceHost.h"
#include "TolvanUI/models/runtime/DisplayText.h"
#include "TolvanUI/models/server/LocalServer.h"

namespace tolvan::ui {

DevicesModel::DevicesModel(LocalServer& server, ClientCalls calls, Clock& clock, QObject* parent)
    : QObject(parent), server_(server), calls_(std::move(calls)), clock_(clock) {
    connect(&server_, &LocalServer::devicesChanged, this, &DevicesModel::rowsChanged);
}

DevicesModel::~DevicesModel() {
    grantsLoad_.cancel();
    presence_.cancel();
}

// One reading of the time serves all rows, so their presence texts are measured from the same
// moment.
std::vector<DeviceRowData> DevicesModel::rows() const {
    std::vector<DeviceRowData> rows;
    const Timestamp now = server_.wallNow();
    for (const PairedDevice& device : server_.devices().devices) rows.push_back(DeviceRowData::of(device, now));
    return rows;
}

// Cancels earlier tasks first, so a second call without disappeared() between does not leave two
// ticks running. The tasks hold a QPointer because they may start or resume after the model is
// gone.
void DevicesModel::appeared() {
    QPointer<DevicesModel> self(this);
    grantsLoad_.cancel();
    grantsLoad_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->loadGrants(token);
    });
    presence_.cancel();
    presence_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->tickPresence(token);
    });
}

void DevicesModel::disappeared() {
    grantsLoad_.cancel();
    presence_.cancel();
}

QCoro::Task<> DevicesModel::loadGrants(CancelToken token) {
    QPointer<DevicesModel> self(this);
    // A local copy keeps the calls usable in the coroutine's own frame, even if the model is
    // destroyed during a wait.
    const ClientCalls calls = calls_;
    // Either half failing empties only its own rows; nothing is reported.
    auto projects = co_await calls.run([](TolvanWorkspaceClient& c) { return c.projects(); });
    // The model may have been destroyed or the load cancelled during the wait, so both are checked
    // after each one before a member is touched.
    if (!self || token.isCancelled()) co_return;
    auto connections = co_await calls.run([](TolvanDatabaseClient& c) { return c.connections(); });
    if (!self || token.isCancelled()) co_return;
    grants_ = DeviceGrants::rows(projects ? *projects : std::vector<Project>{},
                                 connections ? *connections : std::vector<DBConnection>{});
    Q_EMIT grantsChanged();
}

QCoro::Task<> DevicesModel::tickPresence(CancelToken token) {
    QPointer<DevicesModel> self(this);
    // Taken before the first wait, because the loop condition runs before self is checked again.
    // The clock therefore has to outlive this task.
    Clock& clock = clock_;
    while (co_await clock.sleep(std::chrono::milliseconds(DeviceRowData::kPresenceTickMillis), token)) {
        if (!self || token.isCancelled()) co_return;
        // The store tells nobody when a device's last connection closes:
        // reread, so "Online now" does not outlive the connection.
        self->server_.refreshPairings();
        Q_EMIT self->rowsChanged();
    }
}

// Returns a copy, so a pending question keeps its device even when the server's list changes
// meanwhile.
std::optional<PairedDevice> DevicesModel::device(const QString& id) const {
    for (const PairedDevice& device : server_.devices().devices)
        if (QString::fromStdString(device.id) == id) return device;
    return std::nullopt;
}

// Hides QObject::disconnect inside this class: an unqualified call with a device id comes here,
// and Qt's own needs the QObject:: prefix.
void DevicesModel::disconnect(const QString& id) {
    try {
        server_.box().disconnect(id.toStdString());
    } catch (const std::exception&) {
        // The list shows whatever the store holds.
    }
    server_.refreshPairings();
}

// An id that is no longer in the list leaves no pending rename, and the signal is still sent.
void DevicesModel::beginRename(const QString& id) {
    renaming_ = device(id);
    Q_EMIT renamingChanged();
}

bool DevicesModel::canRename(const QString& typed) { return !typed.trimmed().isEmpty(); }

// Works on the device stored by beginRename(). A blank name, or no pending device, changes nothing
// in the store.
void DevicesModel::rename(const QString& typed) {
    if (renaming_ && canRename(typed)) {
        try {
            server_.box().rename(renaming_->id, typed.toStdString());
        } catch (const std::exception&) {
            // The store cleans the name itself; a refusal leaves the old one.
        }
    }
    // Reached after success, refusal and blank input alike, so the pending rename is cleared in
    // each case.
    cancelRename();
}

void DevicesModel::cancelRename() {
    renaming_.reset();
    Q_EMIT renamingChanged();
}

void DevicesModel::beginRemove(const QString& id) {
    removing_ = device(id);
    Q_EMIT removingChanged();
}

// Takes the id from the caller instead of reading removing_, which may have been reset or replaced
// by then.
void DevicesModel::confirmRemove(const QString& id) {
    // The question answers for the device it was asked about.
    try {
        server_.box().remove(id.toStdString(), server_.wallNow());
    } catch (const std::exception&) {}
    cancelRemove();
}

void DevicesModel::cancelRemove() {
    removing_.reset();
    Q_EMIT removingChanged();
}

// Cleans the name the same way the rows do, so titles and buttons match the list.
static QString shownName(const PairedDevice& device) {
    return DisplayText::deviceName(QString::fromStdString(device.name));
}

QString DevicesModel::renameTitle(const PairedDevice& device) { return QStringLiteral("Rename ") + shownName(device); }

// Empty while no removal is pending, as are the message and the button text.
QString DevicesModel::removeTitle() const {
    return removing_ ? QStringLiteral("Remove %1?").arg(shownName(*removing_)) : QString();
}

QString DevicesModel::removeMessage() const {
    if (!removing_) return {};
    return QStringLiteral("Its key stops working now: every request from it is refused and what it has open ends. ") +
           shownName(*removing_) + QStringLiteral(" shows that it was removed, and pairs again with a new code.");
}

QString DevicesModel::removeButton() const {
    return removing_ ? QStringLiteral("Remove ") + shownName(*removing_) : QString();
}

}  // namespace tolvan::ui
