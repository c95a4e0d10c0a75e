#pragma once
// A symbol name key prepared for the fuzzy symbol search: the lower-cased
// name stands in for a path and is scored with the file finder's rules.

#include "TolvanCore/files/FileFinder.h"

namespace tolvan {

using NameKey = FileFinder::Candidate;

}  // namespace tolvan
