// The fixture of the classic round's tests: a fresh runtime on the game's assets, a recording game screen open as
// the game's screens are, a recording table of dialogs, a captured round log and sound list, and the game's own
// frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "classic/ClassicGameCard.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "round/GameBall.h"
#include "round/GamePanel.h"
#include "round/MyGameManager.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// A game screen that records what the round asks of it. Its cards run without screen objects.
class RecordingGamePanel : public GamePanel {
public:
    std::vector<int32_t> balls;
    int ballsCountUpdates = 0;
    int roundOvers = 0;
    int pauseDialogs = 0;
    int skillInits = 0;
    int switchRefreshes = 0;
    std::vector<float> skillProgress;
    std::vector<bool> cloverPanels;
    // When set, a full bar fires the power-up at once (as the screen does when its bar animation ends).
    bool fireSkills = true;

    // Where the cards go (none: they run without screen objects).
    Engine::Node* cardParent = nullptr;

    void AddCards(const std::vector<std::shared_ptr<GameCard>>& cardCtrls) override {
        for (size_t i = 0; i < cardCtrls.size(); ++i) {
            cardCtrls[i]->Init(cardParent, static_cast<int32_t>(i));
        }
    }
    // The rail of ball displays, newest first; the newest one's ring runs while the round is playing.
    std::vector<std::unique_ptr<GameBall>> rail;
    GameBall* actingBall = nullptr;

    void CreateBall(int32_t num, bool, float initDuration, float) override {
        balls.push_back(num);
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        auto ball = std::make_unique<GameBall>();
        ball->Init(nullptr);
        ball->FillUI(num);
        GameBall* raw = ball.get();
        // The ball grows in, then its ring starts.
        CreateSequence({initDuration / game.SpeedFactor(), std::function<void()>([raw] { raw->StartCountdown(); })});
        if (actingBall) {
            actingBall->Countdown(1.0f);
        }
        actingBall = raw;
        rail.insert(rail.begin(), std::move(ball));
    }
    void Update() override {
        if (actingBall && Singleton<MyGameManager>::Instance().GameStatus == ENUM_GAME_STATUS::Playing) {
            actingBall->Countdown(Engine::Runtime::Get().Time().deltaTime);
        }
    }
    // The screen's judgement of a ring that ran out.
    void OnGameBallCountdown(const EventData& data) {
        if (const int32_t* index = data.empty() ? nullptr : data[0].Get<int32_t>()) {
            ringsRunOut.push_back(*index);
            Singleton<MyGameManager>::Instance().OnGameBallCountdown(*index);
        }
    }
    void Listen() {
        MyEventHandler::Register(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                                 GameEventHandler::Bind<&RecordingGamePanel::OnGameBallCountdown>(this));
    }
    std::vector<int32_t> ringsRunOut;
    void RefreshSwitchLight() override { ++switchRefreshes; }
    void UpdateBallsCount() override { ++ballsCountUpdates; }
    void RoundOver() override { ++roundOvers; }
    void GamePause() override { ++pauseDialogs; }
    void SkillInit() override { ++skillInits; }
    void UpdateSkillProgress(float progress) override {
        skillProgress.push_back(progress);
        if (progress >= 1.0f && fireSkills) {
            UseSkill();
        }
    }
    void UseSkill() override {
        MyGameManager& game = Singleton<MyGameManager>::Instance();
        const std::string& name = game.CurrentSkill.Name;
        if (name == "skill_icon_free") {
            game.UseFreeDaubSkill({});
        } else if (name == "skill_icon_coin" || name == "skill_icon_ticket") {
            game.AddRewardBySkill({});
        } else if (name.rfind("skill_icon_", 0) == 0) {
            game.UpdateRewardBySkill({});
        }
    }
    void OpenCloverPanel(bool manual) override { cloverPanels.push_back(manual); }
};

class ClassicTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        Main::BindSeams();
        runtime->MakeCurrent();
        Engine::Log::SetSink([this](Engine::LogKind, std::string_view message, std::string_view) {
            if (keepLogs) {
                logs.emplace_back(message);
            }
        });
        Singleton<MyConfigManager>::Instance();
        roundLog.clear();
        sounds.clear();
        logs.clear();
        addBallsOpened = slotsOpened = puzzlesOpened = 0;
        slots = nullptr;
        panel = std::make_shared<RecordingGamePanel>();
        panel->Listen();
        // The screen is open as the game's screens are: the panel manager admits it at the next frame and steps it
        // in its turn of every frame.
        Singleton<MyUIManager>::Instance().waitPanel.push_back(panel);
        MyGameManager& game = Game();
        game.RoundObserver = [this](const std::string& line) { roundLog.push_back(line); };
        game.SoundObserver = [this](const std::string& name) { sounds.push_back(name); };
        game.Dialogs.AddBalls = [this] { ++addBallsOpened; };
        game.Dialogs.Slots = [this] {
            ++slotsOpened;
            if (closeSlotsAtOnce) {
                // The slot machine closes on the next frame and tells the round, as the real one does.
                Game().Delay(0.0f, [] { Singleton<MyGameManager>::Instance().TryToOpenSlotsPanel(); });
            }
        };
        game.Dialogs.Puzzle = [this] { ++puzzlesOpened; };
        game.Dialogs.IsSlotsOpen = [] { return false; };
    }
    void TearDown() override {
        gameFrame.End();
        Engine::Log::SetSink({});
        TestReset();
        RuntimeTest::TearDown();
    }

    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    // The resource loader and panel layers, for cards with screen objects (loads finish by the next frame).
    void UseScreen() {
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Singleton<MyResourceManager>::Instance().Init(4, runtime->Assets());
        Singleton<MyUIManager>::Instance().Init();
        slots = runtime->Canvas().CreateChild("card_slots");
    }

    static MyGameManager& Game() { return Singleton<MyGameManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    ClassicGameCard& Card(size_t i) { return static_cast<ClassicGameCard&>(*Game().gameCards.at(i)); }

    // A classic round of `cards` cards, set up and added to the recording screen.
    void NewRound(int32_t cards, uint32_t seed = 99) {
        runtime->GameRandom().Seed(seed);
        MyGameManager& game = Game();
        game.CurrentSceneType(ENUM_SCENE_TYPE::ClassicGame);
        game.ClassicGameInit(panel.get(), cards);
        game.ClassicGameAddCards();
    }
    // The round started and running (status Playing, no ball yet).
    void StartRound(int32_t cards, uint32_t seed = 99) {
        NewRound(cards, seed);
        Game().GameStart();
    }

    void Frame(int count = 1) { gameFrame.Frames(count); }
    // Frames of another length than the rate's.
    void Frame(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            gameFrame.FrameOf(dt);
        }
    }
    void Seconds(float seconds) { gameFrame.Seconds(seconds); }
    // Calls the next ball at once.
    void CallBall() { Game().CreateBall(false, false, 0.0f, 0.0f); }
    // Calls balls until `number` has been called (the round must be playing).
    void CallUntil(int32_t number) {
        while (!Game().CheckValidNum(number) && Game().BallsCount > 0) {
            CallBall();
        }
    }
    // Taps the square of card `card` (from 0) holding `number`.
    bool Tap(size_t card, int32_t number) {
        for (const auto& square : Card(card).allCardNums) {
            if (square->CardNum == number) {
                return square->CheckClick(true);
            }
        }
        ADD_FAILURE() << "no square " << number;
        return false;
    }
    // Marks the squares of these tags on a card directly (no sound, no charge), without a bingo check.
    void PreMark(size_t card, std::initializer_list<int32_t> tags) {
        for (int32_t tag : tags) {
            Card(card).Square(tag)->numState = ENUM_GAME_NUM_STATE::Marked;
            Card(card).Square(tag)->afterMarkState = 1;
        }
    }
    int Count(const std::vector<std::string>& list, const std::string& what) const {
        return static_cast<int>(std::count(list.begin(), list.end(), what));
    }
    int CountPrefix(const std::vector<std::string>& list, const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    GameFrame gameFrame;
    Engine::Node* slots = nullptr;
    std::shared_ptr<RecordingGamePanel> panel;
    std::vector<std::string> roundLog;
    std::vector<std::string> sounds;
    std::vector<std::string> logs;
    bool keepLogs = true;
    bool closeSlotsAtOnce = true;
    int addBallsOpened = 0;
    int slotsOpened = 0;
    int puzzlesOpened = 0;
};

// The upper critical value of the chi-square distribution with `dof` degrees of freedom at the 0.1% level
// (Wilson-Hilferty).
inline double ChiSquareCritical(int dof) {
    const double z = 3.090232306; // standard normal, upper 0.1%
    const double k = dof;
    const double t = 1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k));
    return k * t * t * t;
}

inline double ChiSquare(const std::vector<double>& observed, double expected) {
    double sum = 0.0;
    for (double o : observed) {
        sum += (o - expected) * (o - expected) / expected;
    }
    return sum;
}

} // namespace Zembrin::Testing
