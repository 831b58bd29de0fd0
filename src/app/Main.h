// The application object: configures the device, brings up the managers in their fixed order, picks the first
// screen, drives the managers once per frame, and turns pause, resume and the back key into events.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "ui/MyAudioManager.h"

namespace Zembrin {

namespace Engine {
class Runtime;
}

class Main : public Engine::Application {
public:
    // The language at start when none is stored (English).
    static constexpr int DEFAULT_LANGUAGE = 14;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    // Binds every seam between the floors: the screens a round opens (the extra-balls offer, the slot machine,
    // the puzzle boxes, the message box), the classic cards it deals, the screens of the side-feature entrances,
    // the game's half of the way back to the lobby and the store's messages. Run at creation; tests that build the managers themselves run it too.
    static void BindSeams();
    // Gives the engine's sandbox advert and purchase overlays the game's words for them, in the player's language.
    static void BindOverlayWords(Engine::Runtime& runtime);

    // Opens the first screen: the loading panel once the terms were accepted, the privacy panel before.
    void StartGame();

    // What the start chose, for the automation dump and tests: "PrivacyPanel" or "LoadingPanel".
    const std::string& FirstPanel() const { return firstPanel_; }
    int StartLanguage() const { return startLanguage_; }

    // When set, the run ends after the first frame in which a panel of this class is open (the start-up
    // measurements use it to stop at the lobby's first frame).
    std::string quitWhenOpen;

private:
    // The game's one scene object, made at creation (it publishes itself as MyAudioManager::Instance()).
    std::unique_ptr<MyAudioManager> audio_;
    std::string firstPanel_;
    int startLanguage_ = DEFAULT_LANGUAGE;
};

} // namespace Zembrin
