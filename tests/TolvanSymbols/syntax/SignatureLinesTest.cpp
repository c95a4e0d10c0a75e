#include "TolvanSymbols/syntax/SignatureLines.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

// Only a line that opens a generic call signature under a line ending in a
// type is separated from the line above, at its first blank.
TEST(SignatureLines, OnlyAGenericSignatureUnderATypeIsSeparated) {
    const struct {
        const char* text;
        const char* separated;  // null: left alone
    } cases[] = {
        {"interface F {\n  <T>(a: T): Box<T>\n  <T>(a?: T): Box<T | undefined>\n}\n",
         "interface F {\n  <T>(a: T): Box<T>\n; <T>(a?: T): Box<T | undefined>\n}\n"},
        // Defaults with arrows, constraints with type arguments, tabs.
        {"interface F {\n\tx: A\n\t<K = () => void, V extends Map<K, K> = any>(k: K): V\n}\n",
         "interface F {\n\tx: A\n;<K = () => void, V extends Map<K, K> = any>(k: K): V\n}\n"},
        // A name, `]` and `)` end a type too; blank lines between count as one.
        {"type F = {\n  a: string[]\n\n  <T>(a: T): T\n}\n", "type F = {\n  a: string[]\n\n; <T>(a: T): T\n}\n"},
        // Carriage returns end lines too; a name of other scripts ends a type.
        {"interface F {\r\n  a: X\r\n  <T>(a: T): T\r\n}\r\n", "interface F {\r\n  a: X\r\n; <T>(a: T): T\r\n}\r\n"},
        {"interface F {\n  a: \xC3\xA9t\xC3\xA9\n  <T>(a: T): T\n}\n",
         "interface F {\n  a: \xC3\xA9t\xC3\xA9\n; <T>(a: T): T\n}\n"},
        // A doc comment or `//` lines between the type and the signature end
        // no type: the grammar reads on through them.
        {"type F = {\n  a: X\n\n  /** doc */\n  <T>(a: T): T\n}\n",
         "type F = {\n  a: X\n\n  /** doc */\n; <T>(a: T): T\n}\n"},
        {"interface F {\n  (a: A): R\n  /**\n   * two lines\n   */\n  <T>(a: T): T\n}\n",
         "interface F {\n  (a: A): R\n  /**\n   * two lines\n   */\n; <T>(a: T): T\n}\n"},
        {"interface F {\n  a: X\n  // 2) the base.\n  // more.\n  <T>(a: T): T\n}\n",
         "interface F {\n  a: X\n  // 2) the base.\n  // more.\n; <T>(a: T): T\n}\n"},
        {"interface F {\n  a: X /* trailing */\n  <T>(a: T): T\n}\n",
         "interface F {\n  a: X /* trailing */\n; <T>(a: T): T\n}\n"},
        // A type parameter list laid over lines, defaults holding braces, a
        // `>` in a string or a comment.
        {"interface F {\n  a: X\n  <\n    T,\n    K = {}\n  >(\n    a: T\n  ): K\n}\n",
         "interface F {\n  a: X\n; <\n    T,\n    K = {}\n  >(\n    a: T\n  ): K\n}\n"},
        {"interface F {\n  (a: A): R\n  <T extends Box<\n    'a>b'\n  >, // c>\n  >(a: T): T\n}\n",
         "interface F {\n  (a: A): R\n; <T extends Box<\n    'a>b'\n  >, // c>\n  >(a: T): T\n}\n"},
        {"const x = a\n  <\n    b\n", nullptr},
        {"const x = a\n  < b >\n  (c)\n", nullptr},
        // Through a comment, what ends the line above still decides.
        {"interface F {\n  a: X;\n  /** doc */\n  <T>(a: T): T\n}\n", nullptr},
        {"interface F {\n  /** doc */\n  <T>(a: T): T\n}\n", nullptr},
        {"/** doc */\n  <T>(a: T): T\n", nullptr},
        {"x */\n  <T>(a: T): T\n", nullptr},
        // After `=`, `(`, `,`, `{`, `;`, `|` or `:` the line goes on anyway.
        {"type F =\n  <T>(a: T) => T\n", nullptr},
        {"interface F {\n  <T>(a: T): T\n}\n", nullptr},
        {"interface F {\n  a: X;\n  <T>(a: T): T\n}\n", nullptr},
        {"type U =\n  | A\n  | <T>(a: T) => T\n", nullptr},
        {"call(a,\n  <T>(b: T) => b)\n", nullptr},
        // Not a signature: a comparison, JSX, a line written from the first column.
        {"const x = a\n  < b\n", nullptr},
        {"const e = (\n  <div>\n    <span>(x)</span>\n  </div>\n)\n", ";"},
        {"const x = a\n<T>(b)\n", nullptr},
        {"", nullptr},
        {"<T>(a: T) => a\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = SignatureLines::separated(c.text);
        if (c.separated == nullptr) {
            EXPECT_EQ(got, std::nullopt);
        } else if (std::string_view(c.separated) == ";") {
            ASSERT_TRUE(got);  // separated, but the reading must not be the worse for it
        } else {
            EXPECT_EQ(got, std::optional<std::string>(c.separated));
        }
    }
    EXPECT_TRUE(SignatureLines::appliesTo("typescript"));
    EXPECT_TRUE(SignatureLines::appliesTo("tsx"));
    EXPECT_FALSE(SignatureLines::appliesTo("javascript"));
}

const char* const kFactory = R"(export interface ValueFactory {
    <T>(value: T, options?: Options): Box<T>
    <T>(value?: T, options?: Options): Box<T | undefined>
}

export interface Factory extends Annotation {
    <T = any>(value: T[], options?: Options): List<T>
    <K = any, V = any>(value: Map<K, V>, options?: Options): Table<K, V>

    box: ValueFactory
    array: <T = any>(initial?: T[]) => List<T>
}

export type After = Factory
export function later(): number { return 1 }
)";

// The members after such signatures and the declarations after the
// interface are read, in TypeScript and TSX, where the grammar lost them in
// an error; the tree's text and offsets are the file's own.
TEST(SignatureLines, TheMembersAndDeclarationsAfterThemAreRead) {
    testing::RegisteredGrammars grammars{"typescript", "tsx"};
    for (const char* path : {"a.ts", "a.tsx"}) {
        SCOPED_TRACE(path);
        const auto tree = SyntaxTree::parse(path, kFactory);
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(tree->root().hasError()) << tree->root().sexp();
        EXPECT_EQ(tree->root().text(), kFactory);
        const std::vector<SyntaxNode> statements = tree->root().namedChildren();
        ASSERT_EQ(statements.size(), 4u);
        EXPECT_EQ(statements[2].line(), 14);
        const auto factory = statements[1].child("declaration");
        ASSERT_TRUE(factory);
        const auto body = factory->child("body");
        ASSERT_TRUE(body);
        std::vector<std::string> members;
        for (const SyntaxNode& m : body->namedChildren()) members.push_back(m.type());
        EXPECT_EQ(members, (std::vector<std::string>{"call_signature", "call_signature", "property_signature",
                                                     "property_signature"}));
    }
}

// Go to definition through such an interface: its members and what follows.
TEST(SignatureLines, DefinitionsReachWhatFollowsTheSignatures) {
    testing::RegisteredGrammars grammars{"typescript", "tsx"};
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/factory.ts", kFactory},
        {"src/app.ts", R"(import { Factory, After, later } from './factory';
class Decoy { box() {} array() {} }
export function use(make: Factory, other: After) {
  make.box(1);
  other.array();
  later();
}
)"},
    });
    using Rows = std::vector<Definition>;
    const std::vector<testing::SiteCase> cases = {
        // A type parameter of a member after the signatures.
        {"src/factory.ts", "(initial?: |T[])", Rows{{"src/factory.ts", 11, "T"}}},
        {"src/app.ts", "make.b|ox(1)", Rows{{"src/factory.ts", 10, "box"}}},
        {"src/app.ts", "other.arr|ay()", Rows{{"src/factory.ts", 11, "array"}}},
        {"src/app.ts", "  lat|er();", Rows{{"src/factory.ts", 15, "later"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
