// Draws the sandbox store's purchase overlay over the game's first screen, for looking at it by eye:
// purchase_shot OUT.png [PRODUCT]   e.g. purchase_shot store.png "Max Token"
#include <cstdio>
#include <string>

#include "app/Singleton.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Templates.h"
#include "engine/headless/SoftwareRenderer.h"
#include "services/MyPayManager.h"
#include "support/GameFrame.h"

using namespace Zembrin;
using namespace Zembrin::Engine;

// Builds a runtime without a window, puts the main scene's layers and the boot panel on its
// canvas, starts a purchase and saves the result as a PNG. The pay manager is set up before the
// purchase, and a frame runs on either side of it. Wrong usage returns 2; an overlay that does not
// show or a file that cannot be written returns 1.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: purchase_shot OUT.png [PRODUCT]\n");
        return 2;
    }
    RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "zembrin-purchase-shot";
    options.loadSettingsFromEnvironment = false;
    Runtime runtime(options);
    runtime.MakeCurrent();
    if (auto layers = runtime.GetTemplates().Instantiate("Scenes/MainScene")) {
        // Detaching shortens the list, so the first child is taken each time; a rising index would
        // skip every second layer.
        while (layers->ChildCount() > 0) {
            runtime.Canvas().AddChild(layers->Child(0)->Detach());
        }
    }
    if (auto boot = runtime.GetTemplates().Instantiate("Panels/BootPanel")) {
        if (Node* normal = runtime.Canvas().Find("Normal")) {
            normal->AddChild(std::move(boot));
        }
    }
    MyPayManager& pay = Singleton<MyPayManager>::Instance();
    pay.Init();
    Testing::GameFrame frame;
    frame.Begin(runtime);
    frame.Frames(1);
    pay.Purchase(argc > 2 ? argv[2] : "Max Token", MyPayManager::POS_SHOP);
    frame.Frames(1);
    // Checked before drawing, so a purchase that shows no overlay leaves no misleading picture
    // behind.
    if (!runtime.Store().IsShowing()) {
        std::fprintf(stderr, "the purchase overlay did not show\n");
        return 1;
    }
    SoftwareRenderer renderer(720, 1280, runtime.AssetDir());
    renderer.Render(runtime.Canvas(), &runtime.Overlay());
    if (!renderer.SavePng(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    frame.End();
    return 0;
}
