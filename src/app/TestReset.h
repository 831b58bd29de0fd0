// Test-only reset of every manager and every piece of static state, so each test starts as a fresh process.
#pragma once

namespace Zembrin {

// Destroys every manager instance (most recently created first) and puts the event bus, the random tool, the
// log sink and every other static state back to how the process started.
void TestReset();

} // namespace Zembrin
