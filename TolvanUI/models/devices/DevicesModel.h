#pragma once
// The Devices window's model: the paired devices as rows (following the
// local server's mirror), what other devices may do here (read through the
// in-process client when the window shows), the presence tick, and the
// rename, disconnect and remove actions with their pending questions.
//
// GUI thread only.

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanUI/models/devices/DeviceGrants.h"
#include "TolvanUI/models/devices/DeviceRowData.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class Clock;
class LocalServer;

class DevicesModel : public QObject {
    Q_OBJECT
public:
    DevicesModel(LocalServer& server, ClientCalls calls, Clock& clock, QObject* parent = nullptr);
    ~DevicesModel() override;

    std::vector<DeviceRowData> rows() const;
    const std::vector<DeviceGrant>& grants() const { return grants_; }
    QString readOnlyLabel() const { return DeviceGrants::readOnlyLabel(!grants_.empty()); }

    // The window came on screen: reads the grants and starts the presence
    // tick. disappeared() stops both.
    void appeared();
    void disappeared();

    void disconnect(const QString& id);

    // The rename prompt: opened for a device, answered with the typed name.
    const std::optional<PairedDevice>& renaming() const { return renaming_; }
    void beginRename(const QString& id);
    static bool canRename(const QString& typed);
    void rename(const QString& typed);
    void cancelRename();

    // The removal question.
    const std::optional<PairedDevice>& removing() const { return removing_; }
    void beginRemove(const QString& id);
    void confirmRemove(const QString& id);
    void cancelRemove();
    QString removeTitle() const;
    QString removeMessage() const;
    QString removeButton() const;

    static QString renameTitle(const PairedDevice& device);

Q_SIGNALS:
    void rowsChanged();
    void grantsChanged();
    void renamingChanged();
    void removingChanged();

private:
    QCoro::Task<> loadGrants(CancelToken token);
    QCoro::Task<> tickPresence(CancelToken token);
    std::optional<PairedDevice> device(const QString& id) const;

    LocalServer& server_;
    ClientCalls calls_;
    Clock& clock_;
    std::vector<DeviceGrant> grants_;
    std::optional<PairedDevice> renaming_;
    std::optional<PairedDevice> removing_;
    TaskHandle<> grantsLoad_;
    TaskHandle<> presence_;
};

}  // namespace tolvan::ui
