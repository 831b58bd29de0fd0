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

// Walks an opened machine to chosen moments of a spin, then measures its nodes as boxes in canvas
// units. The layout test repeats one spin on each canvas height and compares the boxes with the
// canvas, the machine and each other. The label test keeps one machine open and changes only
// language and text, comparing the measured text with the size of its label. Where the height
// changes, UseCanvas has to run before the machine is opened, because it replaces the runtime.
class SlotsLookTest : public SlotsTest {
protected:
    // A fresh runtime of this canvas height with the panel layers on it.
    void UseCanvas(float height) {
        // The two managers are singletons and outlive a runtime, so what they hold from the
        // previous height is dropped before MakeRuntime builds the next one.
        Singleton<MyUIManager>::Instance().Clear();
        Singleton<MyResourceManager>::Instance().Clear();
        MakeRuntime(height);
        runtime->MakeCurrent();
        UseScreen();
    }
    // Without the environment variable nothing is rendered and the layout checks run alone. The
    // height goes into the file name, so the two passes do not overwrite each other: slots-landed
    // at 1600 becomes slots-landed-720x1600.png.
    void Shot(float height, const std::string& name) {
        const char* dir = std::getenv("ZEMBRIN_SHOT_DIR");
        if (!dir) {
            return;
        }
        Engine::SoftwareRenderer out(720, static_cast<int>(height), ZEMBRIN_DEFAULT_ASSET_DIR);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its layout
        // checks.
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
        // One and a half seconds falls inside the spin: the reels' own test expects the first stop
        // no earlier than 2.5 seconds, so the machine must still be running here.
        PumpSeconds(1.5f);
        ASSERT_TRUE(machine->slotsNode->IsRunning());
        Shot(height, "slots-spinning");
        ASSERT_TRUE(PumpUntil([&] { return !machine->slotsNode->IsRunning(); }));
        Shot(height, "slots-landed");
        // The multiplier is not up at the moment the reels stop, so more frames run before its
        // picture and before the boxes are measured.
        PumpSeconds(1.2f);
        Shot(height, "slots-multiplier-offer");

        Engine::Node* main = machine->FindChild("node_main");
        ASSERT_NE(main, nullptr);
        const Rect all = WorldBox(*main);
        // The origin is the centre of the canvas: 720 wide gives -360 to 360, and a height of 1280
        // gives -640 to 640, while 1600 gives -800 to 800.
        EXPECT_GE(all.x, -360.0f);
        EXPECT_LE(all.x + all.w, 360.0f);
        EXPECT_GE(all.y, -height / 2);
        EXPECT_LE(all.y + all.h, height / 2);
        std::vector<Engine::Node*> parts = {machine->FindChild("node_main/node_mask"), machine->multiTrans.Get(),
                                            machine->adsBtn.Get(), machine->closeBtn.Get()};
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            // Starting at i + 1 compares each pair once and no node with itself; four parts make
            // six pairs.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(WorldBox(*parts[i]), WorldBox(*parts[j])))
                    << parts[i]->Name() << " and " << parts[j]->Name();
            }
        }
        // The title, the tray's lines (shown when the multiplier is not) and the buttons; the prize display's parts.
        const std::vector<std::vector<Engine::Node*>> shownTogether = {
            {machine->titleTxt.Get(), machine->FindChild("node_main/node_mask"), machine->statusTxt.Get(),
             machine->offerTxt.Get(), machine->adsBtn.Get(), machine->closeBtn.Get()},
            {machine->resultTxt.Get(), machine->rewardNode->Find("img_icon"), machine->rewardNode->Find("txt_count"),
             machine->rewardNode->Find("txt_content")},
        };
        // Overlap is checked only within a group, so the tray's lines and the prize display may
        // share the same space. The six nodes of the first group make 15 pairs, the four of the
        // second make 6. Against the machine's box only the left and right edges are compared.
        for (const auto& group : shownTogether) {
            for (size_t i = 0; i < group.size(); ++i) {
                ASSERT_NE(group[i], nullptr) << i;
                const Rect box = WorldBox(*group[i]);
                EXPECT_GE(box.x, all.x) << group[i]->Name() << " inside the machine";
                EXPECT_LE(box.x + box.w, all.x + all.w) << group[i]->Name() << " inside the machine";
                for (size_t j = i + 1; j < group.size(); ++j) {
                    EXPECT_FALSE(Overlap(box, WorldBox(*group[j]))) << group[i]->Name() << " and " << group[j]->Name();
                }
            }
        }
        for (Engine::Node* button : {machine->adsBtn.Get(), machine->closeBtn.Get()}) {
            const Rect box = WorldBox(*button);
            // The shorter side decides, so a button of 200 by 40 fails although it is wide.
            EXPECT_GE(std::min(box.w, box.h), 48.0f) << button->Name();
        }
        // The panel closes and its last frames run while its runtime still exists; the next pass
        // replaces that runtime.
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
        // Each of the four captions is tried on both buttons, whichever button normally carries
        // it, which makes eight fits a language.
        for (const char* key : buttonKeys) {
            for (Engine::Node* label : {machine->adsBtnContent.Get(), machine->closeBtnContent.Get()}) {
                texts.SetLabel(*label, key);
                // A width of 0 measures the text unwrapped, so a long caption shows up as too wide
                // instead of being broken into more lines.
                const Vec2 need = EnPreferredLayout::MeasureText(*label->Text(), 0.0f);
                EXPECT_LE(need.x, label->Size().x) << key;
                EXPECT_LE(need.y, label->Size().y) << key;
            }
        }
        texts.SetLabel(*caption, ConstData::SLOTS_MULTI_OFFER);
        // The caption is measured at its own width and may wrap, which leaves the height as the
        // thing to check.
        const Vec2 need = EnPreferredLayout::MeasureText(*caption->Text(), caption->Size().x);
        EXPECT_LE(need.y, caption->Size().y);
        // The title, the spin's state, every result in the tray and over the prize, and the offer after a loss.
        const auto fits = [](Engine::Node& label, const std::string& text) {
            label.SetText(text);
            const Engine::TextComponent& component = *label.Text();
            const Vec2 size = EnPreferredLayout::MeasureText(component, component.wrap ? label.Size().x : 0.0f);
            // A wrapping label is measured within its own width, so only its height is compared; a
            // label on one line has to fit both ways.
            if (!component.wrap) {
                EXPECT_LE(size.x, label.Size().x) << text;
            }
            EXPECT_LE(size.y, label.Size().y) << text;
        };
        fits(*machine->titleTxt.Get(), texts.GetText(ConstData::SLOTS_TITLE));
        fits(*machine->statusTxt.Get(), texts.GetText(ConstData::SLOTS_SPINNING));
        fits(*machine->offerTxt.Get(), texts.GetText(ConstData::SLOTS_RESPIN_OFFER));
        // The kinds are walked by number from 0 up to and including Fruit, so a kind added after
        // Fruit is not measured until this bound moves.
        for (int kind = 0; kind <= static_cast<int>(ENUM_REWARD::Fruit); ++kind) {
            fits(*machine->statusTxt.Get(), SlotsPanel::ResultText(static_cast<ENUM_REWARD>(kind)));
        }
        // Over the prize: the prizes the multiplier is offered for.
        for (ENUM_REWARD kind : {ENUM_REWARD::Coin, ENUM_REWARD::Cash, ENUM_REWARD::ClassicCardTicket}) {
            fits(*machine->resultTxt.Get(), SlotsPanel::ResultText(kind));
        }
    }
    // The language lives in a singleton, so it is put back to English for whatever uses it next in
    // this process.
    texts.SetLanguage(Localization::ENGLISH);
}

} // namespace
} // namespace Zembrin::Testing
