/*
 * Gives the password export modes their text and JSON form from one table; decoding passes no
 * fallback mode, unlike that of DBAccess and DBEnvironment.
 */
#include "TolvanCore/db/PasswordExport.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<PasswordExport> kNames[] = {
    {PasswordExport::None, "none"},
    {PasswordExport::Encrypted, "encrypted"},
    {PasswordExport::Plain, "plain"},
};

}  // namespace

std::string_view rawText(PasswordExport mode) { return enumToName(mode, kNames); }

void to_json(nlohmann::json& j, const PasswordExport& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, PasswordExport& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
