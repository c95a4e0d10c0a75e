/*
 * Maps database kinds to their wire names and back, keeping a name it does not know as raw text so
 * that it survives a round trip unchanged.
 */
#include "TolvanCore/records/DBKind.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Unknown has no entry, so name() must answer for it before looking here.
constexpr EnumName<DBKind::Case> kKindNames[] = {
    {DBKind::Case::Postgres, "postgres"},
    {DBKind::Case::Sqlite, "sqlite"},
    {DBKind::Case::Mysql, "mysql"},
    {DBKind::Case::Mariadb, "mariadb"},
};

}  // namespace

DBKind DBKind::fromName(const std::string& name) {
    if (const auto known = enumFromName(name, kKindNames)) return {*known, {}};
    return unknown(name);
}

std::string DBKind::name() const {
    if (value == Case::Unknown) return raw;
    return std::string(enumToName(value, kKindNames));
}

void to_json(nlohmann::json& j, const DBKind& v) { j = v.name(); }

void from_json(const nlohmann::json& j, DBKind& v) {
    // Checked first because the string reference taken below requires a JSON string; null is
    // refused too.
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    v = DBKind::fromName(j.get_ref<const std::string&>());
}

}  // namespace tolvan
