/*
 * Holds the out-of-line definition of the stack host's virtual destructor.
 */
#include "TolvanUI/views/workspace/CardStackHost.h"

namespace tolvan::ui {

CardStackHost::~CardStackHost() = default;

}  // namespace tolvan::ui
