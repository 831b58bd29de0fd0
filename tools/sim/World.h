// One simulated player's game: a fresh headless runtime that keeps everything in memory, the game's managers set up
// as the game's own start sets them up (without the log files and the network), the lobby with its top bar and
// side-feature entrances, and the game's frame. Presses are hit-tested at a node's centre as a finger's are; the
// device clock is a simulated one that moves only with the frames and with Elapse.
//
// One world per process at a time: the game's managers and the current runtime are process-wide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/Singleton.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Sim {

struct WorldOptions {
    uint32_t seed = 1;
    // False: no advert is ever available (the sandbox advert service reports none).
    bool adverts = true;
    // The device clock when the world is made (Unix seconds, UTC).
    int64_t startUtcSeconds = 0;
    // The runtime's data folder (nothing is written there; settings.json would be read from it).
    std::string dataDir;
    // Where the sandbox store keeps its books, or empty for none: a store that cannot write its books down
    // charges nothing, so only a player who buys needs them (the world removes the file when it goes).
    std::string storeFile;
};

class World {
public:
    explicit World(const WorldOptions& options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine::Runtime& Runtime() { return *runtime_; }

    // One frame of the game of `dt` seconds: the resource loader, the panels, the save manager, the round manager,
    // the back key (and, first, whatever the current round's stand-in screen adds). The log flush is left out:
    // the log goes nowhere.
    void Frame(float dt);
    // Frames of `dt` seconds until `seconds` have passed.
    void Run(double seconds, float dt);
    // Frames of `dt` until `done` holds, for at most `limitSeconds`; false when it never did.
    bool Until(const std::function<bool()>& done, double limitSeconds, float dt);
    // Called at the start of every frame, before the game's own steps (a round's stand-in screen); may be empty.
    std::function<void(float dt)> beforeFrame;
    // Called at the end of every frame; may be empty.
    std::function<void()> afterFrame;
    // Called at every start once the record is loaded, before the lobby opens; may be empty.
    std::function<void()> onRecordLoaded;

    // A press and release at the centre of the node at `path` ("Top/RewardPanel/node_main/btn_no"), hit-tested
    // as a finger's, in one short frame (a tap). False when the node is missing or hidden, or something else
    // (a dialog's mask, another panel, an advert) would take the press.
    bool Press(std::string_view path);
    bool Shown(std::string_view path) const;
    // The open (and not closing) panel of that class, or null.
    template <class T>
    T* Panel() const {
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            if (auto* found = dynamic_cast<T*>(panel.get()); found && !found->IsClosed()) {
                return found;
            }
        }
        return nullptr;
    }
    bool IsOpen(std::string_view className) const;

    // The game starts: the record is read from the preference store (a new player's on the first start) with
    // the daily reset, the game clock is set from the server time, and the lobby, its top bar and the entrances
    // open. Frames until they are up.
    void StartGame();
    // The game closes: every panel is closed and the record written to the preference store.
    void CloseGame();
    // The device clock moves on by `seconds` without frames (the game is closed meanwhile).
    void Elapse(int64_t seconds);
    // The device clock, Unix seconds (UTC).
    int64_t Now() const;

    // An advert on screen (rewarded or interstitial) is watched until it may be closed, then closed as a player
    // closes it. False when none shows.
    bool FinishAdvert();
    bool AdvertShowing() const;
    // Whether a template or picture is still loading (a panel asked for may not be open yet).
    bool Loading() const;

private:
    struct Frame_ : Engine::Application {
        World* world = nullptr;
        void OnCreate() override {}
        void OnStart() override {}
        void OnUpdate() override;
        void OnPause(bool) override {}
        void OnDestroy() override {}
    };

    WorldOptions options_;
    std::unique_ptr<Engine::Runtime> runtime_;
    Frame_ app_;
    float dt_ = 0.0f;
};

} // namespace Zembrin::Sim
