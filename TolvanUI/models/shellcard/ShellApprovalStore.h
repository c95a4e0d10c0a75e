#pragma once
// Where this device keeps the shell commands it approved for one box: the
// preferences entry "shell.approved." followed by the box's identity, which
// is "local" for the box inside this program and the digest of the box's key
// for any other. A display name is not an identity (two boxes may share one,
// and a box may be renamed), so approvals never follow a name. A store
// without an identity keeps nothing: every command from elsewhere asks.
// Copyable; GUI thread only.

#include <QString>

#include "TolvanCore/shell/ShellApprovals.h"

namespace tolvan::ui {

class Prefs;

class ShellApprovalStore {
public:
    static constexpr const char* kOwnBox = "local";
    static constexpr const char* kKeyPrefix = "shell.approved.";

    ShellApprovalStore() = default;
    ShellApprovalStore(Prefs& prefs, QString boxIdentity) : prefs_(&prefs), identity_(std::move(boxIdentity)) {}

    const QString& identity() const { return identity_; }
    // The preferences key, or an empty text without an identity.
    QString key() const;
    // Missing or unreadable approvals read as none.
    ShellApprovals load() const;
    void save(const ShellApprovals& approvals) const;

private:
    Prefs* prefs_ = nullptr;
    QString identity_;
};

}  // namespace tolvan::ui
