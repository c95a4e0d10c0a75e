#pragma once
// Where a shell script's source commands point: a path expression such as
// `$(dirname $0)/lib/x.sh`, `${DIR}/env.sh` or `./common.sh` evaluated to
// root-relative candidate paths (or a path that follows a folder the script
// does not tell), and those turned into references of the sourced files'
// types. Pure functions of text; nothing touches the file system.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan::ShellPaths {

struct SourceTarget {
    std::vector<std::string> candidates;    // tried as they stand
    std::optional<std::string> unanchored;  // any file whose path ends with it
};

// "source", "." and "load" with the suffixes each tries, in order.
const std::map<std::string, std::vector<std::string>, std::less<>>& sourceCommands();

std::string unquoted(std::string_view text);
// "$(...)rest", "${...}rest" or "$NAME rest" split after the expansion.
std::optional<std::pair<std::string, std::string>> splitExpansion(std::string_view text);
bool isPlainPath(std::string_view text);
// Whether an expansion stands for the script's own folder.
bool isScriptFolder(std::string_view head);
// "." and ".." folded away; none when ".." leaves the root.
std::optional<std::string> normalizedPath(std::string_view path);
std::optional<SourceTarget> sourceTarget(std::string_view text, std::string_view folder,
                                         const std::map<std::string, std::string>& folders);
std::vector<TypeRef> sourceRefs(const SourceTarget& target, std::string_view suffix);

// "(sh) name": the type of one script, whose members are its functions,
// aliases and variables.
TypeRef fileRef(std::string_view path);
std::string lastComponent(std::string_view path);
std::string folderOf(std::string_view path);

}  // namespace tolvan::ShellPaths
