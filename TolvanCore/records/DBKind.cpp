#include "TolvanCore/records/DBKind.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<DBKind::Case> kKindNames[] = {
    {DBKind::Case::Postgres, "postgres"},
    {DBKind::Case::Sqlite, "sqlite"},
    {DBKind::Case::Mysql, "mysql"},
    {DBKind::Case::Mariadb, "mariadb"},
};

}  // namespace

DBKind DBKind::parse(std::string_view text) {
    if (const auto known = enumFromName(text, kKindNames)) return DBKind(*known);
    return unknown(std::string(text));
}

std::string DBKind::text() const {
    if (case_ == Case::Unknown) return unknownText_;
    return std::string(enumToName(case_, kKindNames));
}

void to_json(nlohmann::json& j, const DBKind& v) { j = v.text(); }

void from_json(const nlohmann::json& j, DBKind& v) {
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    v = DBKind::parse(j.get_ref<const std::string&>());
}

}  // namespace tolvan
