#pragma once
// Gives a result's buffer back to the box. The task holds only the calls and
// the id, never a card, so a closed card still gives its buffer back; a
// failure changes nothing. GUI thread only.

namespace tolvan {
struct Uuid;
}  // namespace tolvan

namespace tolvan::ui {

class ClientCalls;

void releaseQueryResult(const ClientCalls& calls, const Uuid& id);

}  // namespace tolvan::ui
