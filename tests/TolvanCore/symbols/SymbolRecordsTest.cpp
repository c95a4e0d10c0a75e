/*
 * Checks the JSON form of the symbol records, which is what goes over the wire. Golden strings pin
 * the exact text: keys in alphabetical order, no spaces, and unset optional fields left out
 * instead of written as null. Round trips then show that decoding gives back an equal value. The
 * rest feeds in incomplete or odd input and separates what is tolerated, such as an unknown kind
 * or phase, from what throws DecodeError, such as a missing required field or a value of the wrong
 * JSON type.
 */
#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolKind.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan {
namespace {

// Needs a coding and an operator== for T, and notices only differences that this operator sees.
// Callers that pass a braced list must name T, since it can't be deduced from one.
template <class T>
void expectRoundTrips(const std::vector<T>& values) {
    for (const auto& value : values) {
        SCOPED_TRACE(encodeJson(value));
        EXPECT_EQ(decodeJson<T>(encodeJson(value)), value);
    }
}

// This one has a container and no parent, the next a parent and no container, so the pair covers
// both optional fields set and unset.
const SourceSymbol kMethod{"save", SymbolKind::Method, 12, 4, "Store", "func save(_ x: Int) {", {}};
const SourceSymbol kClass{"Store", SymbolKind::Class, 3, 0, {}, "final class Store: Base {", "Base"};

TEST(SymbolKind, NamesAreWireTolerant) {
    // Must follow the order of kAllSymbolKinds, because one index walks both. The first four are
    // the kinds that isType() accepts; the kind called "type" is not among them.
    const char* names[] = {"class", "interface", "trait", "enum", "function", "method", "property", "constant", "type"};
    int index = 0;
    for (const SymbolKind kind : kAllSymbolKinds) {
        SCOPED_TRACE(names[index]);
        EXPECT_EQ(encodeJson(kind), std::string("\"") + names[index] + "\"");
        EXPECT_EQ(decodeJson<SymbolKind>(encodeJson(kind)), kind);
        EXPECT_EQ(isType(kind), index < 4);
        ++index;
    }
    // A name that isn't known becomes Type, so a record with a newer kind can still be read. Only
    // a value that is no string at all is refused.
    EXPECT_EQ(decodeJson<SymbolKind>(R"("macro")"), SymbolKind::Type);
    EXPECT_EQ(decodeJson<SymbolKind>(R"("Class")"), SymbolKind::Type);  // exact case
    EXPECT_THROW(decodeJson<SymbolKind>("1"), DecodeError);
}

TEST(SourceSymbolCoding, GoldenAndRoundTrips) {
    EXPECT_EQ(encodeJson(kMethod), R"({"column":4,"container":"Store","kind":"method","line":12,"name":"save",)"
                                   R"("signature":"func save(_ x: Int) {"})");
    // The delimiter x is needed because the signature "f()" contains a bracket followed by a
    // quote, which would end a plain raw string early.
    EXPECT_EQ(encodeJson(SourceSymbol{"f", SymbolKind::Function, 1, 0, {}, "f()", {}}),
              R"x({"column":0,"kind":"function","line":1,"name":"f","signature":"f()"})x");
    expectRoundTrips<SourceSymbol>({kMethod, kClass});
    // Only the signature is missing here. Container and parent may be absent, as the golden text
    // above shows, but the signature may not.
    EXPECT_THROW(decodeJson<SourceSymbol>(R"({"column":0,"kind":"function","line":1,"name":"f"})"), DecodeError);
}

TEST(SymbolHitCoding, GoldenRoundTripsAndUnknownKinds) {
    // Built from the symbol that has a parent, to show that a hit doesn't carry it: "Base" appears
    // nowhere in the text except within the signature.
    const SymbolHit hit = SymbolHit::make("api", "Sources/Store.swift", kClass);
    EXPECT_EQ(encodeJson(hit), R"({"column":0,"kind":"class","line":3,"name":"Store","path":"Sources/Store.swift",)"
                               R"("root":"api","signature":"final class Store: Base {"})");  // no parent
    expectRoundTrips<SymbolHit>({hit, SymbolHit::make("r", "a.php", kMethod)});

    Json j = encodeJsonValue(hit);
    j["kind"] = "macro";
    const auto decoded = decodeJson<SymbolHit>(j.dump());
    EXPECT_EQ(decoded.kind, SymbolKind::Type);
    // The unknown name is not preserved: what came in as "macro" goes out as "type".
    EXPECT_EQ(encodeJsonValue(decoded)["kind"], "type");
    // The kind is still "macro" at this point, which was just accepted, so the exception can only
    // come from the missing signature.
    j.erase("signature");
    EXPECT_THROW(decodeJson<SymbolHit>(j.dump()), DecodeError);
}

TEST(SymbolContextCoding, AccessDefaultsToPlainAndMustBeKnown) {
    const SymbolContext full{"a.php", SymbolAccess::Static, "self", 10, 2};
    EXPECT_EQ(encodeJson(full), R"({"access":"static","column":2,"line":10,"path":"a.php","receiver":"self"})");
    // The access is written even when it has its default value, unlike the optional fields.
    EXPECT_EQ(encodeJson(SymbolContext{}), R"({"access":"plain"})");
    expectRoundTrips<SymbolContext>(
        {full, {}, {{}, SymbolAccess::Instance, "$this", {}, {}}, {{}, SymbolAccess::New, {}, 1, {}}});
    EXPECT_EQ(decodeJson<SymbolContext>("{}"), SymbolContext{});
    // Stricter than the symbol kind: an access that is left out means plain, but an unknown one
    // throws instead of falling back.
    EXPECT_THROW(decodeJson<SymbolContext>(R"({"access":"protected"})"), DecodeError);

    // The context may be left out and then equals a default one. The name may not, and its "$" is
    // kept as sent.
    const auto request = decodeJson<SymbolDefinitionsRequest>(R"({"name":"$save"})");
    EXPECT_EQ(request, (SymbolDefinitionsRequest{"$save", {}}));
    EXPECT_EQ(request.context.access, SymbolAccess::Plain);
    expectRoundTrips<SymbolDefinitionsRequest>({{"save", full}, {"x", {}}});
    EXPECT_THROW(decodeJson<SymbolDefinitionsRequest>(R"({"context":{}})"), DecodeError);
}

TEST(SymbolStatusCoding, DefaultsAndTolerantPhase) {
    // "indexed" is the one field a status can't do without. The others take their defaults, and
    // "ready" defaults to true, so a short answer reads as a finished index.
    const auto bare = decodeJson<SymbolStatus>(R"({"indexed":3})");
    EXPECT_EQ(bare, (SymbolStatus{.indexed = 3}));
    EXPECT_TRUE(bare.ready);
    EXPECT_EQ(bare.phase, SymbolPhase::Idle);
    EXPECT_EQ(encodeJson(bare),
              R"({"cppHeaders":false,"done":0,"indexed":3,"installing":[],"missing":{},"packs":[],"phase":"idle",)"
              R"("ready":true,"suggested":[],"symbols":0,"total":0})");

    const SymbolStatus busy{
        10, 200, {"swift"}, {{"php", 4}, {"rb", 1}}, false, SymbolPhase::Installing, 1, 2, {"php", "ruby"}, {"go"}};
    std::vector<SymbolStatus> values{bare, busy};
    // bare is idle and busy is installing; the loop adds the phases in between so that their names
    // make the round trip as well.
    for (auto phase : {SymbolPhase::Walking, SymbolPhase::Loading, SymbolPhase::Indexing}) {
        SymbolStatus s = busy;
        s.phase = phase;
        values.push_back(s);
    }
    // A failed build's reason goes on the wire only when there is one.
    SymbolStatus failed = bare;
    failed.failure = "the symbol index could not be built: out of memory";
    EXPECT_EQ(
        encodeJson(failed),
        R"({"cppHeaders":false,"done":0,"failure":"the symbol index could not be built: out of memory","indexed":3,)"
        R"("installing":[],"missing":{},"packs":[],"phase":"idle","ready":true,"suggested":[],"symbols":0,)"
        R"("total":0})");
    values.push_back(failed);
    // A root whose headers the box reads as C++ says so.
    SymbolStatus headers = bare;
    headers.cppHeaders = true;
    values.push_back(headers);
    EXPECT_TRUE(decodeJson<SymbolStatus>(R"({"indexed":1,"cppHeaders":true})").cppHeaders);
    expectRoundTrips(values);

    // An unknown phase name falls back to Idle, while the number 2 in the table below throws. Nor
    // are other types converted there: "4" is no count and 1 is no boolean.
    EXPECT_EQ(decodeJson<SymbolStatus>(R"({"indexed":0,"phase":"compacting"})").phase, SymbolPhase::Idle);
    for (const char* bad :
         {"{}", R"({"indexed":1,"phase":2})", R"({"indexed":1,"missing":{"php":"4"}})", R"({"indexed":1,"ready":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<SymbolStatus>(bad), DecodeError);
    }
}

TEST(LanguagePackCoding, GoldenAndRoundTrips) {
    const LanguagePackInfo php{"php", "PHP", {"php", "phtml"}, "1.2.0", 900, false, "Web", "download failed"};
    EXPECT_EQ(encodeJson(php), R"({"bundle":"Web","error":"download failed","extensions":["php","phtml"],"id":"php",)"
                               R"("installed":false,"name":"PHP","size":900,"version":"1.2.0"})");
    // The second pack has no error and no extensions. The error is then left out of the text, but
    // the empty list must come back as an empty list.
    expectRoundTrips<LanguagePackInfo>({php, {"swift", "Swift", {}, "0.1", 0, true, "Apple", {}}});
    Json j = encodeJsonValue(php);
    j.erase("bundle");
    EXPECT_THROW(decodeJson<LanguagePackInfo>(j.dump()), DecodeError);

    const InstallPacksRequest install{{"php", "go"}};
    EXPECT_EQ(encodeJson(install), R"({"ids":["php","go"]})");
    // An empty request survives the round trip although "{}" throws, so the encoder has to write
    // "ids" even when the list is empty.
    expectRoundTrips<InstallPacksRequest>({install, {}});
    EXPECT_THROW(decodeJson<InstallPacksRequest>("{}"), DecodeError);
}

}  // namespace
}  // namespace tolvan
