#pragma once
// The connection sheet's own copy of the connection with its port and
// password texts, as the user edits them; nothing here reaches a box. Each
// setter announces only a real change, and a new kind brings its default
// port unless the user typed another. Part of the sheet's
// ConnectionSheetState and reached through its draft(). GUI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan::ui {

class ConnectionDraft : public QObject {
    Q_OBJECT
public:
    ConnectionDraft();
    ~ConnectionDraft() override;
    ConnectionDraft(const ConnectionDraft&) = delete;
    ConnectionDraft& operator=(const ConnectionDraft&) = delete;

    const DBConnection& connection() const { return connection_; }
    const QString& port() const { return port_; }
    const QString& password() const { return password_; }
    // Moves with every edit that a test result depends on.
    std::uint64_t revision() const { return revision_; }

    // A stored connection and its port, taken as they are: nobody is told.
    void load(const DBConnection& connection);

    void setConnection(const DBConnection& connection);
    void setName(const QString& name);
    void setHost(const QString& host);
    void setDatabase(const QString& database);
    void setUser(const QString& user);
    void setSslmode(const std::string& sslmode);
    void setKind(const DBKind& kind);
    void setEnvironment(DBEnvironment environment);
    void setAccess(DBAccess access);
    void setRemoteWrites(bool on);
    // On stores true; off leaves the field without a value.
    void setAgentQueries(bool on);
    void setMaxConnections(std::int64_t count);
    void setIdleTimeout(std::int64_t seconds);
    void setPort(const QString& port);
    void setPassword(const QString& password);

Q_SIGNALS:
    // After an edit of the connection itself.
    void connectionChanged();
    // After an edit of the port or the password text.
    void portOrPasswordChanged();

private:
    void editConnection(const std::function<void(DBConnection&)>& edit);

    DBConnection connection_;
    QString port_ = QStringLiteral("5432");
    QString password_;
    std::uint64_t revision_ = 0;
};

}  // namespace tolvan::ui
