// Draws the lobby for looking at it by eye: each scene, each card count, the gift box ready and counting down.
// lobby_shot OUT_DIR [CANVAS_HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/LocalTimeText.h"
#include "data/MySaveManager.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Runtime.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "lobby/LobbyPanel.h"
#include "round/MyGameManager.h"
#include "support/GameFrame.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

using namespace Zembrin;

// Sets up a runtime without a window, loads a prepared save, opens the lobby and steps it through
// a fixed series of states, writing a PNG after each. The lobby's own handlers are called directly
// instead of tapping buttons. The pictures build on each other, so moving a call changes every
// later one. It returns 2 for missing arguments and 1 when the lobby does not open or a picture
// cannot be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lobby_shot OUT_DIR [CANVAS_HEIGHT]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const float height = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1280.0f;
    Engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "zembrin-lobby-shot";
    // Clears what an earlier run saved, so each run starts from the same state.
    std::filesystem::remove_all(options.dataDir);
    // Heights below 1280 are raised to it. That also covers text that is no number, which atof
    // turns into 0.
    options.canvasHeight = height < 1280.0f ? 1280.0f : height;
    options.loadSettingsFromEnvironment = false;
    options.seed = 7;
    Engine::Runtime runtime(options);
    TestReset();
    runtime.MakeCurrent();
    runtime.Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
    runtime.Assets().SetWaitForLoads(true);
    Singleton<MyResourceManager>::Instance().Init(4, runtime.Assets());
    Singleton<MyUIManager>::Instance().Init();
    Singleton<MyConfigManager>::Instance();
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    // A fixed time keeps the countdown and the pictures the same from run to run. The game manager
    // takes it in milliseconds, the save's clock in seconds.
    const int64_t now = 1709812800;
    game.SetCurrentDateTime(now * 1000);
    save.SetServerClock([now] { return now; });
    save.LoadFromJson("");
    // These values are set after loading, so that loading cannot overwrite them. The box was last
    // opened two hours before the fixed time, which leaves the gift ready for the first picture.
    save.PlayerData().CardTickets = 4;
    save.OpenBoxTime(LocalDateTimeText(now - 7200));
    save.WatchAdsTime(LocalDateTimeText(now - 20));
    save.BalloonAppearTimes(21);

    Testing::GameFrame frame;
    frame.Begin(runtime);
    LobbyPanel::NewPanel();
    std::shared_ptr<LobbyPanel> lobby;
    // The panel loads over several frames, so it is looked for after each one, up to 600 in all;
    // the first match is kept.
    for (int i = 0; i < 600 && !lobby; ++i) {
        frame.Frames(1);
        for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
            lobby = lobby ? lobby : std::dynamic_pointer_cast<LobbyPanel>(panel);
        }
    }
    if (!lobby) {
        std::fprintf(stderr, "the lobby did not open\n");
        return 1;
    }
    Engine::SoftwareRenderer renderer(720, static_cast<int>(options.canvasHeight), runtime.AssetDir());
    const std::string suffix = "_" + std::to_string(static_cast<int>(options.canvasHeight)) + ".png";
    auto shot = [&](const std::string& name) {
        frame.Frames(6);
        renderer.Render(runtime.Canvas(), &runtime.Overlay());
        const std::filesystem::path file = out / (name + suffix);
        if (!renderer.SavePng(file.string())) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            // Ends the program on the spot, without frame.End() or the destructors of main's
            // objects.
            std::exit(1);
        }
        std::printf("wrote %s\n", file.c_str());
    };
    shot("lobby_scene1_gift_ready");
    lobby->OnAddCard();
    shot("lobby_scene1_cards2");
    lobby->OnAddCard();
    shot("lobby_scene1_cards4");
    // Takes back the two steps above, so the gift picture shows the same card count as the first
    // one.
    lobby->OnSubCard();
    lobby->OnSubCard();
    lobby->OnGiftClick();
    shot("lobby_scene1_gift_counting");
    lobby->OnRightArrow();
    shot("lobby_scene2");
    lobby->OnRightArrow();
    shot("lobby_scene3");
    lobby->ShowBalloon();
    frame.Frames(300);
    shot("lobby_balloon");
    frame.End();
    return 0;
}
