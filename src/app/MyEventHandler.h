// The game's event bus: senders broadcast an event by name with an array of values, and every handler
// registered under that name is called in turn, the most recently registered first. Handlers may register,
// unregister and broadcast while an event is being delivered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventValue.h"
#include "app/GameEventHandler.h"

namespace Zembrin {

class MyEventHandler {
public:
    MyEventHandler() = delete;

    // The count every sender passes: deliver to all handlers.
    static constexpr int32_t ALL = 2147483647;

    // When true, misuse and failing handlers are written to the log.
    static inline bool ShowDebugs = true;

    // Adds a handler at the end of the name's list; an equal handler already there is refused (and logged).
    static void Register(std::string_view eventName, const GameEventHandler& eventHandler);
    // Removes the equal handler at once, or, while a delivery is in progress, when that delivery ends.
    static void Unregister(std::string_view eventName, const GameEventHandler& eventHandler);
    // Calls at most `count` handlers of the event, newest first. A failing handler ends the delivery; the
    // failure is logged and never reaches the sender.
    static void Brocast(std::string_view eventName, int32_t count, const EventData& data);
    static void Brocast(std::string_view eventName, int32_t count);
    // Brocast to the most recently registered handler only.
    static void BrocastOnce(std::string_view eventName, const EventData& data);
    static void BrocastOnce(std::string_view eventName);
    static bool IsEventRegistered(std::string_view eventName);
    // Drops every registration except those of events being delivered at this moment.
    static void UnregisterAll();
    // Drops every registration, queued removal and delivery record (at shutdown).
    static void Clear();
    // Writes every event with its number of handlers, and every queued removal, to the log.
    static void Log();

    // Test-only views of the bus's bookkeeping.
    static bool IsDispatchingForTests();
    static std::size_t HandlerCountForTests(std::string_view eventName);
    static std::size_t QueuedRemovalCountForTests();

private:
    // A handler with its registration number, which grows with every registration, so a list is always in
    // ascending order of it.
    struct Registration {
        GameEventHandler handler;
        uint64_t serial;
    };
    using HandlerList = std::vector<Registration>;
    // Every name in a map has a non-empty list: a name whose list would be dropped leaves the map.
    using EventMap = std::map<std::string, HandlerList, std::less<>>;
    struct State;

    static State& GetState();
    static void MapEvent(std::string_view eventName, const GameEventHandler& eventHandler, EventMap& eventMap);
    static void UnMapEvent(std::string_view eventName, const GameEventHandler& eventHandler, EventMap& eventMap);
    static void UnMapAllEvents(EventMap& eventMap);
    static void ProcessUnregisterQueue();
    static bool IsProcessing(std::string_view eventName);
    static HandlerList::const_iterator FindHandler(const HandlerList& handlers, const GameEventHandler& handler);
    static void BeginProcessing(std::string_view eventName);
    static void EndProcessing(std::string_view eventName);
    static void ResetForTests();

    static const bool resetRegistered_;
};

} // namespace Zembrin
