#pragma once
// What other devices may do on this computer, as the Devices window lists it:
// one row per project that grants file edits, Git writes or a shell, then one
// per connection that takes writes from other devices. Pure.

#include <vector>

#include <QString>

namespace tolvan {
struct DBConnection;
struct Project;
}  // namespace tolvan

namespace tolvan::ui {

struct DeviceGrant {
    QString name;
    QString what;           // "File edits · Git writes", "Database writes · direct"
    bool runsCode = false;  // the grant lets a device run code here
    bool operator==(const DeviceGrant&) const = default;
};

struct DeviceGrants {
    DeviceGrants() = delete;

    // Projects first, then connections, each in the order given (the box
    // sorts both by name).
    static std::vector<DeviceGrant> rows(const std::vector<Project>& projects,
                                         const std::vector<DBConnection>& connections);
    // The label of the always-present read-only row.
    static QString readOnlyLabel(bool hasGrants);
};

}  // namespace tolvan::ui
