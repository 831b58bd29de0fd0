// The fixture of the settings and shop screens: the game's own assets, the managers those screens use (record,
// texts, sound, purchases), restarts on the same data folder, taps through the event system, texts measured
// with the real fonts, and the layout checks (on the canvas, no overlaps, texts fit, fingers fit).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/FontLibrary.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Settings.h"
#include "engine/headless/SoftwareRenderer.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/MyPayManager.h"
#include "support/LayoutCheck.h"
#include "ui/MyAudioManager.h"
#include "ui/UiTestFixture.h"
#include "ui/widgets/EnPreferredLayout.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

// The few font calls the measure needs. The font library comes with the SDL backend the tests link, whose
// headers only the backend sees.
extern "C" {
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
int TTF_Init(void);
int TTF_WasInit(void);
TTF_Font* TTF_OpenFont(const char* file, int ptsize);
void TTF_CloseFont(TTF_Font* font);
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h);
int TTF_FontLineSkip(const TTF_Font* font);
}

namespace Zembrin::Testing {

// Text sizes as the fonts draw them: each line's advance, wrapped at spaces (anywhere in Chinese).
class TtfMeasure {
public:
    TtfMeasure() : fonts_(ZEMBRIN_DEFAULT_ASSET_DIR) { ready_ = TTF_WasInit() || TTF_Init() == 0; }
    ~TtfMeasure() {
        for (auto& [key, font] : open_) {
            TTF_CloseFont(font);
        }
    }
    Engine::Vec2 operator()(const Engine::TextComponent& text, float wrapWidth) {
        const Engine::FontResource* resource = fonts_.Find(text.font);
        const int size = text.fontSize > 0 ? text.fontSize : (resource ? resource->size : 32);
        const bool wide = std::any_of(text.text.begin(), text.text.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0xE3; // the lead bytes of the CJK blocks
        });
        std::string file = resource ? resource->file.string() : "";
        if (wide && resource && !resource->fallbacks.empty()) {
            file = resource->fallbacks.front().string();
        }
        TTF_Font* font = Open(file, size);
        if (!font) {
            return EnPreferredLayout::MeasureText(text, wrapWidth);
        }
        float width = 0.0f;
        int lines = 0;
        size_t start = 0;
        std::string all = text.text;
        for (size_t at = 0; (at = all.find("\\n", at)) != std::string::npos;) {
            all.replace(at, 2, "\n");
        }
        while (start <= all.size()) {
            size_t end = all.find('\n', start);
            const std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            for (const std::string& line : Wrap(font, paragraph, text.wrap ? wrapWidth : 0.0f, wide)) {
                width = std::max(width, Advance(font, line));
                ++lines;
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return {width, static_cast<float>(lines * TTF_FontLineSkip(font))};
    }

private:
    TTF_Font* Open(const std::string& file, int size) {
        if (!ready_ || file.empty()) {
            return nullptr;
        }
        const std::string key = file + "@" + std::to_string(size);
        auto it = open_.find(key);
        if (it == open_.end()) {
            it = open_.emplace(key, TTF_OpenFont(file.c_str(), size)).first;
        }
        return it->second;
    }
    static float Advance(TTF_Font* font, const std::string& text) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return static_cast<float>(w);
    }
    static std::vector<std::string> Wrap(TTF_Font* font, const std::string& text, float width, bool anywhere) {
        if (width <= 0.0f || Advance(font, text) <= width) {
            return {text};
        }
        std::vector<std::string> pieces;
        if (anywhere) {
            for (size_t i = 0; i < text.size();) {
                size_t n = 1;
                const auto c = static_cast<unsigned char>(text[i]);
                n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                pieces.push_back(text.substr(i, n));
                i += n;
            }
        } else {
            size_t start = 0;
            for (size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1) {
                pieces.push_back(text.substr(start, space - start + 1));
            }
            pieces.push_back(text.substr(start));
        }
        std::vector<std::string> lines{""};
        for (const std::string& piece : pieces) {
            std::string candidate = lines.back() + piece;
            while (!candidate.empty() && candidate.back() == ' ') {
                candidate.pop_back();
            }
            if (!lines.back().empty() && Advance(font, candidate) > width) {
                lines.push_back(piece);
            } else {
                lines.back() += piece;
            }
        }
        return lines;
    }

    Engine::FontLibrary fonts_;
    std::map<std::string, TTF_Font*> open_;
    bool ready_ = false;
};

class SettingsShopTest : public UiTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    void SetUp() override {
        UiTest::SetUp();
        Start();
    }
    void TearDown() override {
        Stop();
        UiTest::TearDown();
    }

    // The game's start as far as these screens need it: sound settings read, texts in the stored language, the
    // store started, the record loaded.
    void Start(float canvasHeight = 1280.0f) {
        (void)canvasHeight;
        auto measure = std::make_shared<TtfMeasure>();
        EnPreferredLayout::SetTextMeasure(
            [measure](const Engine::TextComponent& text, float width) { return (*measure)(text, width); });
        for (const auto& [key, value] : settingsAtStart) {
            runtime->GetSettings().Set(key, value);
        }
        audio = std::make_unique<MyAudioManager>();
        Singleton<Localization>::Instance().SetLanguage(
            runtime->Prefs().GetInt(ConstData::PLAYERPREFS_SELECTED_LANGUAGE, Localization::ENGLISH));
        runtime->GetSettings().Set("ads.skip_countdown", "true");
        runtime->GetSettings().Set("ads.load_seconds", "0");
        Singleton<MyAdManager>::Instance().Init();
        Singleton<MyPayManager>::Instance().Init();
        Save().DataInit();
        Frame(6);
    }
    // The game's end: the managers cleared, the record and the preference store on disk.
    void Stop() {
        gameFrame.End();
        audio.reset();
    }
    // A restart on the same data folder: everything gone, a new runtime, the game started again.
    void Restart(float canvasHeight = 1280.0f) {
        Stop();
        TestReset();
        Main::BindSeams();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(kind, std::string(message));
        });
        MakeRuntime(canvasHeight);
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Resources().Init(4, runtime->Assets());
        Ui().Init();
        Start(canvasHeight);
    }

    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static Localization& Texts() { return Singleton<Localization>::Instance(); }

    // Pumps frames until `done` holds, at most `seconds` of game time; true when it held.
    bool FramesUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        return gameFrame.Until(done, seconds);
    }
    template <class T>
    std::shared_ptr<T> OpenPanel() {
        for (const auto& panel : Ui().openedPanel) {
            if (auto typed = std::dynamic_pointer_cast<T>(panel); typed && !typed->IsClosed()) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> OpenAndSettle(const std::function<void()>& newPanel) {
        newPanel();
        EXPECT_TRUE(FramesUntil([this] { return OpenPanel<T>() != nullptr; }));
        Seconds(0.5f); // the appear animation
        return OpenPanel<T>();
    }
    Engine::Node* At(const std::string& path) { return runtime->FindPath(path); }
    // A finger on the node's centre, through the event system, as a player presses it.
    void Tap(const std::string& path) {
        Engine::Node* node = At(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path;
        const Engine::Vec2 centre = node->WorldCenter();
        Engine::Node* hit = runtime->Events().HitTest(centre);
        EXPECT_TRUE(hit == node || (hit && hit->IsUnder(node)))
            << path << " is covered by " << (hit ? hit->Name() : "nothing");
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, centre});
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, centre});
        Frame(2);
    }
    std::string TextAt(const std::string& path) {
        Engine::Node* node = At(path);
        return node ? node->GetText() : "(missing " + path + ")";
    }
    // How many message boxes were asked for: the ones that opened, and the ones the unfinished message box
    // only logged.
    int MessageBoxes() {
        int count = 0;
        for (const auto& line : logs) {
            count += line.second.find("TipsPanel is not built yet") != std::string::npos ? 1 : 0;
        }
        for (const auto& panel : Ui().openedPanel) {
            count += panel->ClassName() == "TipsPanel" ? 1 : 0;
        }
        for (const auto& panel : Ui().waitPanel) {
            count += panel->ClassName() == "TipsPanel" ? 1 : 0;
        }
        return count;
    }

    static Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    // The screen's texts and buttons as shown (clipped by their scroll views): none overlaps another that is not
    // its own part, all lie on the canvas, every text fits its box, every button takes a finger.
    void CheckLayout(Engine::Node& root, float canvasHeight) {
        struct Part {
            Engine::Node* node;
            Engine::Rect box;
        };
        std::vector<Part> parts;
        std::vector<std::pair<Engine::Node*, Engine::Rect>> stack{{&root, {-1e6f, -1e6f, 2e6f, 2e6f}}};
        while (!stack.empty()) {
            auto [node, clip] = stack.back();
            stack.pop_back();
            if (!node->ActiveSelf()) {
                continue;
            }
            const Engine::Rect box = Intersect(WorldBox(*node), clip);
            if (node->clipChildren) {
                clip = Intersect(clip, WorldBox(*node));
            }
            for (const auto& child : node->Children()) {
                stack.emplace_back(child.get(), clip);
            }
            if (box.w <= 0 || box.h <= 0) {
                continue; // scrolled out of sight
            }
            const bool tappable = node->Click() != nullptr;
            if (const Engine::TextComponent* text = node->Text(); text && !text->text.empty()) {
                const Engine::Vec2 size = node->Size();
                const Engine::Vec2 need = EnPreferredLayout::MeasureText(*text, text->wrap ? size.x : 0.0f);
                if (!text->wrap) {
                    EXPECT_LE(need.x, size.x + 1) << node->PathFrom(&root) << ": \"" << text->text << "\"";
                }
                EXPECT_LE(need.y, size.y + 1) << node->PathFrom(&root) << ": \"" << text->text << "\"";
                EXPECT_GE(text->fontSize, 20) << node->PathFrom(&root);
                parts.push_back({node, box});
            } else if (tappable) {
                // Measured unclipped: a button half scrolled out of its list is still a whole button.
                const Engine::Rect whole = WorldBox(*node);
                EXPECT_GE(whole.w, 48.0f) << node->PathFrom(&root);
                EXPECT_GE(whole.h, 48.0f) << node->PathFrom(&root);
                parts.push_back({node, box});
            }
            if (tappable || node->Text()) {
                EXPECT_GE(box.x, -361.0f) << node->PathFrom(&root);
                EXPECT_LE(box.x + box.w, 361.0f) << node->PathFrom(&root);
                EXPECT_GE(box.y, -canvasHeight / 2 - 1) << node->PathFrom(&root);
                EXPECT_LE(box.y + box.h, canvasHeight / 2 + 1) << node->PathFrom(&root);
            }
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                Engine::Node* a = parts[i].node;
                Engine::Node* b = parts[j].node;
                if (a->IsUnder(b) || b->IsUnder(a)) {
                    continue;
                }
                EXPECT_FALSE(Overlap(parts[i].box, parts[j].box, 0.5f))
                    << a->PathFrom(&root) << " and " << b->PathFrom(&root);
            }
        }
    }

    // With ZEMBRIN_SHOT_DIR set, the canvas is saved there as `name`.
    void Shot(const std::string& name, float canvasHeight) {
        const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
        if (!dir) {
            return;
        }
        Engine::SoftwareRenderer out(720, static_cast<int>(canvasHeight), ZEMBRIN_DEFAULT_ASSET_DIR);
        ASSERT_TRUE(out.Ok());
        out.Render(runtime->Canvas());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / name));
    }

    std::unique_ptr<MyAudioManager> audio;
    // Settings made at every start (they belong to the runtime, which a restart makes anew).
    std::vector<std::pair<std::string, std::string>> settingsAtStart;
};

} // namespace Zembrin::Testing
