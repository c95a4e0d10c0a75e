#pragma once
// The desktop's stored preferences, one per process and shared by every
// window. Reads are typed: a value of the wrong type reads as the default.
// Every write through Prefs announces its key (QSettings itself has none).
// GUI thread only.

#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

class QSettings;

namespace tolvan::ui {

class Prefs : public QObject {
    Q_OBJECT
public:
    // The user's store: ~/.config/tolvanbox/tolvanbox.conf (INI).
    static std::unique_ptr<Prefs> openUserStore(QObject* parent = nullptr);
    // A store that lives in memory only, for tests.
    static std::unique_ptr<Prefs> inMemory(QObject* parent = nullptr);
    // A store in the given INI file.
    static std::unique_ptr<Prefs> openIniFile(const QString& path, QObject* parent = nullptr);
    ~Prefs() override;

    // Escapes a variable part of a key (a box name, a project id): QSettings
    // reads "/" and "\" as group separators.
    static QString keyPart(const QString& part);

    bool contains(const QString& key) const;
    // The stored text "true" or "false" (what INI files hold) reads as a Boolean.
    std::optional<bool> boolValue(const QString& key) const;
    bool boolValue(const QString& key, bool fallback) const { return boolValue(key).value_or(fallback); }
    std::optional<qint64> intValue(const QString& key) const;
    qint64 intValue(const QString& key, qint64 fallback) const { return intValue(key).value_or(fallback); }
    std::optional<double> doubleValue(const QString& key) const;
    double doubleValue(const QString& key, double fallback) const { return doubleValue(key).value_or(fallback); }
    std::optional<QString> stringValue(const QString& key) const;
    QString stringValue(const QString& key, const QString& fallback) const {
        return stringValue(key).value_or(fallback);
    }
    std::optional<QStringList> stringListValue(const QString& key) const;
    // A dictionary whose values are all lists of texts; anything else reads as none.
    std::optional<std::map<QString, QStringList>> stringListMapValue(const QString& key) const;
    // A dictionary of texts; any value that is not a text reads as none.
    std::optional<std::map<QString, QString>> stringMapValue(const QString& key) const;
    std::optional<QByteArray> bytesValue(const QString& key) const;
    std::optional<QUuid> uuidValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void setStringListMap(const QString& key, const std::map<QString, QStringList>& value);
    void setStringMap(const QString& key, const std::map<QString, QString>& value);
    void setBytes(const QString& key, const QByteArray& value);
    // Stored upper-case, without braces.
    void setUuid(const QString& key, const QUuid& value);
    void remove(const QString& key);

    // Window splitter states are neither read nor written while
    // TOLVAN_SNAPSHOT is set, so snapshots always show the default layout.
    std::optional<QByteArray> splitterState(const QString& key) const;
    void setSplitterState(const QString& key, const QByteArray& state);

Q_SIGNALS:
    void changed(const QString& key);

private:
    Prefs(std::unique_ptr<QSettings> settings, QObject* parent);
    QVariant raw(const QString& key) const;
    // Whether the key is there, even without a value (an emptied list).
    bool stored(const QString& key) const;
    void write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;  // none: the in-memory store
    QVariantMap memory_;
};

}  // namespace tolvan::ui
