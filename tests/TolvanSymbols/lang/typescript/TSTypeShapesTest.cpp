#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

class TSTypeShapesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

struct ShapeCase {
    const char* path;
    const char* site;
    Definition first;
};

void expectShapeFirst(const testing::SourceProject& project, const std::vector<ShapeCase>& cases) {
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.site);
        const auto rows = project.definitionsAt(c.path, c.site);
        EXPECT_EQ((rows && !rows->empty() ? rows->front() : Definition{"(none)", 0, ""}), c.first);
    }
}

// Types made by wrapping an object type in one of the language's own
// mapping types, then joined with others: the members are those of the
// object written inside, never a same-named member found elsewhere.
TEST_F(TSTypeShapesTest, MembersOfObjectsWrappedInMappingTypes) {
    const testing::SourceProject project(testing::SourceProject::Files{
        // Unrelated members of the same names, which a search by name finds.
        {"src/other.ts", R"(export interface Other {
  left: number;
  top: number;
  hue: string;
  depth: number;
  label: string;
  grade: number;
  tint: string;
}
)"},
        {"src/spot.ts", R"(export type Spot = Readonly<{ left: number; top: number }>;
export type Loose = Partial<{ hue: string; depth: number }>;
export type Firm = Required<{ label?: string }>;
export interface Whole {
  grade: number;
  tint: string;
  hidden: boolean;
}
export type Some = Pick<Whole, 'grade'>;
export type Rest = Omit<Whole, 'hidden'>;
export type Marked = Spot & { mark: 'spot' };
export type Either = Readonly<{ left: number }> | Readonly<{ top: number }>;
export type Deep = Readonly<Partial<{ depth: number }>>;
)"},
        {"src/use.ts", R"(import { Spot, Loose, Firm, Some, Rest, Marked, Deep } from './spot';
export function use(s: Spot, l: Loose, f: Firm, o: Some, r: Rest, m: Marked, d: Deep) {
  s.left;
  l.hue;
  f.label;
  o.grade;
  r.tint;
  m.top;
  m.mark;
  d.depth;
}
type Local = Readonly<{ hue: string }> & { tint: string };
export function local(x: Local, y: Readonly<{ grade: number }>) {
  x.hue;
  x.tint;
  y.grade;
}
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/use.ts", "s.le|ft;", {"src/spot.ts", 1, "left"}},
        {"src/use.ts", "l.h|ue;", {"src/spot.ts", 2, "hue"}},
        {"src/use.ts", "f.la|bel;", {"src/spot.ts", 3, "label"}},
        {"src/use.ts", "o.gr|ade;", {"src/spot.ts", 5, "grade"}},
        {"src/use.ts", "r.ti|nt;", {"src/spot.ts", 6, "tint"}},
        {"src/use.ts", "m.t|op;", {"src/spot.ts", 1, "top"}},
        {"src/use.ts", "m.ma|rk;", {"src/spot.ts", 11, "mark"}},
        {"src/use.ts", "d.de|pth;", {"src/spot.ts", 13, "depth"}},
        {"src/use.ts", "x.h|ue;", {"src/use.ts", 12, "hue"}},
        {"src/use.ts", "x.ti|nt;", {"src/use.ts", 12, "tint"}},
        {"src/use.ts", "y.gr|ade;", {"src/use.ts", 13, "grade"}},
    };
    expectShapeFirst(project, cases);
}

// A union of objects written in place has each key where the first
// alternative that writes it declares it, however many alternatives the
// union has and whether it starts with a bar; inside a case of a switch on
// its discriminant, the alternative the case names.
TEST_F(TSTypeShapesTest, KeysOfUnionsAreTheFirstAlternativesThatWriteThem) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/act.ts", R"(export type Act =
  | { kind: 'go'; speed: number }
  | { kind: 'stop'; at: number }
  | { kind: 'wait'; at: string };
export type Pair = { side: 'l' } | Readonly<{ side: 'r'; far: boolean }>;
export function run(act: Act, pair: Pair) {
  switch (act.kind) {
    case 'wait':
      return act.at;
    case 'stop':
      return act.at;
  }
  return pair.side;
}
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/act.ts", "switch (act.ki|nd)", {"src/act.ts", 2, "kind"}},
        {"src/act.ts", "'wait':\n      return act.a|t;", {"src/act.ts", 4, "at"}},
        {"src/act.ts", "'stop':\n      return act.a|t;", {"src/act.ts", 3, "at"}},
        {"src/act.ts", "pair.si|de", {"src/act.ts", 5, "side"}},
    };
    expectShapeFirst(project, cases);
}

// An exported constant holding an object literal, plain or `as const`, has
// the literal's keys as its members in its own file and where it is imported.
TEST_F(TSTypeShapesTest, KeysOfExportedConstantObjects) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/other.ts", R"(export const other = { UP: 1, DOWN: 2, title: '', nested: { deep: 1 } };
)"},
        {"src/keys.ts", R"(export const KEYS = { UP: "ArrowUp", DOWN: "ArrowDown" };
export const FIXED = {
  title: "Box",
  nested: { deep: true },
} as const;
const hidden = { UP: 3 };
const sealed = { DOWN: 4 } as const;
export function own() {
  return KEYS.UP + FIXED.title + hidden.UP + FIXED.nested.deep + sealed.DOWN;
}
)"},
        {"src/use.ts", R"(import { KEYS, FIXED } from './keys';
import * as all from './keys';
export function use() {
  return KEYS.DOWN + FIXED.title + FIXED.nested.deep + all.KEYS.UP;
}
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/keys.ts", "KEYS.U|P + FIXED", {"src/keys.ts", 1, "UP"}},
        {"src/keys.ts", "FIXED.ti|tle + hidden", {"src/keys.ts", 3, "title"}},
        {"src/keys.ts", "hidden.U|P", {"src/keys.ts", 6, "UP"}},
        {"src/keys.ts", "FIXED.nested.de|ep +", {"src/keys.ts", 4, "deep"}},
        {"src/keys.ts", "sealed.DO|WN", {"src/keys.ts", 7, "DOWN"}},
        {"src/use.ts", "KEYS.DO|WN", {"src/keys.ts", 1, "DOWN"}},
        {"src/use.ts", "FIXED.ti|tle", {"src/keys.ts", 3, "title"}},
        {"src/use.ts", "FIXED.nes|ted.deep", {"src/keys.ts", 4, "nested"}},
        {"src/use.ts", "FIXED.nested.de|ep", {"src/keys.ts", 4, "deep"}},
        {"src/use.ts", "all.KEYS.U|P", {"src/keys.ts", 1, "UP"}},
    };
    expectShapeFirst(project, cases);
}

// An element of an array of object literals, reached through an array
// method's callback, a for-of loop, `find` or an index, has the keys of the
// literals, the first one's where several write a key, in the array's own
// file and where it is imported.
TEST_F(TSTypeShapesTest, ElementsOfArraysOfLiteralsHaveTheirKeys) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/other.ts", R"(export interface Other {
  title: string;
  href: string;
  label: string;
  value: number;
}
)"},
        {"src/nav.ts", R"(export const NAV = [
  { title: "Home", href: "/" },
  { title: "Docs", href: "/docs", label: "d" },
];
const SCALE = [{ value: 1 }, { value: 1e3 }] as const;
export function links(n: number) {
  const found = SCALE.slice().reverse().find((step) => n >= step.value);
  for (const entry of NAV) entry.label;
  return NAV.map((item) => item.title + item.href) + found?.value + SCALE[1].value;
}
)"},
    });
    const testing::SourceProject imported(testing::SourceProject::Files{
        {"src/other.ts", R"(export interface Other {
  title: string;
  href: string;
  label: string;
}
)"},
        {"src/config.ts", R"(export const NAV = [
  { title: "Home", href: "/" },
  { title: "Docs", href: "/docs", label: "d" },
];
)"},
        {"src/index.ts", "export * from './config';\n"},
        {"src/menu.ts", R"(import { NAV } from '.';
export function menu() {
  for (const entry of NAV) entry.label;
  const home = NAV.find((n) => n.href === '/');
  return NAV.slice(1).map((item) => item.title) + home?.href + NAV[0].title;
}
)"},
    });
    expectShapeFirst(imported, {
                                   {"src/menu.ts", "entry.la|bel", {"src/config.ts", 3, "label"}},
                                   {"src/menu.ts", "n.hr|ef ===", {"src/config.ts", 2, "href"}},
                                   {"src/menu.ts", "item.ti|tle", {"src/config.ts", 2, "title"}},
                                   {"src/menu.ts", "home?.hr|ef", {"src/config.ts", 2, "href"}},
                                   {"src/menu.ts", "NAV[0].ti|tle", {"src/config.ts", 2, "title"}},
                               });
    const std::vector<ShapeCase> cases = {
        {"src/nav.ts", "step.va|lue)", {"src/nav.ts", 5, "value"}},
        {"src/nav.ts", "entry.la|bel", {"src/nav.ts", 3, "label"}},
        {"src/nav.ts", "item.ti|tle", {"src/nav.ts", 2, "title"}},
        {"src/nav.ts", "item.hr|ef", {"src/nav.ts", 2, "href"}},
        {"src/nav.ts", "found?.va|lue", {"src/nav.ts", 5, "value"}},
        {"src/nav.ts", "SCALE[1].va|lue", {"src/nav.ts", 5, "value"}},
    };
    expectShapeFirst(project, cases);
}

// A parameter destructured from a props object takes each name's type from
// the props type, named by an alias or an interface (here or imported) or
// written in place, as components are written.
TEST_F(TSTypeShapesTest, DestructuredParametersTakeTheirTypesFromTheProps) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/other.ts", R"(export interface Other {
  title: string;
  open(): void;
  size: number;
  name: string;
  note: string;
  shell: number;
}
)"},
        {"src/model.ts", R"(export interface Entry {
  title: string;
  size: number;
  owner: { name: string };
}
export interface Shell {
  open(): void;
}
export type CardProps = { entry: Entry; shell?: Shell; extra?: { note: string } | null };
)"},
        {"src/more.tsx", R"(import { CardProps } from './model';
export function Nested({ entry: { owner }, extra }: CardProps) {
  return owner.name + extra?.note;
}
export function Rest({ entry, ...others }: CardProps) {
  return others.shell + entry.owner.name;
}
)"},
        {"src/card.tsx", R"(import { Entry, Shell, CardProps } from './model';
type ListProps = { entries: Entry[]; first: Entry };
interface PaneProps {
  entry: Entry;
}
export function Card({ entry, shell }: CardProps) {
  shell?.open();
  return <b>{entry.title}</b>;
}
export function List({ first, entries: all }: ListProps) {
  return <i>{first.size}{all.map((e) => e.title)}</i>;
}
export const Pane = ({ entry: shown }: PaneProps) => <p>{shown.title}</p>;
export function Inline({ shell }: { shell: Shell }) {
  shell.open();
}
export function Default({ entry = { title: '', size: 0 } }: { entry?: Entry }) {
  return entry.size;
}
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/card.tsx", "entry.ti|tle}</b>", {"src/model.ts", 2, "title"}},
        {"src/card.tsx", "shell?.op|en()", {"src/model.ts", 7, "open"}},
        {"src/more.tsx", "return owner.na|me", {"src/model.ts", 4, "name"}},
        {"src/more.tsx", "extra?.no|te", {"src/model.ts", 9, "note"}},
        {"src/more.tsx", "others.sh|ell", {"src/model.ts", 9, "shell"}},
        {"src/more.tsx", "entry.owner.na|me", {"src/model.ts", 4, "name"}},
        {"src/card.tsx", "first.si|ze", {"src/model.ts", 3, "size"}},
        {"src/card.tsx", "e.ti|tle)", {"src/model.ts", 2, "title"}},
        {"src/card.tsx", "shown.ti|tle", {"src/model.ts", 2, "title"}},
        {"src/card.tsx", "shell.op|en();\n}\nexport function Default", {"src/model.ts", 7, "open"}},
        {"src/card.tsx", "entry.si|ze;", {"src/model.ts", 3, "size"}},
    };
    expectShapeFirst(project, cases);
}

// An attribute of a component's element is the prop the component declares,
// also where its props are written in place; where the props are a type of
// a package the root does not hold, or the element is one of such a
// package's, the attribute declares itself.
TEST_F(TSTypeShapesTest, AttributesOfElementsAreTheComponentsProps) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/other.ts", R"(export interface Other {
  text: string;
  wide: boolean;
  open: boolean;
  side: string;
  tone: string;
}
)"},
        {"src/tip.tsx", R"(import * as Kit from 'outside-kit';
import { Panel } from 'outside-panel';
export default function Tip({ text, wide }: { text: string; wide?: boolean }) {
  return <Kit.Root open={wide}><Panel side="top" />{text}</Kit.Root>;
}
export const Badge = ({ tone }: { tone: string } & Kit.RootProps) => <b>{tone}</b>;
interface PortalProps extends Kit.PortalProps {
  open?: boolean;
}
const Portal = ({ open, ...rest }: PortalProps) => <Kit.Portal {...rest} />;
export const Shown = () => <Portal open side="left" />;
export function Held(Given: typeof Portal) {
  return <Given side="right" />;
}
)"},
        {"src/page.tsx", R"(import Tip, { Badge } from './tip';
type ShadeProps = React.HTMLAttributes<HTMLDivElement>;
function Shade({ ...rest }: ShadeProps) { return <div {...rest} />; }
export function Page() {
  return <main><Tip text="a" wide /><Shade tone="x" /><Badge tone="y" /></main>;
}
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/page.tsx", "<Tip te|xt=", {"src/tip.tsx", 3, "text"}},
        {"src/page.tsx", "wi|de />", {"src/tip.tsx", 3, "wide"}},
        {"src/page.tsx", "<Badge to|ne=", {"src/tip.tsx", 6, "tone"}},
        {"src/page.tsx", "<Shade to|ne=", {"src/page.tsx", 5, "tone"}},
        {"src/tip.tsx", "<Kit.Root op|en=", {"src/tip.tsx", 4, "open"}},
        {"src/tip.tsx", "<Panel si|de=", {"src/tip.tsx", 4, "side"}},
        {"src/tip.tsx", "<Portal op|en", {"src/tip.tsx", 8, "open"}},
        {"src/tip.tsx", "open si|de=", {"src/tip.tsx", 11, "side"}},
    };
    expectShapeFirst(project, cases);
    // A component a parameter holds may be any: its attribute is not taken
    // for a declaration of its own.
    const auto given = project.definitionsAt("src/tip.tsx", "<Given si|de=");
    EXPECT_TRUE(!given || given->empty() || !(given->front() == Definition{"src/tip.tsx", 13, "side"}));
}

// A folder's index that passes on another module's default export
// (`export { default } from './Card'`) gives what that module declares, to
// a default import of the folder and to its elements' attributes.
TEST_F(TSTypeShapesTest, ADefaultPassedOnByAnIndexIsTheModulesOwn) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/ui/Card/index.ts", "export { default } from './Card';\n"},
        {"src/ui/Card/Card.tsx", R"(interface Props {
  heading: string;
}
export default function Card({ heading }: Props) {
  return <h3>{heading}</h3>;
}
)"},
        {"src/ui/Note/index.ts", "export { default as Note } from './Note';\n"},
        {"src/ui/Note/Note.tsx", R"(export default function Note({ text }: { text: string }) {
  return <p>{text}</p>;
}
)"},
        {"src/page.tsx", R"(import Card from './ui/Card';
import { Note } from './ui/Note';
export const page = <Card heading="a"><Note text="b" /></Card>;
export const made = Card({ heading: 'c' });
)"},
    });
    const std::vector<ShapeCase> cases = {
        {"src/page.tsx", "<Ca|rd heading", {"src/ui/Card/Card.tsx", 4, "Card"}},
        {"src/page.tsx", "<Card head|ing=", {"src/ui/Card/Card.tsx", 2, "heading"}},
        {"src/page.tsx", "= Ca|rd({", {"src/ui/Card/Card.tsx", 4, "Card"}},
        {"src/page.tsx", "<No|te text", {"src/ui/Note/Note.tsx", 1, "Note"}},
        {"src/page.tsx", "<Note te|xt=", {"src/ui/Note/Note.tsx", 1, "text"}},
    };
    expectShapeFirst(project, cases);
}

}  // namespace
}  // namespace tolvan
