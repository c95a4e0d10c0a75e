/*
 * Stores typed preferences in a QSettings INI store or, when there is none, in memory. Reads go
 * through raw() and changes through write(), the two places that choose between the stores for
 * values. The scalar getters accept both the native variant type and the text an INI file gives
 * back, because a value may be read before or after its trip through the file. A missing or
 * unfitting value gives nullopt, never a made-up default.
 */
#include "TolvanUI/models/runtime/Prefs.h"

#include <QSettings>

namespace tolvan::ui {

Prefs::Prefs(std::unique_ptr<QSettings> settings, QObject* parent) : QObject(parent), settings_(std::move(settings)) {}

// Defined here, where QSettings is a complete type, as unique_ptr needs in order to delete it.
Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::openUserStore(QObject* parent) {
    return std::unique_ptr<Prefs>(new Prefs(
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "tolvanbox", "tolvanbox"), parent));
}

// The null settings pointer is what makes raw(), stored() and write() use memory_.
std::unique_ptr<Prefs> Prefs::inMemory(QObject* parent) { return std::unique_ptr<Prefs>(new Prefs(nullptr, parent)); }

std::unique_ptr<Prefs> Prefs::openIniFile(const QString& path, QObject* parent) {
    return std::unique_ptr<Prefs>(new Prefs(std::make_unique<QSettings>(path, QSettings::IniFormat), parent));
}

// QSettings takes slashes and backslashes in a key as group separators, so a part holding one
// would land in another group. The percent sign is escaped as well to keep different parts apart:
// "a/b" becomes "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb".
QString Prefs::keyPart(const QString& part) {
    QString escaped;
    escaped.reserve(part.size());
    for (const QChar c : part) {
        if (c == u'%') escaped += QStringLiteral("%25");
        else if (c == u'/') escaped += QStringLiteral("%2F");
        else if (c == u'\\') escaped += QStringLiteral("%5C");
        else escaped += c;
    }
    return escaped;
}

namespace {

// What an INI file gives back for a written value: scalars come back as their
// text, a list of one as its only text. The in-memory store keeps that form,
// so a test reads exactly what a user's file would give.
QVariant asIniReadsIt(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Double: return value.toString();
        case QMetaType::QStringList: {
            const QStringList list = value.toStringList();
            // INI writes a list of none as "@Invalid()": the key is there, its value is not.
            if (list.isEmpty()) return QVariant();
            if (list.size() == 1) return list.front();
            return list;
        }
        // Byte arrays and maps keep their type, since INI writes them in a typed form that reads
        // back as it went in.
        default: return value;
    }
}

}  // namespace

QVariant Prefs::raw(const QString& key) const {
    if (settings_) return settings_->value(key);
    return memory_.value(key);
}

// Asks whether the key is there, whatever its value. An emptied list in its INI form is stored,
// yet contains() denies it because the value is invalid.
bool Prefs::stored(const QString& key) const {
    if (settings_) return settings_->contains(key);
    return memory_.contains(key);
}

// An invalid value means removal. A null QString or an empty byte array still makes a valid
// variant, so those are stored.
void Prefs::write(const QString& key, const QVariant& value) {
    if (settings_) {
        if (value.isValid()) settings_->setValue(key, value);
        else settings_->remove(key);
    } else if (value.isValid()) {
        // Validity was judged before this conversion: an empty list passes as valid, turns into an
        // invalid variant here and still keeps its key, which stringListValue relies on.
        memory_.insert(key, asIniReadsIt(value));
    } else {
        memory_.remove(key);
    }
    // Comes last, so a slot that reads the key back sees the new state. It fires even when the
    // value is the same as before.
    Q_EMIT changed(key);
}

bool Prefs::contains(const QString& key) const { return raw(key).isValid(); }

std::optional<bool> Prefs::boolValue(const QString& key) const {
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        // Only these two exact words count. QVariant's own toBool would read a text such as "yes"
        // as true; here it gives none.
        if (v.toString() == u"true") return true;
        if (v.toString() == u"false") return false;
    }
    return std::nullopt;
}

std::optional<qint64> Prefs::intValue(const QString& key) const {
    const QVariant v = raw(key);
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt: return v.toLongLong();
        case QMetaType::QString: {
            bool ok = false;
            // The whole text must parse: "12" gives 12, while "12.5" gives none.
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok) return n;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<double> Prefs::doubleValue(const QString& key) const {
    const QVariant v = raw(key);
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        // Whole numbers are accepted too, so a value written with setInt can be read as a double.
        case QMetaType::Int:
        case QMetaType::LongLong: return v.toDouble();
        case QMetaType::QString: {
            bool ok = false;
            const double n = v.toString().toDouble(&ok);
            if (ok) return n;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<QString> Prefs::stringValue(const QString& key) const {
    const QVariant v = raw(key);
    // Numbers, bools and lists of one are also text once in INI form, so this getter can't tell
    // them from a written string.
    if (v.typeId() == QMetaType::QString) return v.toString();
    return std::nullopt;
}

std::optional<QStringList> Prefs::stringListValue(const QString& key) const {
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    // INI reads a written list of none as a key without a value, which is
    // an answer: the list was emptied, and no older fallback applies.
    if (!v.isValid()) return stored(key) ? std::optional<QStringList>(QStringList()) : std::nullopt;
    // INI reads a list of one as its only text.
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList list;
        for (const QVariant& item : v.toList()) {
            if (item.typeId() != QMetaType::QString) return std::nullopt;
            list << item.toString();
        }
        return list;
    }
    // A value written with setString looks the same and also reads as a list of one, even when the
    // text is empty.
    if (v.typeId() == QMetaType::QString) return QStringList{v.toString()};
    return std::nullopt;
}

std::optional<std::map<QString, QStringList>> Prefs::stringListMapValue(const QString& key) const {
    const QVariant v = raw(key);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    std::map<QString, QStringList> out;
    const QVariantMap map = v.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant& item = it.value();
        // One entry of another type rejects the whole map, so a caller never gets part of it.
        // Inner lists of none or one are still lists here, because the map is stored whole, so no
        // text fallback is needed.
        if (item.typeId() != QMetaType::QStringList) return std::nullopt;
        out[it.key()] = item.toStringList();
    }
    return out;
}

std::optional<std::map<QString, QString>> Prefs::stringMapValue(const QString& key) const {
    const QVariant v = raw(key);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    std::map<QString, QString> out;
    const QVariantMap map = v.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString) return std::nullopt;
        out[it.key()] = it.value().toString();
    }
    return out;
}

std::optional<QByteArray> Prefs::bytesValue(const QString& key) const {
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return std::nullopt;
}

std::optional<QUuid> Prefs::uuidValue(const QString& key) const {
    const std::optional<QString> text = stringValue(key);
    if (!text) return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    // Malformed text parses to the null UUID, so a null UUID that was stored on purpose also reads
    // as none.
    if (id.isNull()) return std::nullopt;
    return id;
}

void Prefs::setBool(const QString& key, bool value) { write(key, value); }
void Prefs::setInt(const QString& key, qint64 value) { write(key, value); }
void Prefs::setDouble(const QString& key, double value) { write(key, value); }
void Prefs::setString(const QString& key, const QString& value) { write(key, value); }
void Prefs::setStringList(const QString& key, const QStringList& value) { write(key, value); }
void Prefs::setStringListMap(const QString& key, const std::map<QString, QStringList>& value) {
    // Stored as a map of string lists, which INI keeps whole in its variant form.
    QVariantMap map;
    for (const auto& [name, list] : value) map.insert(name, list);
    write(key, map);
}
void Prefs::setStringMap(const QString& key, const std::map<QString, QString>& value) {
    QVariantMap map;
    for (const auto& [name, text] : value) map.insert(name, text);
    write(key, map);
}
void Prefs::setBytes(const QString& key, const QByteArray& value) { write(key, value); }
void Prefs::setUuid(const QString& key, const QUuid& value) {
    // uuidValue reads this form back, as QUuid parses text without braces and in either case.
    write(key, value.toString(QUuid::WithoutBraces).toUpper());
}
// Goes through write(), so listeners hear of a removal too, even of a key that was absent.
void Prefs::remove(const QString& key) { write(key, QVariant()); }

std::optional<QByteArray> Prefs::splitterState(const QString& key) const {
    // Being set is enough, even to an empty value. The saved layout is then neither read here nor
    // overwritten by setSplitterState, which returns before changed could be emitted.
    if (qEnvironmentVariableIsSet("TOLVAN_SNAPSHOT")) return std::nullopt;
    return bytesValue(key);
}

void Prefs::setSplitterState(const QString& key, const QByteArray& state) {
    if (qEnvironmentVariableIsSet("TOLVAN_SNAPSHOT")) return;
    setBytes(key, state);
}

}  // namespace tolvan::ui
