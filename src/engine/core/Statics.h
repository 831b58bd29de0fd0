// The one place that knows every piece of static state, so tests can start each case fresh.
#pragma once

#include <functional>
#include <string>

namespace Zembrin::Engine::Statics {

// Registers a function that puts one piece of static state back to how the process started. Returns true, so
// it can initialise a namespace-scope flag. Registering the same name again replaces the earlier function.
bool RegisterReset(const std::string& name, std::function<void()> reset);

// Test-only: runs every registered reset, in reverse order of registration (managers before the engine parts
// they use).
void ResetAll();

} // namespace Zembrin::Engine::Statics
