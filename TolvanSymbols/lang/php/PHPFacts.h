#pragma once
// The facts of one PHP file: its classes, interfaces, traits and enums with
// their parents and members (promoted constructor parameters and docblock
// types included), its functions, and the view folders it registers for
// template namespaces. One iterative walk; a pure function of the tree.

#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

class SyntaxTree;

namespace PHPFacts {

FileFacts facts(const SyntaxTree& tree, std::string_view path);
// loadViewsFrom, addPath and addNamespace calls with a folder below __DIR__.
std::vector<Registration> viewRegistrations(std::string_view text, std::string_view path);

}  // namespace PHPFacts
}  // namespace tolvan
