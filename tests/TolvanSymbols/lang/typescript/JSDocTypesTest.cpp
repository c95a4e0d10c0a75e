/*
 * Checks that types written in doc comments lead from a use in plain JavaScript to the declaration
 * it means. The fixture tests build a project from in-memory sources, put a cursor in a line and
 * compare the file, line and name of the answer. The last two tests call the JSDocTypes functions
 * directly on type texts and comment blocks, the pieces such an answer depends on: which names a
 * type text mentions, which type a tag gives, and which names a typedef imports.
 */
#include "TolvanSymbols/lang/typescript/JSDocTypes.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// A JavaScript library typed only in its doc comments, with a declaration
// file of the same names beside it, as many packages ship one.
const testing::SourceProject::Files kDocTypedProject = {
    {"lib/option.js", R"(class Option {
  constructor(flags) {
    this.flags = flags;
    if (flags) {
      this.required = true;
    } else {
      this.required = false;
    }
    this.long = flags;
  }
}
exports.Option = Option;
)"},
    {"lib/command.js", R"(const { Option } = require('./option.js');

class Command {
  constructor() {
    this.parent = null;
    this.options = [];
  }

  /**
   * @param {Option} option
   * @param {string} [name]
   * @return {Command}
   */
  addOption(option, name) {
    option.long;
    return this;
  }

  /**
   * @returns {(Option | null)} the help option
   */
  helpOption() {
    return null;
  }
}
exports.Command = Command;
)"},
    {"lib/help.js", R"(/**
 * @typedef { import("./command.js").Command } Command
 * @typedef { import('./option.js').Option } Option
 */

class Help {
  /**
   * @param {Command} cmd
   * @param {Option=} fallback
   */
  describe(cmd, fallback) {
    cmd.parent;
    cmd.helpOption().long;
    fallback.required;
    /** @type {Option} */
    const shown = pick();
    shown.flags;
    /** @type {import('./option.js').Option} */
    const other = pick();
    other.flags;
  }

  /**
   * @param {import("./command.js").Command} parentCommand
   */
  parentOf(parentCommand) {
    return parentCommand.parent;
  }
}
exports.Help = Help;
)"},
    {"typings/index.d.ts", R"(export interface Option {
  flags: string;
  required: boolean;
  long?: string;
}
export interface Command {
  parent: Command | null;
}
)"},
};

class JSDocTypesTest : public ::testing::Test {
protected:
    // A member, so the grammars are registered before each test body builds its project and stay
    // so until that test ends.
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// The bar in a site marks the cursor and is not part of the source text. Every expected row lies
// under lib/, although typings/index.d.ts declares members with the same names, so an answer from
// the declaration file fails.
TEST_F(JSDocTypesTest, DocCommentTypesTypeParametersVariablesAndResults) {
    const testing::SourceProject project(kDocTypedProject);
    const Rows optionLong{{"lib/option.js", 9, "long"}};
    const std::vector<SiteCase> cases = {
        // @param {Option} with Option required in the file
        {"lib/command.js", "option.lo|ng;", optionLong},
        // @param {Command} with Command named by a typedef of an import type
        {"lib/help.js", "cmd.pare|nt;", Rows{{"lib/command.js", 5, "parent"}}},
        // @returns {(Option | null)} on the method called
        {"lib/help.js", "cmd.helpOption().lo|ng;", optionLong},
        // an optional parameter's type, and the field's first assignment
        {"lib/help.js", "fallback.requi|red;", Rows{{"lib/option.js", 5, "required"}}},
        // @type {Option} on a variable
        {"lib/help.js", "shown.fla|gs;", Rows{{"lib/option.js", 3, "flags"}}},
        // import types written in place
        {"lib/help.js", "other.fla|gs;", Rows{{"lib/option.js", 3, "flags"}}},
        {"lib/help.js", "parentCommand.pare|nt;", Rows{{"lib/command.js", 5, "parent"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(JSDocTypesTest, AFieldAssignedInSeveralPlacesIsDeclaredByItsFirstAssignment) {
    const testing::SourceProject project(kDocTypedProject);
    const std::vector<SiteCase> cases = {
        {"lib/option.js", "this.requi|red = false;", Rows{{"lib/option.js", 5, "required"}}},
        {"lib/option.js", "this.requi|red = true;", Rows{{"lib/option.js", 5, "required"}}},
    };
    testing::expectSites(project, cases);
}

// An object typedef's @property lines are its members, with the types they
// write; a binding typed by it, through @type or @param, has them. A
// property of a later typedef is not the earlier one's.
TEST_F(JSDocTypesTest, ObjectTypedefsGiveTheirPropertiesAndTypes) {
    // The two typedefs differ in spelling on purpose of coverage: {Object} with @property and
    // {object} with @prop must both work. Since load is not declared in the source, the type of
    // opts can come only from its @type comment.
    const testing::SourceProject project(testing::SourceProject::Files{{"lib/render.js", R"(class Widget { draw() {} }
/**
 * @typedef {Object} Options
 * @property {Widget} widget the one drawn
 * @property {number} [depth]
 */
/**
 * @typedef {object} Other
 * @prop {Widget} spare
 */
/** @type {Options} */
const opts = load();
opts.widget.draw();
opts.depth;
opts.spare;
/** @param {Other} o */
function use(o) { o.spare.draw(); }
)"}});
    const std::vector<SiteCase> cases = {
        {"lib/render.js", "opts.wid|get.draw();", Rows{{"lib/render.js", 4, "widget"}}},
        {"lib/render.js", "opts.widget.dr|aw();", Rows{{"lib/render.js", 1, "draw"}}},
        {"lib/render.js", "opts.dep|th;", Rows{{"lib/render.js", 5, "depth"}}},
        {"lib/render.js", "opts.spa|re;", Rows{}},
        {"lib/render.js", "o.spa|re.draw();", Rows{{"lib/render.js", 9, "spare"}}},
        {"lib/render.js", "o.spare.dr|aw();", Rows{{"lib/render.js", 1, "draw"}}},
    };
    testing::expectSites(project, cases);
}

// Covers which declared names a type text yields for member lookup, without any project or
// grammar.
TEST(JSDocTypes, TypeTextsNameTheirDeclaredTypes) {
    struct Case {
        const char* type;
        std::vector<std::string> names;  // "spec:Member" for import types
    };
    // Union members keep their written order, and null, undefined and the primitives drop out.
    // Promise<Option> gives Option, but Option[], Array<Option> and Map<string, Option> give
    // nothing: a member read on such a value belongs to the container, not to an Option. An import
    // without a member after it, and a qualified name such as ns.Option, give nothing either.
    const std::vector<Case> cases = {
        {"Option", {"Option"}},
        {"(Option | null)", {"Option"}},
        {"?Option", {"Option"}},
        {"Option=", {"Option"}},
        {"Option|Command|undefined", {"Option", "Command"}},
        {"Promise<Option>", {"Option"}},
        {"Map<string, Option>", {}},
        {"Option[]", {}},
        {"Array<Option>", {}},
        {"string|number", {}},
        {"{ error: boolean }", {}},
        {"import('./option.js').Option", {"./option.js:Option"}},
        {"import(\"./option.js\")", {}},
        {"ns.Option", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::string> got;
        // Joins specifier and name into one string, so import('./option.js').Option compares as
        // "./option.js:Option" while a plain name stays as it is.
        for (const JSDocTypes::Named& n : JSDocTypes::namedTypes(c.type))
            got.push_back(n.specifier ? *n.specifier + ":" + n.name : n.name);
        EXPECT_EQ(got, c.names);
    }
}

TEST(JSDocTypes, ParamTagsMatchTheirOwnParameterOnly) {
    // Holds the awkward forms together: an optional parameter with a default, whose name is opt
    // without the brackets and "=x", and a dotted tag that documents a property of cmd.
    const std::string comment =
        "/**\n * @param {Command} cmd - the command\n * @param {Option} [opt=x]\n"
        " * @param {Help} cmd.helper\n * @returns {Help}\n */";
    EXPECT_EQ(JSDocTypes::paramType(comment, "cmd"), "Command");
    EXPECT_EQ(JSDocTypes::paramType(comment, "opt"), "Option");
    // "cm" is only the beginning of cmd, so names must match whole. "helper" below fails likewise,
    // because its tag is written cmd.helper and is no parameter of its own.
    EXPECT_EQ(JSDocTypes::paramType(comment, "cm"), std::nullopt);
    EXPECT_EQ(JSDocTypes::paramType(comment, "helper"), std::nullopt);
    EXPECT_EQ(JSDocTypes::tagType(comment, "returns"), "Help");
    // Tag names match whole as well: the comment has @returns, and asking for "return" must not
    // find it.
    EXPECT_EQ(JSDocTypes::tagType(comment, "return"), std::nullopt);
    // Two typedefs share one comment block. Name is an alias of string and imports nothing, so
    // only A is expected.
    const std::vector<JSDocTypes::Typedef> typedefs =
        JSDocTypes::importTypedefs("/** @typedef {import('./a.js').A} A\n * @typedef {string} Name */");
    // Has to be an ASSERT, since calling front() on an empty vector is undefined behaviour.
    ASSERT_EQ(typedefs.size(), 1u);
    EXPECT_EQ(typedefs.front().name, "A");
    EXPECT_EQ(typedefs.front().specifier, "./a.js");
    EXPECT_EQ(typedefs.front().member, "A");
}

}  // namespace
}  // namespace tolvan
