/*
 * Makes one FakeClient, then aliases its ownership for the other two pointers, so whole_ must be
 * initialized first.
 */
#include "tests/support/client/FakeClientPtr.h"

#include "tests/support/FakeClient.h"

namespace tolvan::testing {

FakeClientPtr::FakeClientPtr()
    : whole_(std::make_shared<FakeClient>()),
      client_(whole_, static_cast<TolvanClient*>(whole_.get())),
      script_(whole_, static_cast<FakeScript*>(whole_.get())) {}

}  // namespace tolvan::testing
