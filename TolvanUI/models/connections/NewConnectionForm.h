#pragma once
// The form behind the window's new-connection sheet: the fields a saved
// connection needs (name, engine, server, database, login), the first thing
// that keeps it from being saved, and the save through the window's model,
// which also adds the connection to the project and selects it. The form is
// the sheet's own copy; nothing reaches the box before Add. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/SaveConnection.h"

namespace tolvan::ui {

class AppModel;

class NewConnectionForm : public QObject {
    Q_OBJECT
public:
    struct Fields {
        QString name;
        DBKind kind = DBKind::postgres();
        QString host = QStringLiteral("localhost");
        QString port = QStringLiteral("5432");
        QString database;  // the file path for SQLite
        QString user;
        QString password;  // empty: none
        bool operator==(const Fields&) const = default;
    };

    explicit NewConnectionForm(AppModel& model, QObject* parent = nullptr);

    const Fields& fields() const { return fields_; }
    void setName(const QString& name);
    // A port still at the old engine's default (or empty) follows the new one.
    void setKind(const DBKind& kind);
    void setHost(const QString& host);
    void setPort(const QString& port);
    void setDatabase(const QString& database);
    void setUser(const QString& user);
    void setPassword(const QString& password);

    // The first reason the fields cannot be saved, as a sentence; empty when
    // they can.
    static QString problem(const Fields& fields);
    QString problem() const { return problem(fields_); }
    bool canSave() const { return !saving_ && problem().isEmpty(); }
    bool saving() const { return saving_; }
    // What the box answered to the last Add; cleared when another starts.
    const QString& error() const { return error_; }

    // The record to save: the id is the name's slug, made unique among
    // `takenIds` with "-2", "-3", ...
    static SaveConnection request(const Fields& fields, const std::vector<std::string>& takenIds);
    QCoro::Task<> save();

Q_SIGNALS:
    void changed();  // fields, saving or error
    void saved();

private:
    void update(QString Fields::*field, const QString& value);

    AppModel& model_;
    Fields fields_;
    bool saving_ = false;
    QString error_;
};

}  // namespace tolvan::ui
