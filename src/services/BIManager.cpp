// The analytics sender: common parameters, the debug line, and the hand-over to the sink.
#include "services/BIManager.h"

#include <array>

#include "app/JsonTool.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "data/MySaveManager.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "services/BIEvents.h"
#include "services/TextFormat.h"

namespace Zembrin {
namespace {

// The game's own values: the record's test group and number, and the time service's clock.
BIManager::RecordValues GameRecordValues() {
    BIManager::RecordValues values;
    // Without a record the defaults stay: `showAd` 0, which goes out as "ADTest_B", and an empty
    // user id.
    if (Singleton<MySaveManager>::HasInstance() && Singleton<MySaveManager>::Instance().HasRecord()) {
        const PlayerData& player = Singleton<MySaveManager>::Instance().Record().PlayerData;
        values.showAd = player.ShowAd;
        values.userId = std::to_string(player.UserID);
    }
    values.serverTime = Singleton<TimeManager>::Instance().GetServerTime();
    return values;
}

} // namespace

// An empty function is accepted and means the default again, because `CommonParameters` tests the
// function itself before calling it.
void BIManager::SetCommonParameterSource(CommonParameterSource source) {
    source_ = std::move(source);
}

BIManager::EventValues BIManager::CommonParameters() const {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    Engine::Platform& platform = runtime.GetPlatform();
    // The source is asked anew on each call, so an event carries the test group and user id of the
    // moment it is sent.
    const RecordValues record = source_ ? source_() : GameRecordValues();
    // The optional is tested for presence, not for its value, so the device clock steps in only
    // when the time service has given no time.
    const int64_t eventTime = record.serverTime ? *record.serverTime : runtime.Clock().UtcSeconds();
    return {
        {BIEvents::PARAM_AD_TEST, record.showAd == 1 ? "ADTest_A" : "ADTest_B"},
        {BIEvents::PARAM_EVENT_TIME, std::to_string(eventTime)},
        {BIEvents::PARAM_USER_ID, record.userId},
        {BIEvents::PARAM_DEVICE_ID, platform.DeviceId()},
        {BIEvents::PARAM_OS, platform.OperatingSystem()},
        {BIEvents::PARAM_VERSION, platform.AppVersion()},
    };
}

// The map is taken by value: the common parameters are merged into this method's own copy, which
// is then both logged and sent.
void BIManager::SendEvent(std::string_view eventName, EventValues eventValues) {
    for (auto& [key, value] : CommonParameters()) {
        // `try_emplace` leaves an existing entry alone and reports `added` as false, which is how
        // a clash shows. If the caller passed "os", its text is still in place here and is
        // overwritten below, after the warning.
        auto [it, added] = eventValues.try_emplace(key, value);
        if (!added) {
            Engine::Log::Warning("BIManager: the event " + std::string(eventName) + " set the common parameter " + key +
                                 "; the common value is sent");
            it->second = value;
        }
    }
    Engine::Log::Info("BIManager.SendEvent " + std::string(eventName) + " " + JsonTool::ToString(eventValues));
    Engine::Runtime::Get().Analytics().Send(eventName, eventValues);
}

// Both numbers are written as given; nothing is computed here. Spending 50 from 1000 is passed as
// -50 and 950, and gives "coinChange" "-50" and "nowCoin" "950".
void BIManager::SendCoinChange(std::string_view source, int64_t change, int64_t nowCoin) {
    SendEvent(BIEvents::USER_TICKETS_USE, {
                                              {BIEvents::PARAM_TYPE, BIEvents::CURRENCY_COIN},
                                              {BIEvents::PARAM_SOURCE, std::string(source)},
                                              {BIEvents::PARAM_COIN_CHANGE, std::to_string(change)},
                                              {BIEvents::PARAM_NOW_COIN, std::to_string(nowCoin)},
                                          });
}

// Same event as for coins but under the cash keys, so a reader must look at "type" first.
// `TextFormat::Arg` does the writing because `std::to_string` would always give six decimals, such
// as "0.500000" for 0.5.
void BIManager::SendCashChange(std::string_view source, float change, float nowCash) {
    SendEvent(BIEvents::USER_TICKETS_USE, {
                                              {BIEvents::PARAM_TYPE, BIEvents::CURRENCY_CASH},
                                              {BIEvents::PARAM_SOURCE, std::string(source)},
                                              {BIEvents::PARAM_CASH_CHANGE, TextFormat::Arg(change).ToString()},
                                              {BIEvents::PARAM_NOW_CASH, TextFormat::Arg(nowCash).ToString()},
                                          });
}

} // namespace Zembrin
