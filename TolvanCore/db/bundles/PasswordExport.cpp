/*
 * Maps the mode to its wire name and back through one table, which rawText, encoding and decoding
 * share.
 */
#include "TolvanCore/db/bundles/PasswordExport.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A new mode needs a row here and an entry in kAllPasswordExports.
constexpr EnumName<PasswordExport> kPasswordExportNames[] = {
    {PasswordExport::None, "none"},
    {PasswordExport::Encrypted, "encrypted"},
    {PasswordExport::Plain, "plain"},
};

}  // namespace

std::string_view rawText(PasswordExport mode) { return enumToName(mode, kPasswordExportNames); }

void to_json(nlohmann::json& j, const PasswordExport& v) { encodeEnum(j, v, kPasswordExportNames); }
void from_json(const nlohmann::json& j, PasswordExport& v) { decodeEnum(j, v, kPasswordExportNames); }

}  // namespace tolvan
