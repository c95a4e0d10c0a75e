/*
 * Ties each key scope to its JSON name through one table used for both reading and writing, so
 * renaming an entry changes the stored format.
 */
#include "TolvanCore/workspace/KeyCommand.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<KeyScope> kScopeNames[] = {
    {KeyScope::App, "app"},
    {KeyScope::Editor, "editor"},
    {KeyScope::Card, "card"},
};

}  // namespace

void to_json(Json& j, const KeyScope& v) { encodeEnum(j, v, kScopeNames); }
void from_json(const Json& j, KeyScope& v) { decodeEnum(j, v, kScopeNames); }

}  // namespace tolvan
