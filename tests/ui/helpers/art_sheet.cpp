// Draws every sprite of the atlases on one sheet, for looking at the art by eye: art_sheet OUT.png [ASSET_DIR].
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/headless/SoftwareRenderer.h"

namespace fs = std::filesystem;
using namespace Zembrin::Engine;

// Gathers the .svg files below Atlases, hangs one image node for each on a canvas and has the
// software renderer draw it into a PNG. Returns 2 for a missing argument and 1 when the picture
// cannot be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: art_sheet OUT.png [ASSET_DIR]\n");
        return 2;
    }
    const fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(ZEMBRIN_DEFAULT_ASSET_DIR);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "Atlases")) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the sheet the same from run to run.
    std::sort(files.begin(), files.end());
    // Five sprites a row, each fitted into a 130-pixel cell, as many rows as it takes.
    constexpr float CELL = 144.0f;
    // Rounds up: 11 files give 15 / 5 = 3 rows. The sheet outgrows its 1280 minimum from nine rows
    // on (1296).
    const int rows = static_cast<int>((files.size() + 4) / 5);
    const float height = std::max(1280.0f, CELL * static_cast<float>(rows));
    SpriteLibrary sprites(assets);
    SoftwareRenderer out(720, static_cast<int>(height), assets);
    Node canvas("Canvas");
    canvas.sizeDelta = {720, height};
    Node* back = canvas.CreateChild("back");
    back->sizeDelta = canvas.sizeDelta;
    back->AddImage().color = Color::FromRgba(0x3A2470FF);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = fs::relative(files[i], assets / "Atlases").replace_extension().generic_string();
        // A sprite without a known size counts as 1 x 1, which keeps the division below valid.
        const Vec2 size = sprites.NativeSize(name).value_or(Vec2{1, 1});
        const float fit = std::min(130.0f / size.x, 130.0f / size.y);
        Node* cell = canvas.CreateChild(name);
        // Measured from the canvas centre: sprite 7 lands in column 2, x = 0, one row down.
        cell->anchoredPosition = {-288.0f + CELL * static_cast<float>(i % 5),
                                  height / 2 - CELL / 2 - CELL * static_cast<float>(i / 5)};
        cell->sizeDelta = size * fit;
        cell->AddImage().sprite = name;
    }
    out.Render(canvas);
    if (!out.SavePng(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu sprites on %s\n", files.size(), argv[1]);
    return 0;
}
