// A window with one wrap scroll list of forty rooms and its position bar, to look at the scroll views under a
// real finger or mouse: drag it, flick it, pull it past an end and let go. tools/scroll-demo-shots.sh drives it
// under a virtual display and takes a row of screenshots of a pull past the start and the spring back.
//
// Usage: scroll_demo [--time-scale S] [--frames N]
//   --time-scale S  runs the list's motion at S times its speed (0.1 makes the 0.2 s spring back last 2 s, so a
//                   screenshot tool can catch several pictures of it); the finger's own movement is never scaled
//   --frames N      closes the window after N frames
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlWindowHost.h"
#include "ui/scroll/LiteScrollSlider.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace {

using namespace Zembrin;
using Engine::Color;
using Engine::Node;
using Engine::Runtime;
using Engine::Vec2;

constexpr int ROOMS = 40;

class ScrollDemo : public Engine::Application {
public:
    explicit ScrollDemo(float timeScale) : timeScale_(timeScale) {}

    void OnCreate() override {
        Runtime& rt = Runtime::Get();
        rt.Device().targetFrameRate = 60;
        Node& canvas = rt.Canvas();
        Node* bg = canvas.CreateChild("img_bg");
        bg->anchorMin = {0, 0};
        bg->anchorMax = {1, 1};
        bg->sizeDelta = {0, 0};
        bg->AddImage().color = Color::FromRgba(0x1E1240FF);
        bg->Image()->raycastTarget = false;
        Node* title = canvas.CreateChild("txt_title");
        title->anchoredPosition = {0, 560};
        title->sizeDelta = {600, 60};
        title->SetText("Rooms");

        Node* viewport = canvas.CreateChild("node_list");
        viewport->anchoredPosition = {0, -20};
        viewport->sizeDelta = {600, 1000};
        viewport->clipChildren = true;
        viewport->AddImage().color = Color::FromRgba(0x2B1F5CFF);
        Node* content = viewport->CreateChild("content");
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->sizeDelta = {0, 1000};
        Node* row = viewport->CreateChild("item");
        row->anchorMin = {0, 1};
        row->anchorMax = {1, 1};
        row->sizeDelta = {-40, 100};
        row->AddImage().color = Color::FromRgba(0xF2B33DFF);
        Node* label = row->CreateChild("txt_label");
        label->anchorMin = {0, 0};
        label->anchorMax = {1, 1};
        label->sizeDelta = {0, 0};
        label->SetText("Room");
        label->Text()->color = Color::FromRgba(0x1E1240FF);
        label->Text()->fontSize = 40;
        row->SetActive(false);

        Node* track = canvas.CreateChild("node_slider");
        track->anchoredPosition = {320, -20};
        track->sizeDelta = {12, 1000};
        track->AddImage().color = Color::FromRgba(0xFFFFFF33);
        Node* bar = track->CreateChild("img_bar");
        bar->sizeDelta = {12, 100};
        bar->AddImage().color = Color::White();

        list_ = std::make_unique<RecurWrapScroll>(*viewport, *content, true);
        list_->fSpacing = 20;
        list_->fTopOffset = 0;
        slider_ = std::make_unique<LiteScrollSlider>(*track, *bar);
        list_->sliderBar = slider_.get();
        list_->AddRecurElt(*row, "room", true, 1);
        for (int i = 0; i < list_->RecurCount(); ++i) {
            list_->RecurItem(i)->SetUpdateFunc([](Node& node, int32_t index, const std::string&) {
                node.Find("txt_label")->SetText("Room " + std::to_string(index + 1));
            });
        }
        for (int i = 0; i < ROOMS; ++i) {
            list_->AddListElt("room", i == 0, i + 1 == ROOMS);
        }
    }
    void OnStart() override {}
    void OnUpdate() override { list_->Update(Runtime::Get().Time().deltaTime * timeScale_); }
    void OnPause(bool) override {}
    void OnDestroy() override {
        list_.reset();
        slider_.reset();
    }

private:
    float timeScale_;
    std::unique_ptr<RecurWrapScroll> list_;
    std::unique_ptr<LiteScrollSlider> slider_;
};

} // namespace

int main(int argc, char** argv) {
    float timeScale = 1.0f;
    Engine::WindowOptions window;
    window.title = "Scroll demo";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--time-scale" && i + 1 < argc) {
            timeScale = std::strtof(argv[++i], nullptr);
        } else if (arg == "--frames" && i + 1 < argc) {
            window.maxFrames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: scroll_demo [--time-scale S] [--frames N]\n");
            return 2;
        }
    }
    if (!(timeScale > 0.0f)) {
        std::fprintf(stderr, "scroll_demo: the time scale must be above 0\n");
        return 2;
    }
    Engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "zembrin-scroll-demo";
    options.loadSettingsFromEnvironment = false;
    Runtime runtime(options);
    runtime.MakeCurrent();
    ScrollDemo demo(timeScale);
    return Engine::RunWindow(runtime, demo, window);
}
