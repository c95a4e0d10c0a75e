/*
 * Maps the two pseudo refs to their raw texts and back through one table, and gives each a display
 * label.
 */
#include "TolvanCore/git/GitPseudoRef.h"

#include "TolvanCore/json/EnumNames.h"

namespace tolvan {
namespace {

constexpr EnumName<GitPseudoRef> kRawTexts[] = {
    {GitPseudoRef::Worktree, "WORKTREE"},
    {GitPseudoRef::Index, "INDEX"},
};

}  // namespace

std::string_view rawText(GitPseudoRef ref) { return enumToName(ref, kRawTexts); }

std::optional<GitPseudoRef> gitPseudoRefFromText(std::string_view text) { return enumFromName(text, kRawTexts); }

// Any value other than Worktree reads "staged", so a third enum value would need its own case
// here.
std::string_view label(GitPseudoRef ref) { return ref == GitPseudoRef::Worktree ? "working tree" : "staged"; }

}  // namespace tolvan
