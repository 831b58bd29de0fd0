// Test-only reset of every manager and every piece of static state.
#include "app/TestReset.h"

#include "engine/core/Statics.h"

namespace Zembrin {

void TestReset() {
    Engine::Statics::ResetAll();
}

} // namespace Zembrin
