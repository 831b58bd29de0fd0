// The fixture of the slot machine's tests: the classic round's fixture with the panel layers, the round's slot
// seam bound to the real machine, the message that no video can be shown caught, and the reward flights recorded.
#pragma once

#include <optional>

#include "classic/ClassicTestFixture.h"
#include "engine/core/PrefStore.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "minigames/SlotsPanel.h"
#include "services/MyAdManager.h"

namespace Zembrin::Testing {

class SlotsTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        keepLogs = false;
        UseScreen();
        closeSlotsAtOnce = false;
        flights.clear();
        opened.clear();
        messages = 0;
        lastMessage = nullptr;
        MyGameManager& game = Game();
        game.Dialogs.Slots = [this] {
            ++slotsOpened;
            opened.push_back(SlotsPanel::Open());
        };
        game.Dialogs.IsSlotsOpen = [] { return Singleton<MyUIManager>::Instance().IsPanelExist<SlotsPanel>(); };
        MyEventHandler::Register(ConstData::EVENTS_ON_START_REWARD_FLY,
                                 GameEventHandler(&flightKey, "flight", [this](const EventData& data) {
                                     const std::string* icon = data.size() > 1 ? data[1].Get<std::string>() : nullptr;
                                     const float* amount = data.size() > 2 ? data[2].Get<float>() : nullptr;
                                     flights.push_back({icon ? *icon : "", amount ? *amount : -1.0f});
                                 }));
        runtime->GetSettings().Set("ads.countdown", "0.5");
    }

    void Pump(int count = 1) { Frame(count); }
    void Pump(int count, float dt) { Frame(count, dt); }
    // Frames until `done` holds, at most `seconds` of them; true when it held.
    template <class F>
    bool PumpUntil(F done, float seconds = 15.0f) {
        return gameFrame.Until(done, seconds);
    }
    void PumpSeconds(float seconds) { Seconds(seconds); }

    // The machine opened on its own (outside a round), its reels running, and every message caught.
    std::shared_ptr<SlotsPanel> OpenMachine() {
        std::shared_ptr<SlotsPanel> machine = SlotsPanel::Open();
        EXPECT_TRUE(PumpUntil([&] { return machine->Root() != nullptr; }));
        machine->ShowNoVideoMessage = [this](std::function<void()> onButton) {
            ++messages;
            lastMessage = std::move(onButton);
        };
        return machine;
    }
    // The machine opened on a chosen result, with the reels landed and the result shown.
    std::shared_ptr<SlotsPanel> OpenOn(SlotsPanel::Result result) {
        std::shared_ptr<SlotsPanel> machine = OpenMachine();
        machine->SpinFor(result);
        EXPECT_TRUE(PumpUntil([&] { return !machine->slotsNode->IsRunning() || machine->IsClosed(); }));
        Pump();
        return machine;
    }
    // Adverts that load and can be watched to their end.
    void UseAdverts() {
        Singleton<MyAdManager>::Instance().Init();
        PumpSeconds(1.0f);
        ASSERT_TRUE(runtime->Ads().IsRewardedAvailable());
    }
    // Watches the advert on screen to its end, and lets no further advert load.
    void WatchAdvert() {
        ASSERT_TRUE(runtime->Ads().IsShowing());
        runtime->GetSettings().Set("ads.available", "false");
        PumpSeconds(0.6f);
        runtime->Ads().Close();
        Pump(2);
    }
    static bool Shown(const Engine::NodeHandle& node) { return node && node->ActiveInHierarchy(); }
    static int SlotsCountPref() { return Engine::Runtime::Get().Prefs().GetInt(ConstData::PLAYERPREFS_SLOTS_COUNT, 0); }

    struct Flight {
        std::string icon;
        float amount = 0.0f;
    };
    const int flightKey = 0;
    std::vector<Flight> flights;
    std::vector<std::shared_ptr<SlotsPanel>> opened;
    int messages = 0;
    std::function<void()> lastMessage;
};

} // namespace Zembrin::Testing
