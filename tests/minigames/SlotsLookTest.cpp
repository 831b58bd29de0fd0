// How the slot machine looks on both canvas shapes: its parts stay on the canvas without overlapping, its buttons
// are big enough to tap, every label fits in every language, and the machine is drawn spinning, landed on a prize
// and offering the multiplier (ZEMBRIN_SHOT_DIR=/some/folder keeps the pictures).
#include <cstdlib>

#include "SlotsTestFixture.h"
#include "engine/headless/SoftwareRenderer.h"
#include "services/Localization.h"
#include "support/LayoutCheck.h"
#include "ui/widgets/EnPreferredLayout.h"

using Zembrin::Testing::Overlap;
using Zembrin::Testing::WorldBox;

namespace Zembrin::Testing {
namespace {

using Engine::Rect;
using Engine::Vec2;

class SlotsLookTest : public SlotsTest {
protected:
    // A fresh runtime of this canvas height with the panel layers on it.
    void UseCanvas(float height) {
        Singleton<MyUIManager>::Instance().Clear();
        Singleton<MyResourceManager>::Instance().Clear();
        MakeRuntime(height);
        runtime->MakeCurrent();
        UseScreen();
    }
    void Shot(float height, const std::string& name) {
        const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
        if (!dir) {
            return;
        }
        Engine::SoftwareRenderer out(720, static_cast<int>(height), ZEMBRIN_DEFAULT_ASSET_DIR);
        ASSERT_TRUE(out.Ok());
        out.Render(runtime->Canvas());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out.SavePng(std::filesystem::path(dir) / (name + "-720x" + std::to_string(int(height)) + ".png")));
    }
};

TEST_F(SlotsLookTest, TheMachineFitsReadsAndIsTappableOnBothShapesWhileSpinningLandingAndOffering) {
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        UseCanvas(height);
        auto machine = OpenMachine();
        machine->SpinFor({ENUM_REWARD::Coin, 150.0f, 3, 0});
        PumpSeconds(1.5f);
        ASSERT_TRUE(machine->slotsNode->IsRunning());
        Shot(height, "slots-spinning");
        ASSERT_TRUE(PumpUntil([&] { return !machine->slotsNode->IsRunning(); }));
        Shot(height, "slots-landed");
        PumpSeconds(1.2f);
        Shot(height, "slots-multiplier-offer");

        Engine::Node* main = machine->FindChild("node_main");
        ASSERT_NE(main, nullptr);
        const Rect all = WorldBox(*main);
        EXPECT_GE(all.x, -360.0f);
        EXPECT_LE(all.x + all.w, 360.0f);
        EXPECT_GE(all.y, -height / 2);
        EXPECT_LE(all.y + all.h, height / 2);
        std::vector<Engine::Node*> parts = {machine->FindChild("node_main/node_mask"), machine->multiTrans.Get(),
                                            machine->adsBtn.Get(), machine->closeBtn.Get()};
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(WorldBox(*parts[i]), WorldBox(*parts[j])))
                    << parts[i]->Name() << " and " << parts[j]->Name();
            }
        }
        for (Engine::Node* button : {machine->adsBtn.Get(), machine->closeBtn.Get()}) {
            const Rect box = WorldBox(*button);
            EXPECT_GE(std::min(box.w, box.h), 48.0f) << button->Name();
        }
        machine->OnCloseClick();
        PumpUntil([&] { return machine->IsClosed(); });
        Pump();
    }
}

// Every label of the machine in every language, at the size the machine shows it.
TEST_F(SlotsLookTest, EveryLabelFitsInEveryLanguage) {
    auto machine = OpenOn({ENUM_REWARD::Coin, 150.0f, 3, 0});
    Engine::Node* caption = machine->rewardNode->Find("txt_content");
    ASSERT_NE(caption, nullptr);
    const char* buttonKeys[] = {ConstData::SLOTS_BUTTON_SPIN, ConstData::SLOTS_BUTTON_EXTRA_PRIZES,
                                ConstData::REWARD_BUTTON_COLLECT, ConstData::REWARD_BUTTON_NO_THANKS};
    Localization& texts = Singleton<Localization>::Instance();
    for (int language : Localization::LANGUAGES) {
        texts.SetLanguage(language);
        SCOPED_TRACE(std::string(Localization::TableName(language)));
        for (const char* key : buttonKeys) {
            for (Engine::Node* label : {machine->adsBtnContent.Get(), machine->closeBtnContent.Get()}) {
                texts.SetLabel(*label, key);
                const Vec2 need = EnPreferredLayout::MeasureText(*label->Text(), 0.0f);
                EXPECT_LE(need.x, label->Size().x) << key;
                EXPECT_LE(need.y, label->Size().y) << key;
            }
        }
        texts.SetLabel(*caption, ConstData::GAMESUMMARY_VIDEOBONUS_TXT);
        const Vec2 need = EnPreferredLayout::MeasureText(*caption->Text(), caption->Size().x);
        EXPECT_LE(need.y, caption->Size().y);
    }
    texts.SetLanguage(Localization::ENGLISH);
}

} // namespace
} // namespace Zembrin::Testing
