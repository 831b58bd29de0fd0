// The fixture of the prize wheel's tests: the classic screen's game (the panel layers, the texts, the sandbox
// adverts, frames as the game runs them and taps that go through hit-testing), the wheel opened as its entrance
// opens it, its nodes by path, the reward flights recorded, and a seed that makes the next spin draw a chosen
// prize.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "classic/ClassicScreenFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "minigames/SpinPanel.h"

namespace Zembrin::Testing {

class SpinTest : public ClassicScreenTest {
protected:
    static constexpr const char* ROOT = "Top/SpinPanel/";
    static constexpr const char* SPIN = "Top/SpinPanel/node_main/btn_spin";
    static constexpr const char* CLOSE = "Top/SpinPanel/node_main/btn_close";
    static constexpr const char* VIDEO = "Top/SpinPanel/node_main/node_ads/btn_ads";
    static constexpr const char* COLLECT = "Top/SpinPanel/node_main/node_ads/btn_no";
    static constexpr const char* PRIZE_COUNT = "Top/SpinPanel/node_main/node_spin/node_reward/node_canvas/txt_count";
    static constexpr const char* SPIN_COUNT = "Top/SpinPanel/node_main/node_count/txt_count";
    // The reward dialog's video and decline buttons, the message box's button.
    static constexpr const char* DIALOG_VIDEO = "Top/RewardPanel/node_main/btn_ads";
    static constexpr const char* DIALOG_NO = "Top/RewardPanel/node_main/btn_no";
    static constexpr const char* MESSAGE_OK = "Balloon/TipsPanel/node_main/btn_no";

    void SetUp() override {
        ClassicScreenTest::SetUp();
        Prepare();
    }
    // The game started afresh (as after the player closed it), on a canvas of that height.
    void Restart(float height = 1280.0f) {
        Stop();
        Start(height);
        Prepare();
    }
    void Prepare() {
        flights.clear();
        MyEventHandler::Register(ConstData::EVENTS_ON_START_REWARD_FLY,
                                 GameEventHandler(&flightKey, "flight", [this](const EventData& data) {
                                     const std::string* icon = data.size() > 1 ? data[1].Get<std::string>() : nullptr;
                                     const float* amount = data.size() > 2 ? data[2].Get<float>() : nullptr;
                                     flights.push_back({icon ? *icon : "", amount ? *amount : -1.0f});
                                 }));
        // Adverts that are over quickly, so a watched video does not make every test long.
        runtime->GetSettings().Set("ads.countdown", "0.5");
    }

    static PlayerData& Player() { return Save().PlayerData(); }

    // The wheel opened as its entrance opens it, past its opening animation; null when it did not open.
    SpinPanel* OpenWheel() {
        SpinPanel::NewPanel();
        EXPECT_TRUE(PumpUntil([this] { return Find<SpinPanel>() != nullptr; }, 3.0f)) << "the wheel opens";
        Seconds(0.5f);
        return Find<SpinPanel>();
    }
    SpinPanel* Wheel() const { return Find<SpinPanel>(); }
    bool WheelOpen() const { return Ui().IsPanelExist("SpinPanel"); }

    // The seed after which the game's next spin draws a prize that `wanted` accepts; the game's generator is
    // seeded with it. The draw is the wheel's own, run on a copy of the generator.
    bool NextSpinDraws(const std::function<bool(const PendingSpinReward&)>& wanted) {
        for (uint32_t seed = 1; seed < 200000; ++seed) {
            Engine::RandomGenerator copy(seed);
            if (wanted(SpinPanel::DrawPrize(DrawSource(copy)))) {
                runtime->GameRandom().Seed(seed);
                return true;
            }
        }
        ADD_FAILURE() << "no seed draws the wanted prize";
        return false;
    }
    bool NextSpinDrawsSegment(int32_t segment) {
        return NextSpinDraws([segment](const PendingSpinReward& prize) { return prize.Segment == segment; });
    }
    // Taps the spin button and waits until the wheel has landed and the prize is shown.
    void SpinAndLand() {
        Tap(SPIN);
        ASSERT_TRUE(Wheel() && Wheel()->isSpin) << "the spin started";
        ASSERT_TRUE(PumpUntil([this] { return Wheel() && !Wheel()->wheel->IsSpinning(); }, 6.0f));
        Seconds(0.6f); // the prize display grows in
    }

    // Frames of `frameTime` seconds until `done` holds or `seconds` have passed; true when it held.
    bool RunFramesOf(float frameTime, float seconds, const std::function<bool()>& done) {
        for (float t = 0.0f; t < seconds; t += frameTime) {
            if (done()) {
                return true;
            }
            gameFrame.FrameOf(frameTime);
        }
        return done();
    }

    // Every puzzle of the player's list at nine tenths of its target: the puzzle draw then hands out card
    // tickets, and the 20-piece puzzles still leave the wheel's puzzle segment a weight.
    void PuzzlesNearlyDone() {
        const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
        if (Player().PuzzleCount.empty()) {
            for (const std::string& name : config.PuzzleList) {
                Player().PuzzleCount.emplace_back(name, 0);
            }
        }
        for (PuzzleData& puzzle : Player().PuzzleCount) {
            puzzle.Count = config.GetPuzzleTarget(puzzle.Name) * 9 / 10;
        }
    }

    // One press of the back key, heard in the next frame (the game's frame polls it after its other steps).
    void BackKey() {
        runtime->GetInput().TapKey(Engine::Keys::BACK);
        Frame(3);
    }

    // No advert can be shown from now on (called before the first advert has loaded: the sandbox reads its
    // settings again when asked to load, and the load under way then fails).
    void NoAdverts() {
        runtime->GetSettings().Set("ads.available", "false");
        runtime->Ads().LoadRewarded();
        Seconds(1.0f);
        ASSERT_FALSE(runtime->Ads().IsRewardedAvailable());
    }
    void WaitForAdverts() {
        ASSERT_TRUE(PumpUntil([this] { return runtime->Ads().IsRewardedAvailable(); }, 3.0f));
    }
    // The rewarded advert on screen, watched to its end and closed.
    void WatchShortAdvert() {
        ASSERT_TRUE(PumpUntil([this] { return runtime->Ads().IsShowing(); }, 2.0f));
        Seconds(0.6f);
        runtime->Ads().Close();
        Frame(2);
    }

    struct Flight {
        std::string icon;
        float amount = 0.0f;
    };
    const int flightKey = 0;
    std::vector<Flight> flights;
};

} // namespace Zembrin::Testing
