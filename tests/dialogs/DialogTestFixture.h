// The fixture of the reward dialogs' tests: the game's own assets and texts, the sandbox adverts with a short
// countdown, frames as the game runs them, presses on buttons, a layout check and pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "engine/headless/SoftwareRenderer.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "support/CanvasShot.h"
#include "support/LayoutCheck.h"
#include "ui/UiTestFixture.h"
#include "ui/widgets/EnPreferredLayout.h"
#include "ui/widgets/EventTriggerListener.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin::Testing {

class DialogTest : public UiTest {
protected:
    static constexpr float AD_COUNTDOWN = 0.5f;

    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        UiTest::SetUp();
        StartGame();
    }
    // The managers a dialog needs, on the current runtime; `adsAvailable` false: no video can ever be shown.
    void StartGame(bool adsAvailable = true) {
        runtime->GetSettings().Set("ads.countdown", std::to_string(AD_COUNTDOWN));
        runtime->GetSettings().Set("ads.available", adsAvailable ? "true" : "false");
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        Singleton<MyAdManager>::Instance().Init();
        Seconds(1.0f);
    }
    // A fresh game on a canvas of that height (the same data folder).
    void Restart(float height, bool adsAvailable = true) {
        gameFrame.End();
        TestReset();
        Main::BindSeams();
        MakeRuntime(height);
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Resources().Init(4, runtime->Assets());
        Ui().Init();
        StartGame(adsAvailable);
    }

    Engine::Node* Find(const std::string& path) { return runtime->FindPath(path); }
    // What a tap on the button delivers, called directly, so that a test can press buttons of a dialog that is
    // already closing (its nodes go at the end of the frame).
    void Press(Engine::Node* button) {
        ASSERT_NE(button, nullptr);
        auto& onClick = EventTriggerListener::Get(*button).onClick;
        ASSERT_TRUE(static_cast<bool>(onClick)) << button->Name();
        onClick(*button);
    }
    void Press(const std::string& path) { Press(Find(path)); }
    // Taps by finger: `count` presses and releases on the node's centre, all delivered in one frame.
    void Tap(const std::string& path, int count = 1) {
        Engine::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path;
        const Engine::Vec2 centre = node->WorldCenter();
        for (int i = 0; i < count; ++i) {
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, centre});
            runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, centre});
        }
        Frame();
    }
    // Lets the advert on screen run to its end and closes it, so its reward is reported.
    void WatchVideo() {
        ASSERT_TRUE(runtime->Ads().IsShowing());
        Seconds(AD_COUNTDOWN + 0.1f);
        runtime->Ads().Close();
        Frame(2);
    }
    // Frames until `done` holds, at most `limit` simulated seconds; true when it held.
    bool RunUntil(const std::function<bool()>& done, float limit = 10.0f) { return gameFrame.Until(done, limit); }
    bool Shown(const std::string& path) {
        Engine::Node* node = Find(path);
        return node && node->ActiveInHierarchy() && !node->IsDestroyed();
    }

    // The shown parts of a dialog (paths under its root) overlap nowhere and stay on the canvas; every shown
    // text of the dialog fits its box and is at least 20 pixels; every shown button is at least 48 x 48.
    void CheckLayout(const std::string& root, const std::vector<std::string>& parts, float height) {
        SCOPED_TRACE(root);
        std::vector<Engine::Node*> shown;
        for (const std::string& part : parts) {
            Engine::Node* node = Find(root + "/" + part);
            ASSERT_NE(node, nullptr) << part;
            if (node->ActiveInHierarchy()) {
                shown.push_back(node);
            }
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const Engine::Rect box = WorldBox(*shown[i]);
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Overlap(box, WorldBox(*shown[j]))) << shown[i]->Name() << " and " << shown[j]->Name();
            }
            EXPECT_GE(box.x, -360.0f) << shown[i]->Name();
            EXPECT_LE(box.x + box.w, 360.0f) << shown[i]->Name();
            EXPECT_GE(box.y, -height / 2) << shown[i]->Name();
            EXPECT_LE(box.y + box.h, height / 2) << shown[i]->Name();
        }
        std::vector<Engine::Node*> stack{Find(root)};
        while (!stack.empty()) {
            Engine::Node* node = stack.back();
            stack.pop_back();
            if (!node->ActiveInHierarchy()) {
                continue;
            }
            for (const auto& child : node->Children()) {
                stack.push_back(child.get());
            }
            if (const Engine::TextComponent* text = node->Text()) {
                const Engine::Vec2 size = node->Size();
                const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
                if (!text->wrap) {
                    EXPECT_LE(need.x, size.x) << node->Name() << " \"" << text->text << "\"";
                }
                EXPECT_LE(need.y, size.y) << node->Name() << " \"" << text->text << "\"";
                EXPECT_GE(text->fontSize, 20) << node->Name();
            }
            if (node->Click()) {
                EXPECT_GE(node->Size().x, 48.0f) << node->Name();
                EXPECT_GE(node->Size().y, 48.0f) << node->Name();
            }
        }
    }
    // ZEMBRIN_SHOT_DIR=/some/folder saves a picture of the canvas under that name.
    void Shot(const std::string& name) { ShotIfAsked(runtime->Canvas(), name + ".png"); }
};

} // namespace Zembrin::Testing
