// Draws one template over the game's layers, for looking at a screen by eye without a script:
// template_shot RESOURCE_PATH OUT.png [CANVAS_HEIGHT] [LAYER]   e.g. template_shot Panels/Dialog/SampleDialog d.png 1600
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/headless/SoftwareRenderer.h"

using namespace Zembrin::Engine;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: template_shot RESOURCE_PATH OUT.png [CANVAS_HEIGHT] [LAYER]\n");
        return 2;
    }
    const float height = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 1280.0f;
    RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "zembrin-template-shot";
    options.canvasHeight = height < 1280.0f ? 1280.0f : height;
    options.loadSettingsFromEnvironment = false;
    Runtime runtime(options);
    runtime.MakeCurrent();
    auto layers = runtime.GetTemplates().Instantiate("Scenes/MainScene");
    if (!layers) {
        std::fprintf(stderr, "no layer scene\n");
        return 1;
    }
    // The scene's layers become the canvas's children, as the panel manager lays them out.
    while (layers->ChildCount() > 0) {
        runtime.Canvas().AddChild(layers->Child(0)->Detach());
    }
    auto panel = runtime.GetTemplates().Instantiate(argv[1]);
    Node* layer = runtime.Canvas().Find(argc > 4 ? argv[4] : "Popup");
    if (!panel || !layer) {
        std::fprintf(stderr, "cannot instantiate %s\n", argv[1]);
        return 1;
    }
    layer->AddChild(std::move(panel));
    SoftwareRenderer renderer(720, static_cast<int>(options.canvasHeight), runtime.AssetDir());
    renderer.Render(runtime.Canvas(), &runtime.Overlay());
    if (!renderer.SavePng(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("wrote %s\n", argv[2]);
    return 0;
}
