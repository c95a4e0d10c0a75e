#pragma once
// The ref list as "git for-each-ref" prints it in the format the box asks
// for: one record per ref, ended by a record separator (0x1e), with eight
// fields split by unit separators (0x1f). Pure; never fails.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitRef.h"

namespace tolvan {

// The --format argument that makes git print the records read below. The
// date is the creator's: a commit's committer, an annotated tag's tagger,
// whose tag object has no committer date at all.
inline constexpr std::string_view kGitRefListFormat =
    "--format=%(refname)%1f%(objectname)%1f%(creatordate:iso-strict)%1f%(subject)%1f%(HEAD)%1f"
    "%(upstream:track,nobracket)%1f%(upstream:remoteref)%1f%(upstream:short)%1e";

// Every record that reads as a ref, in git's order; records of another shape
// and remote "HEAD" aliases are left out.
std::vector<GitRef> parseGitRefList(std::string_view text);

// One record, with or without the line ends git puts between records; none
// for a record of another shape or a remote's HEAD alias.
std::optional<GitRef> parseGitRefRecord(std::string_view record);

// The upstream of a local branch when it is not the remote branch of the
// same name; none when there is no upstream or it has the branch's name.
std::optional<std::string> gitOtherUpstream(std::string_view branch, std::string_view remoteRef,
                                            std::string_view upstream);

}  // namespace tolvan
