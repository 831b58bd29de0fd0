// The game's event bus.
#include "app/MyEventHandler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace Zembrin {

struct MyEventHandler::State {
    EventMap eventMap;
    // Removals asked for while a delivery was in progress, applied when no delivery of their name runs.
    EventMap unRegisterQueue;
    // Names of the deliveries in progress, one entry per delivery, in the first `processingCount` slots. The
    // slots beyond keep their strings so that starting a delivery reuses their storage instead of allocating.
    std::vector<std::string> currentEventsProcessing;
    std::size_t processingCount = 0;
    // One flag, not a depth: a nested delivery clears it at its end while the outer one still runs.
    bool isDispatching = false;
    uint64_t nextSerial = 0;
};

const bool MyEventHandler::resetRegistered_ =
    Engine::Statics::RegisterReset("app.event-bus", &MyEventHandler::ResetForTests);

namespace {

const EventData noData;

void LogDeliveryFailure(std::string_view eventName, std::string_view message) {
    std::string text = "EventName: ";
    text.append(eventName).append(" Message: ").append(message).append("; StackTrace: ");
    text.append(Engine::Log::CurrentStackTrace()).append("; EventName:").append(eventName);
    Engine::Log::Error(text);
}

void LogBookkeepingFailure(std::string_view eventName, std::string_view message) {
    std::string text = "Removing Events Processing and Unregister queue: ";
    text.append(eventName).append(" Message: ").append(message).append("; StackTrace: ");
    text.append(Engine::Log::CurrentStackTrace()).append("; EventName:").append(eventName);
    Engine::Log::Error(text);
}

} // namespace

MyEventHandler::State& MyEventHandler::GetState() {
    // Never destroyed: the managers live until the process ends and unregister in their destructors, which run
    // among the exit handlers in an order no one chooses, so the bus must still be there after every one of them.
    union Lasting {
        Lasting() : state() {}
        ~Lasting() {}
        State state;
    };
    static Lasting lasting;
    return lasting.state;
}

void MyEventHandler::ResetForTests() {
    State& state = GetState();
    state.eventMap.clear();
    state.unRegisterQueue.clear();
    state.currentEventsProcessing.clear();
    state.processingCount = 0;
    state.isDispatching = false;
    state.nextSerial = 0;
    ShowDebugs = true;
}

void MyEventHandler::Register(std::string_view eventName, const GameEventHandler& eventHandler) {
    MapEvent(eventName, eventHandler, GetState().eventMap);
}

void MyEventHandler::Unregister(std::string_view eventName, const GameEventHandler& eventHandler) {
    State& state = GetState();
    if (state.isDispatching) {
        MapEvent(eventName, eventHandler, state.unRegisterQueue);
    } else {
        UnMapEvent(eventName, eventHandler, state.eventMap);
    }
}

void MyEventHandler::Brocast(std::string_view eventName, int32_t count) {
    Brocast(eventName, count, noData);
}

void MyEventHandler::BrocastOnce(std::string_view eventName, const EventData& data) {
    Brocast(eventName, 1, data);
}

void MyEventHandler::BrocastOnce(std::string_view eventName) {
    Brocast(eventName, 1, noData);
}

void MyEventHandler::Brocast(std::string_view eventName, int32_t count, const EventData& data) {
    State& state = GetState();
    const auto first = state.eventMap.find(eventName);
    if (first == state.eventMap.end()) {
        return;
    }
    BeginProcessing(eventName);
    state.isDispatching = true;

    // Walk down from the newest handler. The list is looked up again before every call, so handlers removed
    // at once during the delivery are seen. The next handler is the newest one registered before the one just
    // called: handlers appended during the delivery are not called by it, and a removal lower in the list
    // (which shifts the rest down) neither repeats nor skips anyone.
    uint64_t calledSerial = state.nextSerial;
    std::size_t searchFrom = first->second.size();
    try {
        while (count > 0) {
            const auto entry = state.eventMap.find(eventName);
            if (entry == state.eventMap.end()) {
                break; // every handler of the event is gone; nothing to report
            }
            const HandlerList& handlers = entry->second;
            std::size_t next = std::min(searchFrom, handlers.size());
            while (next > 0 && handlers[next - 1].serial >= calledSerial) {
                --next;
            }
            if (next == 0) {
                break;
            }
            --next;
            searchFrom = next;
            calledSerial = handlers[next].serial;
            // A copy, because the handler may change the list it came from while it runs.
            const GameEventHandler handler = handlers[next].handler;
            handler(data);
            --count;
        }
    } catch (const std::exception& error) {
        if (ShowDebugs) {
            LogDeliveryFailure(eventName, error.what());
        }
    } catch (...) {
        if (ShowDebugs) {
            LogDeliveryFailure(eventName, "unknown error");
        }
    }

    try {
        EndProcessing(eventName);
        ProcessUnregisterQueue();
    } catch (const std::exception& error) {
        if (ShowDebugs) {
            LogBookkeepingFailure(eventName, error.what());
        }
    } catch (...) {
        if (ShowDebugs) {
            LogBookkeepingFailure(eventName, "unknown error");
        }
    }
    // Cleared whatever happened above, so later removals are never queued behind a delivery that has ended.
    state.isDispatching = false;
}

bool MyEventHandler::IsEventRegistered(std::string_view eventName) {
    const EventMap& eventMap = GetState().eventMap;
    return eventMap.find(eventName) != eventMap.end();
}

void MyEventHandler::UnregisterAll() {
    UnMapAllEvents(GetState().eventMap);
}

void MyEventHandler::Clear() {
    State& state = GetState();
    state.eventMap.clear();
    state.unRegisterQueue.clear();
    state.processingCount = 0;
}

void MyEventHandler::Log() {
    const State& state = GetState();
    for (const auto& [name, handlers] : state.eventMap) {
        Engine::Log::Error("event " + name + " " + std::to_string(handlers.size()));
    }
    for (const auto& [name, handlers] : state.unRegisterQueue) {
        Engine::Log::Error("unregister " + name + " " + std::to_string(handlers.size()));
    }
}

bool MyEventHandler::IsDispatchingForTests() {
    return GetState().isDispatching;
}

std::size_t MyEventHandler::HandlerCountForTests(std::string_view eventName) {
    const EventMap& eventMap = GetState().eventMap;
    const auto entry = eventMap.find(eventName);
    return entry == eventMap.end() ? 0 : entry->second.size();
}

std::size_t MyEventHandler::QueuedRemovalCountForTests() {
    std::size_t total = 0;
    for (const auto& entry : GetState().unRegisterQueue) {
        total += entry.second.size();
    }
    return total;
}

void MyEventHandler::MapEvent(std::string_view eventName, const GameEventHandler& eventHandler, EventMap& eventMap) {
    const auto entry = eventMap.find(eventName);
    const uint64_t serial = GetState().nextSerial++;
    if (entry == eventMap.end()) {
        eventMap.emplace(std::string(eventName), HandlerList{Registration{eventHandler, serial}});
        return;
    }
    HandlerList& handlers = entry->second;
    if (FindHandler(handlers, eventHandler) == handlers.end()) {
        handlers.push_back(Registration{eventHandler, serial});
    } else if (ShowDebugs) {
        Engine::Log::Error("This event handler is already registered!");
    }
}

void MyEventHandler::UnMapEvent(std::string_view eventName, const GameEventHandler& eventHandler, EventMap& eventMap) {
    const auto entry = eventMap.find(eventName);
    if (entry == eventMap.end()) {
        if (ShowDebugs) {
            std::string text = "UnMapEvent eventName: ";
            text.append(eventName).append(" This event is not registered!");
            Engine::Log::Warning(text);
        }
        return;
    }
    HandlerList& handlers = entry->second;
    const auto found = FindHandler(handlers, eventHandler);
    if (found != handlers.end()) {
        handlers.erase(found);
    }
    if (handlers.empty()) {
        eventMap.erase(entry);
    }
}

void MyEventHandler::UnMapAllEvents(EventMap& eventMap) {
    // A name whose delivery runs keeps its list; every other name leaves the map entirely, so no name is ever
    // left behind without a list for a later registration or queue pass to trip over.
    std::erase_if(eventMap, [](const auto& entry) { return !IsProcessing(entry.first); });
}

void MyEventHandler::ProcessUnregisterQueue() {
    State& state = GetState();
    if (state.unRegisterQueue.empty()) {
        return;
    }
    for (const auto& [name, handlers] : state.unRegisterQueue) {
        if (IsProcessing(name)) {
            continue; // stays queued until its own delivery ends
        }
        for (const Registration& queued : handlers) {
            UnMapEvent(name, queued.handler, state.eventMap);
        }
    }
    UnMapAllEvents(state.unRegisterQueue);
}

MyEventHandler::HandlerList::const_iterator MyEventHandler::FindHandler(const HandlerList& handlers,
                                                                        const GameEventHandler& handler) {
    return std::find_if(handlers.begin(), handlers.end(),
                        [&handler](const Registration& registration) { return registration.handler == handler; });
}

bool MyEventHandler::IsProcessing(std::string_view eventName) {
    const State& state = GetState();
    const auto end = state.currentEventsProcessing.begin() + static_cast<std::ptrdiff_t>(state.processingCount);
    return std::find(state.currentEventsProcessing.begin(), end, eventName) != end;
}

void MyEventHandler::BeginProcessing(std::string_view eventName) {
    State& state = GetState();
    if (state.processingCount < state.currentEventsProcessing.size()) {
        state.currentEventsProcessing[state.processingCount].assign(eventName);
    } else {
        state.currentEventsProcessing.emplace_back(eventName);
    }
    ++state.processingCount;
}

void MyEventHandler::EndProcessing(std::string_view eventName) {
    // Removes every entry of the name, also those of an enclosing delivery of the same event. Swapping keeps
    // each string's storage in the pool for the next delivery.
    State& state = GetState();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state.processingCount; ++i) {
        if (state.currentEventsProcessing[i] != eventName) {
            std::swap(state.currentEventsProcessing[kept], state.currentEventsProcessing[i]);
            ++kept;
        }
    }
    state.processingCount = kept;
}

} // namespace Zembrin
