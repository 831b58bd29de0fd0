// Fuzzes the reader of templates (node trees as JSON, with their widgets and skeletal clips): any bytes either give
// a node tree or are refused with a reason; nothing crashes, leaks or recurses off the stack; a tree read is
// written and read again to the same form; its clips play and its widgets are added without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Templates.h"
#include "ui/widgets/WidgetTemplates.h"
#include "ui/widgets/Widgets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Fuzz::SharedRuntime();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::unique_ptr<Engine::Node> tree = Engine::TemplateJson::Read(text, why);
    if (!tree) {
        Fuzz::Require(!why.empty());
        return 0;
    }
    const nlohmann::json written = Engine::TemplateJson::ToJson(*tree);
    const std::string dump = written.dump();
    // The written form may spell out a member the text left out (an empty key list), one level deeper.
    if (Engine::JsonLimits::NestingDepth(dump) <= Engine::JsonLimits::MAX_DEPTH) {
        std::unique_ptr<Engine::Node> again = Engine::TemplateJson::Read(dump, why);
        Fuzz::Require(again != nullptr);
        Fuzz::Require(Engine::TemplateJson::ToJson(*again) == written);
    }
    // A copy as a screen gets it: its widgets added, then a few frames of widgets and clips.
    std::unique_ptr<Engine::Node> copy = tree->Clone();
    WidgetTemplates::ApplyJson(*copy, nlohmann::json::parse(text, nullptr, false));
    for (int frame = 0; frame < 3; ++frame) {
        Widgets::Update(0.25f);
        Engine::ClipPlayer::Update(*copy, 0.25f);
    }
    copy.reset();
    Widgets::Clear();
    return 0;
}
