#pragma once
// A card body whose first payload carries a field with a default initializer,
// built as CardBody is: from payload records that are complete before the
// body that holds them. A payload defined inside its body would not be
// default-constructible until the body is, and the body's variant, and the
// body, would lose their default constructors; that is why CardBody's
// payloads stand before it, which the assertions below hold them to.

#include <string>
#include <type_traits>

#include "TolvanCore/workspace/CardBody.h"

namespace tolvan::testing {

struct PinnedNotePayload {
    std::string text;
    bool pinned = false;
    bool operator==(const PinnedNotePayload&) const = default;
};

struct PinnedCardBody {
    detail::CardPayloads<void, PinnedNotePayload
#define TOLVAN_CARD_KIND(payload, wire, window) , payload##Payload
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
                         >::Variant value;
    bool operator==(const PinnedCardBody&) const = default;
};

// Each row's payload is the record of its name that stands before CardBody.
#define TOLVAN_CARD_KIND(payload, wire, window) \
    static_assert(std::is_same_v<CardBody::payload, payload##Payload>, "CardBody::" #payload);
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND

static_assert(std::is_default_constructible_v<PinnedCardBody>);
static_assert(std::is_default_constructible_v<CardBody>);

}  // namespace tolvan::testing
