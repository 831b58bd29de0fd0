// Registry of the resets of every static state.
#include "engine/core/Statics.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Zembrin::Engine::Statics {
namespace {

// Keeps named reset functions in the order they were first registered and runs them backwards; a
// name registered again keeps its old place.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::function<void()>>> resets;
};

Registry& Get() {
    // Built on first use, so registering from another source file's static initialiser works
    // whatever order those run in.
    static Registry registry;
    return registry;
}

} // namespace

bool RegisterReset(const std::string& name, std::function<void()> reset) {
    std::lock_guard lock(Get().mutex);
    for (auto& entry : Get().resets) {
        if (entry.first == name) {
            entry.second = std::move(reset);
            return true;
        }
    }
    Get().resets.emplace_back(name, std::move(reset));
    return true;
}

void ResetAll() {
    // The resets run from a copy with the mutex released, so one that calls RegisterReset does not
    // deadlock.
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(Get().mutex);
        for (auto& entry : Get().resets) {
            copy.push_back(entry.second);
        }
    }
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        (*it)();
    }
}

} // namespace Zembrin::Engine::Statics
