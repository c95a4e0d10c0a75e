#pragma once
// Overloads told apart by a call's arguments, where no resolver of the
// language does it: the arguments are read from the text after the called
// name (their count, and the type of each that a literal, a `new` or the
// nearest declaration of a local shows), the parameters from each
// candidate's signature line. Pure functions of text; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan::CallOverloads {

struct Argument {
    std::string text;
    std::optional<std::string> type;  // a simple type name, when the text shows one
    bool pointer = false;             // C++: the type is a pointer to `type` (a string literal is one to char)
    // C++, where the text shows no type: the function the argument calls, or
    // the member or variable it names, whose declaration elsewhere would.
    std::string declaredBy;
    bool declaredByCall = false;
    bool address = false;  // `&name`: a pointer to what the declaration gives
};

// C++ tells overloads apart by more than a count: a parameter with a
// default may go unwritten, a string literal is a pointer to char, and an
// exact type beats one the argument converts to. Java's reading ignores all
// three.
enum class Dialect { Plain, Cpp };

// The arguments of the call whose name ends at `nameEnd`; none when no
// argument list follows the name, or it does not end.
std::optional<std::vector<Argument>> argumentsAt(std::string_view text, std::size_t nameEnd,
                                                 Dialect dialect = Dialect::Plain);
// Types a C++ argument from the declaration lines of the name it stands by
// (`Argument::declaredBy`), where every line that shows a type shows the same.
void typeFromDeclarations(Argument& argument, const std::vector<std::string_view>& lines);
// The parameter types a signature line declares after `name`, each a simple
// type name ("" where none can be read); none when the line holds no whole
// parameter list. A trailing "..." marks varargs.
std::optional<std::vector<std::string>> parameterTypes(std::string_view signature, std::string_view name);
// How well a candidate's parameters take the arguments: higher is better;
// a count that cannot take them is lowest, an unreadable signature between.
int fit(const std::vector<Argument>& arguments, const std::optional<std::vector<std::string>>& parameters);
// The same for C++, reading the signature line itself: its defaults, the
// pointers and the whole names of built-in types.
int cppFit(const std::vector<Argument>& arguments, std::string_view signature, std::string_view name);
// Orders the overloads that share the first hit's file, container and name
// by how well they take the arguments, the best first; every other hit
// keeps its place.
void orderByArguments(std::vector<SymbolHit>& hits, const std::vector<Argument>& arguments,
                      Dialect dialect = Dialect::Plain);

}  // namespace tolvan::CallOverloads
