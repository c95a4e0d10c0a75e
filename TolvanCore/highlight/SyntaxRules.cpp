#include "TolvanCore/highlight/SyntaxRules.h"

#include <array>
#include <string_view>

namespace tolvan {

namespace {

using Kind = SyntaxToken::Kind;

constexpr std::string_view kCommonSql =
    "select, from, where, and, or, not, in, is, null, as, order, by, group, limit, offset, join, left, right, "
    "inner, outer, full, cross, on, using, having, insert, into, update, set, delete, values, with, recursive, "
    "case, when, then, else, end, distinct, desc, asc, interval, union, all, exists, between, like, ilike, true, "
    "false, returning, create, table, alter, drop, index, primary, key, references, foreign, default, constraint, "
    "begin, commit, rollback, cast, over, partition, window, lateral, explain, analyze, filter, any, some, nulls, "
    "first, last, unique, check, view, materialized, returns, language, trigger";
constexpr std::string_view kPostgresSql = "ilike, returning, interval, lateral, materialized";
constexpr std::string_view kSqliteSql = "returning, pragma, glob, autoincrement, without rowid, strict";
constexpr std::string_view kMysqlSql = "straight_join, limit, unsigned, auto_increment, regexp, show, describe";

constexpr std::string_view kPhp =
    "abstract, and, array, as, break, callable, case, catch, class, clone, const, continue, declare, default, do, "
    "echo, else, elseif, empty, enum, extends, final, finally, fn, for, foreach, function, global, goto, if, "
    "implements, include, include_once, instanceof, insteadof, interface, isset, list, match, namespace, new, null, "
    "or, print, private, protected, public, readonly, require, require_once, return, static, switch, throw, trait, "
    "try, unset, use, var, while, yield, true, false, self, parent, mixed, void, int, string, bool, float, iterable, "
    "object, never";
constexpr std::string_view kScript =
    "break, case, catch, class, const, continue, debugger, default, delete, do, else, export, extends, finally, "
    "for, function, if, import, in, instanceof, new, return, super, switch, this, throw, try, typeof, var, void, "
    "while, with, yield, let, static, async, await, of, from, as, type, interface, enum, implements, private, "
    "protected, public, readonly, abstract, declare, namespace, keyof, infer, is, null, undefined, true, false, any, "
    "unknown, never, number, string, boolean, satisfies";
constexpr std::string_view kJson = "true, false, null";
constexpr std::string_view kYaml = "true, false, null, yes, no, on, off";
constexpr std::string_view kCss = "from, to, and, not, only";
constexpr std::string_view kSwift =
    "actor, as, associatedtype, async, await, break, case, catch, class, continue, default, defer, deinit, do, else, "
    "enum, extension, fallthrough, false, fileprivate, for, func, guard, if, import, in, init, inout, internal, is, "
    "let, nil, nonisolated, open, operator, private, protocol, public, repeat, rethrows, return, self, Self, some, "
    "static, struct, subscript, super, switch, throw, throws, true, try, typealias, var, where, while";
constexpr std::string_view kPython =
    "and, as, assert, async, await, break, class, continue, def, del, elif, else, except, False, finally, for, from, "
    "global, if, import, in, is, lambda, None, nonlocal, not, or, pass, raise, return, True, try, while, with, yield";
constexpr std::string_view kShell =
    "if, then, else, elif, fi, for, in, do, done, while, until, case, esac, function, return, export, local, "
    "readonly, set, unset, echo, exit";
constexpr std::string_view kJava =
    "abstract, assert, break, case, catch, class, const, continue, default, do, else, enum, extends, final, "
    "finally, for, goto, if, implements, import, instanceof, interface, native, new, package, private, protected, "
    "public, return, static, strictfp, super, switch, synchronized, this, throw, throws, transient, try, volatile, "
    "while, var, record, sealed, permits, yield, true, false, null";
constexpr std::string_view kJavaTypes = "boolean, byte, char, short, int, long, float, double, void";
constexpr std::string_view kKotlin =
    "as, break, class, continue, do, else, false, for, fun, if, in, interface, is, null, object, package, return, "
    "super, this, throw, true, try, typealias, typeof, val, var, when, while, by, catch, constructor, finally, "
    "import, init, where, actual, abstract, annotation, companion, const, crossinline, data, enum, expect, external, "
    "final, infix, inline, inner, internal, lateinit, noinline, open, operator, out, override, private, protected, "
    "public, reified, sealed, suspend, tailrec, vararg";
constexpr std::string_view kC =
    "auto, break, case, const, continue, default, do, else, enum, extern, for, goto, if, inline, register, restrict, "
    "return, sizeof, static, struct, switch, typedef, union, volatile, while, _Alignas, _Alignof, _Atomic, "
    "_Generic, _Noreturn, _Static_assert, _Thread_local, alignas, alignof, static_assert, thread_local, typeof, "
    "true, false, NULL, nullptr";
constexpr std::string_view kCTypes =
    "char, short, int, long, float, double, void, signed, unsigned, bool, _Bool, _Complex, size_t, ssize_t, "
    "ptrdiff_t, intptr_t, uintptr_t, wchar_t, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t, "
    "uint64_t, FILE";
constexpr std::string_view kCpp =
    "and, and_eq, asm, bitand, bitor, catch, class, co_await, co_return, co_yield, compl, concept, const_cast, "
    "consteval, constexpr, constinit, decltype, delete, dynamic_cast, explicit, export, final, friend, mutable, "
    "namespace, new, noexcept, not, not_eq, operator, or, or_eq, override, private, protected, public, "
    "reinterpret_cast, requires, static_cast, template, this, throw, try, typeid, typename, using, virtual, xor, "
    "xor_eq";
constexpr std::string_view kCppTypes = "char8_t, char16_t, char32_t";
constexpr std::string_view kCsharp =
    "abstract, as, base, break, case, catch, checked, class, const, continue, default, delegate, do, else, enum, "
    "event, explicit, extern, false, finally, fixed, for, foreach, goto, if, implicit, in, interface, internal, is, "
    "lock, namespace, new, null, operator, out, override, params, private, protected, public, readonly, ref, "
    "return, sealed, sizeof, stackalloc, static, struct, switch, this, throw, true, try, typeof, unchecked, unsafe, "
    "using, virtual, volatile, while, var, async, await, record, yield, when, where, nameof, with, get, set, init";
constexpr std::string_view kCsharpTypes =
    "bool, byte, sbyte, char, decimal, double, float, int, uint, long, ulong, short, ushort, object, string, void, "
    "dynamic, nint, nuint";
constexpr std::string_view kGo =
    "break, case, chan, const, continue, default, defer, else, fallthrough, for, func, go, goto, if, import, "
    "interface, map, package, range, return, select, struct, switch, type, var, true, false, nil, iota";
constexpr std::string_view kGoTypes =
    "bool, byte, complex64, complex128, error, float32, float64, int, int8, int16, int32, int64, rune, string, uint, "
    "uint8, uint16, uint32, uint64, uintptr, any, comparable";
constexpr std::string_view kRust =
    "as, async, await, break, const, continue, crate, dyn, else, enum, extern, false, fn, for, if, impl, in, let, "
    "loop, match, mod, move, mut, pub, ref, return, self, Self, static, struct, super, trait, true, type, unsafe, "
    "use, where, while, yield, union, macro_rules";
constexpr std::string_view kRustTypes =
    "i8, i16, i32, i64, i128, isize, u8, u16, u32, u64, u128, usize, f32, f64, bool, char, str";
constexpr std::string_view kScala =
    "abstract, case, catch, class, def, do, else, enum, export, extends, false, final, finally, for, forSome, given, "
    "if, implicit, import, lazy, match, new, null, object, override, package, private, protected, return, sealed, "
    "super, then, this, throw, trait, true, try, type, using, val, var, while, with, yield, extension, inline, "
    "opaque, transparent, derives, end";
constexpr std::string_view kRuby =
    "BEGIN, END, alias, and, begin, break, case, class, def, defined, do, else, elsif, end, ensure, false, for, if, "
    "in, module, next, nil, not, or, redo, rescue, retry, return, self, super, then, true, undef, unless, until, "
    "when, while, yield, __FILE__, __LINE__, __method__, require, require_relative, include, extend, attr_reader, "
    "attr_writer, attr_accessor, private, protected, public, raise, lambda, proc";
constexpr std::string_view kLua =
    "and, break, do, else, elseif, end, false, for, function, goto, if, in, local, nil, not, or, repeat, return, "
    "then, true, until, while, self";
constexpr std::string_view kElixir =
    "after, alias, and, case, catch, cond, def, defdelegate, defexception, defguard, defimpl, defmacro, defmacrop, "
    "defmodule, defoverridable, defp, defprotocol, defstruct, do, else, end, false, fn, for, if, import, in, nil, "
    "not, or, quote, raise, receive, require, rescue, try, true, unless, unquote, use, when, with";
constexpr std::string_view kElixirDefiners = "def, defp, defmacro, defmacrop, defguard, defdelegate";
constexpr std::string_view kZig =
    "addrspace, align, allowzero, and, anyframe, anytype, asm, async, await, break, callconv, catch, comptime, "
    "const, continue, defer, else, enum, errdefer, error, export, extern, fn, for, if, inline, linksection, "
    "noalias, noinline, nosuspend, opaque, or, orelse, packed, pub, resume, return, struct, suspend, switch, test, "
    "threadlocal, try, union, unreachable, usingnamespace, var, volatile, while, true, false, null, undefined";
constexpr std::string_view kZigTypes =
    "i8, i16, i32, i64, i128, isize, u8, u16, u32, u64, u128, usize, f16, f32, f64, f80, f128, bool, void, "
    "noreturn, type, anyerror, anyopaque, comptime_int, comptime_float, c_int, c_uint, c_long, c_ulong, c_char";
constexpr std::string_view kDart =
    "abstract, as, assert, async, await, base, break, case, catch, class, const, continue, covariant, default, "
    "deferred, do, dynamic, else, enum, export, extends, extension, external, factory, false, final, finally, for, "
    "get, hide, if, implements, import, in, interface, is, late, library, mixin, new, null, on, operator, part, "
    "required, rethrow, return, sealed, set, show, static, super, switch, sync, this, throw, true, try, typedef, "
    "var, when, while, with, yield";
constexpr std::string_view kDartTypes = "int, double, num, bool, void";

std::shared_ptr<const WordSet> setOf(std::initializer_list<std::string_view> lists) {
    std::vector<std::u16string> words;
    for (std::string_view list : lists)
        for (auto& w : WordSet::splitList(list)) words.push_back(std::move(w));
    return std::make_shared<const WordSet>(words);
}

const std::shared_ptr<const WordSet>& emptySet() {
    static const auto set = std::make_shared<const WordSet>();
    return set;
}

// The C sets are shared by c and cpp.
const std::shared_ptr<const WordSet>& cKeywords() {
    static const auto set = setOf({kC});
    return set;
}
const std::shared_ptr<const WordSet>& cTypes() {
    static const auto set = setOf({kCTypes});
    return set;
}

SyntaxRules base(std::shared_ptr<const WordSet> keywords, std::vector<std::u16string> lineComments, bool slashStar) {
    SyntaxRules r;
    r.keywords = std::move(keywords);
    r.types = emptySet();
    r.definers = emptySet();
    r.lineComments = std::move(lineComments);
    if (slashStar) r.blockComment = SyntaxRules::MarkerPair{u"/*", u"*/"};
    return r;
}

SyntaxLongString escaping(std::u16string close) { return {std::move(close), true, false}; }
SyntaxLongString verbatim(std::u16string close) { return {std::move(close), false, false}; }
SyntaxLongString doubling(std::u16string close) { return {std::move(close), false, true}; }

SyntaxRules build(SyntaxLanguage language) {
    using L = SyntaxLanguage;
    switch (language) {
        case L::Php: {
            SyntaxRules r = base(setOf({kPhp}), {u"//", u"#"}, true);
            r.caseInsensitive = true;
            r.multilineStrings = r.dollarVariables = r.capitalTypes = true;
            return r;
        }
        case L::Script:
        case L::Vue: {
            SyntaxRules r = base(setOf({kScript}), {u"//"}, true);
            r.backtickStrings = r.capitalTypes = true;
            return r;
        }
        case L::Json: return base(setOf({kJson}), {u"//"}, true);
        case L::Yaml: return base(setOf({kYaml}), {u"#"}, false);
        case L::Css: return base(setOf({kCss}), {u"//"}, true);
        case L::Swift: {
            SyntaxRules r = base(setOf({kSwift}), {u"//"}, true);
            r.capitalTypes = true;
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", escaping(u"\"\"\""))};
            return r;
        }
        case L::Python: {
            SyntaxRules r = base(setOf({kPython}), {u"#"}, false);
            r.capitalTypes = true;
            // Docstrings: the text between three quotes, over any number of
            // lines, is a string, whatever words or lone quotes it holds.
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", escaping(u"\"\"\"")),
                             SyntaxStringForm::make(u"\'\'\'", escaping(u"\'\'\'"))};
            return r;
        }
        case L::Shell: {
            SyntaxRules r = base(setOf({kShell}), {u"#"}, false);
            r.dollarVariables = true;
            return r;
        }
        case L::Java: {
            SyntaxRules r = base(setOf({kJava}), {u"//"}, true);
            r.capitalTypes = r.shortChars = true;
            r.types = setOf({kJavaTypes});
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", escaping(u"\"\"\""))};
            r.atWords = Kind::Attribute;
            return r;
        }
        case L::Kotlin: {
            SyntaxRules r = base(setOf({kKotlin}), {u"//"}, true);
            r.capitalTypes = r.shortChars = true;
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", verbatim(u"\"\"\""))};
            r.atWords = Kind::Attribute;
            return r;
        }
        case L::C: {
            SyntaxRules r = base(cKeywords(), {u"//"}, true);
            r.shortChars = r.preprocessor = true;
            r.types = cTypes();
            return r;
        }
        case L::Cpp: {
            SyntaxRules r = base(setOf({kC, kCpp}), {u"//"}, true);
            r.capitalTypes = r.shortChars = r.preprocessor = true;
            r.types = setOf({kCTypes, kCppTypes});
            r.stringForms = {SyntaxStringForm::make(u"R\"(", verbatim(u")\""))};
            return r;
        }
        case L::Csharp: {
            SyntaxRules r = base(setOf({kCsharp}), {u"//"}, true);
            r.capitalTypes = r.shortChars = r.preprocessor = true;
            r.types = setOf({kCsharpTypes});
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", verbatim(u"\"\"\"")),
                             SyntaxStringForm::make(u"@\"", doubling(u"\"")),
                             SyntaxStringForm::make(u"@$\"", doubling(u"\""))};
            return r;
        }
        case L::Go: {
            SyntaxRules r = base(setOf({kGo}), {u"//"}, true);
            r.capitalTypes = r.shortChars = true;
            r.types = setOf({kGoTypes});
            r.stringForms = {SyntaxStringForm::make(u"`", verbatim(u"`"))};
            return r;
        }
        case L::Rust: {
            SyntaxRules r = base(setOf({kRust}), {u"//"}, true);
            r.multilineStrings = r.capitalTypes = r.rawHashes = r.shortChars = r.macros = true;
            r.types = setOf({kRustTypes});
            return r;
        }
        case L::Scala: {
            SyntaxRules r = base(setOf({kScala}), {u"//"}, true);
            r.capitalTypes = r.shortChars = true;
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", verbatim(u"\"\"\""))};
            r.atWords = Kind::Attribute;
            return r;
        }
        case L::Ruby: {
            SyntaxRules r = base(setOf({kRuby}), {u"#"}, false);
            r.multilineStrings = r.dollarVariables = r.capitalTypes = r.atoms = true;
            r.lineStartComment = SyntaxRules::MarkerPair{u"=begin", u"=end"};
            r.atWords = Kind::Variable;
            r.definers = setOf({"def"});
            return r;
        }
        case L::Lua: {
            SyntaxRules r = base(setOf({kLua}), {u"--"}, false);
            r.longBrackets = true;
            return r;
        }
        case L::Elixir: {
            SyntaxRules r = base(setOf({kElixir}), {u"#"}, false);
            r.multilineStrings = r.capitalTypes = r.atoms = true;
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", escaping(u"\"\"\"")),
                             SyntaxStringForm::make(u"'''", escaping(u"'''"))};
            r.atWords = Kind::Variable;
            r.definers = setOf({kElixirDefiners});
            return r;
        }
        case L::Zig: {
            SyntaxRules r = base(setOf({kZig}), {u"//"}, false);
            r.capitalTypes = r.shortChars = true;
            r.types = setOf({kZigTypes});
            r.lineStrings = {u"\\\\"};
            r.atWords = Kind::Function;
            return r;
        }
        case L::Dart: {
            SyntaxRules r = base(setOf({kDart}), {u"//"}, true);
            r.capitalTypes = true;
            r.types = setOf({kDartTypes});
            r.stringForms = {SyntaxStringForm::make(u"\"\"\"", escaping(u"\"\"\"")),
                             SyntaxStringForm::make(u"'''", escaping(u"'''"))};
            r.atWords = Kind::Attribute;
            return r;
        }
        case L::Sql:
        case L::Html:
        case L::Plain: return base(emptySet(), {}, false);
    }
    return base(emptySet(), {}, false);
}

SyntaxRules finished(SyntaxRules r) {
    auto mark = [&r](char16_t u) {
        if (u < 128) r.startUnits[u] = true;
    };
    for (char16_t u = 0; u < 128; ++u)
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_') mark(u);
    for (char16_t u : std::u16string_view(u"\"'`#@:$-[")) mark(u);
    for (const auto& m : r.lineComments) mark(m.front());
    for (const auto& m : r.lineStrings) mark(m.front());
    for (const auto& f : r.stringForms) mark(f.first);
    if (r.blockComment) mark(r.blockComment->open.front());
    return r;
}

SyntaxRules buildSql(SQLDialect::Family family) {
    using F = SQLDialect::Family;
    const bool mysqlLike = family == F::Mysql || family == F::Mariadb;
    const std::string_view extra = family == F::Postgres ? kPostgresSql : family == F::Sqlite ? kSqliteSql : kMysqlSql;
    SyntaxRules r =
        base(setOf({kCommonSql, extra}),
             mysqlLike ? std::vector<std::u16string>{u"--", u"#"} : std::vector<std::u16string>{u"--"}, true);
    r.caseInsensitive = true;
    return finished(std::move(r));
}

}  // namespace

SyntaxStringForm SyntaxStringForm::make(std::u16string open, SyntaxLongString string) {
    SyntaxStringForm form;
    form.first = open.empty() ? 0 : open.front();
    form.prefixed =
        form.first == u'@' || (form.first >= u'A' && form.first <= u'Z') || (form.first >= u'a' && form.first <= u'z');
    form.open = std::move(open);
    form.string = std::move(string);
    return form;
}

const SyntaxRules& SyntaxRules::forLanguage(SyntaxLanguage language) {
    static const auto all = [] {
        std::array<SyntaxRules, kAllSyntaxLanguages.size()> rules;
        for (SyntaxLanguage l : kAllSyntaxLanguages) rules[static_cast<std::size_t>(l)] = finished(build(l));
        return rules;
    }();
    return all[static_cast<std::size_t>(language)];
}

const SyntaxRules& SyntaxRules::sql(SQLDialect::Family family) {
    static const SyntaxRules postgres = buildSql(SQLDialect::Family::Postgres);
    static const SyntaxRules sqlite = buildSql(SQLDialect::Family::Sqlite);
    static const SyntaxRules mysql = buildSql(SQLDialect::Family::Mysql);
    switch (family) {
        case SQLDialect::Family::Postgres: return postgres;
        case SQLDialect::Family::Sqlite: return sqlite;
        case SQLDialect::Family::Mysql:
        case SQLDialect::Family::Mariadb: return mysql;
    }
    return postgres;
}

}  // namespace tolvan
