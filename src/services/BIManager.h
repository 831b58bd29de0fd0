// The analytics sender: callers name an event (services/BIEvents.h) and give its own parameters; every event
// also carries the six common parameters, is written to the debug log and goes to the engine's analytics sink.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin {

class BIManager {
public:
    using EventValues = std::map<std::string, std::string>;

    // What the common parameters take from the player's record and the time service. Without a source of its own
    // (tests set one) the sender reads the save manager's record and the time service.
    struct RecordValues {
        int showAd = 0;                    // the record's advertising test group: 1 is group A, anything else B
        std::string userId;                // the record's UserID as decimal text; empty before a record exists
        std::optional<int64_t> serverTime; // Unix seconds of the time service; empty: the device's UTC clock
    };
    using CommonParameterSource = std::function<RecordValues()>;

    // Replaces the source (an empty function goes back to the record and the time service).
    void SetCommonParameterSource(CommonParameterSource source);

    // Sends one event: adds "ad_test", "event_time", "user_id", "device_id", "os" and "version" to
    // `eventValues`, logs the name and the parameters as JSON, and queues the event in the sink. A caller's value
    // under a common key is replaced (and logged): those six keys belong to the sender.
    void SendEvent(std::string_view eventName, EventValues eventValues = {});

    // "user_tickets_use" for one currency: "type", "source", the change (a leading "-" when spending) and the
    // balance after it. Cash amounts are written in their shortest decimal form.
    void SendCoinChange(std::string_view source, int64_t change, int64_t nowCoin);
    void SendCashChange(std::string_view source, float change, float nowCash);

    // The six common parameters as an event sent now would carry them.
    EventValues CommonParameters() const;

private:
    CommonParameterSource source_;
};

} // namespace Zembrin
