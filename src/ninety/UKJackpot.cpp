// The jackpot dialog: its count, its wait and its close.
#include "ninety/UKJackpot.h"

#include <cmath>
#include <memory>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Statics.h"
#include "services/Localization.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Counts a jackpot prize up in a dialog and lets the waiting round go on when it ends. NewPanel
// claims the shared instance flag and passes the prize as the panel's argument; InitPanel finds
// the count label, and OpenPanel then runs the timed sequence on it. The flag is shared by all
// cards, so it has to be cleared when the dialog goes, or later jackpots would open nothing.
bool UKJackpot::instance = false;

namespace {

const bool RESET_REGISTERED =
    Engine::Statics::RegisterReset("UKJackpot::instance", [] { UKJackpot::instance = false; });

// A count on its way shows whole tickets; the prize itself shows as a number does.
std::string CountText(float value, bool final) {
    // A step at 12.7 shows as 12, while the final value keeps its fraction.
    return final ? TextFormat::Arg(value).ToString() : std::to_string(static_cast<int64_t>(std::floor(value)));
}

} // namespace

float UKJackpot::Prize(int32_t bet, const SceneConfig& config) {
    // A bonus list shorter than the outcome count gives a prize of 0. With a bet of 20 and a
    // jackpot bonus of 2.5 the prize is 50.
    const float bonus = config.bonus.size() >= SceneConfig::OUTCOME_COUNT ? config.bonus[3] : 0.0f;
    return static_cast<float>(bet) * bonus;
}

void UKJackpot::NewPanel(int32_t bet, const SceneConfig& config) {
    (void)RESET_REGISTERED;
    if (instance) {
        return;
    }
    // Claimed before the panel is asked for, so a second jackpot arriving meanwhile finds it
    // taken.
    instance = true;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, std::make_shared<UKJackpot>(),
                                                PanelArgs{EventValue(Prize(bet, config))});
}

void UKJackpot::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        texts.SetLabel(*title, ConstData::UK_JACKPOT_TITLE);
    }
    if (Engine::Node* text = FindChild("node_main/txt_content")) {
        texts.SetLabel(*text, ConstData::UK_JACKPOT_TXT);
    }
    count_ = FindHandle("node_main/bonus_bg/count");
    if (Engine::Node* count = count_.Get()) {
        count->SetText("0");
    }
}

void UKJackpot::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    const float* argument = args.empty() ? nullptr : args[0].Get<float>();
    const float prize = argument ? *argument : 0.0f;
    // The steps hold a handle, not the node, so a label that is gone by then is skipped.
    const Engine::NodeHandle count = count_;
    CreateSequence({Engine::NodeTweens::Counter(
                        0.0f, prize, COUNT_SECONDS,
                        [count, prize](float value) {
                            if (Engine::Node* node = count.Get()) {
                                node->SetText(CountText(value, value >= prize));
                            }
                        },
                        Engine::Ease::Linear),
                    SHOW_SECONDS, std::function<void()>([this] {
                        // The flag falls before the resume event goes out, so a jackpot won in
                        // answer to that event can open its own dialog.
                        instance = false;
                        MyEventHandler::Brocast(ConstData::EVENTS_UK_RESUME_BALL, MyEventHandler::ALL, EventData{});
                        Close();
                    })});
}

void UKJackpot::OnClose() {
    // However the dialog goes (its own end, or every panel closed on the way back to the lobby), the next
    // jackpot must find none open.
    instance = false;
    BasePanel::OnClose();
}

} // namespace Zembrin
