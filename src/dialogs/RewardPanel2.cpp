// The notice of what was just paid.
#include "dialogs/RewardPanel2.h"

#include <memory>
#include <utility>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "dialogs/RewardPanel.h"
#include "engine/core/NodeTweens.h"
#include "services/Localization.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Shows one reward and closes itself, with no button to press. NewPanel stores the reward on a
// fresh panel before handing it to the UI manager, because OpenPanel ignores its arguments and
// reads those fields. OpenPanel fills in the title, picture and count, then splits on the type:
// coins and cash are announced as an event, None just waits, and the rest run a float sequence.
// Each of these paths ends in a timed Close.
void RewardPanel2::NewPanel(ENUM_REWARD type, float count, int32_t fruit, const std::string& puzzle) {
    auto panel = std::make_shared<RewardPanel2>();
    panel->type = type;
    panel->count = count;
    panel->fruit = fruit;
    panel->puzzle = puzzle;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, panel);
}

void RewardPanel2::OpenPanel(const PanelArgs& /*args*/) {
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        Singleton<Localization>::Instance().SetLabel(*title, ConstData::CLASSIC_COLLECTION_REWARDS);
    }
    Engine::Node* reward = FindChild("node_main/node_reward");
    Engine::Node* light = FindChild(reward, "img_light");
    Engine::Node* icon = FindChild(reward, "img_icon");
    Engine::Node* text = FindChild(reward, "txt_count");
    if (light) {
        // One full turn backwards at even speed, for example from 30 to -330 degrees. Both angles
        // look the same, so the endless restart shows no jump.
        CreateSequence({Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f,
                                                   RewardPanel::LIGHT_TURN_SECONDS, Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    if (icon && icon->Image()) {
        icon->Image()->sprite = RewardPanel::PictureOf(type, fruit, puzzle);
    }
    if (text) {
        text->SetText(RewardPanel::CountText(type, count));
    }
    // The badge is the icon's first child, found by position and not by name, so reordering the
    // icon's children in the template changes which node is switched here.
    Engine::Node* badge = icon && !icon->Children().empty() ? icon->Children().front().get() : nullptr;
    if (badge) {
        badge->SetActive(type == ENUM_REWARD::CommonPuzzle);
    }

    if (type == ENUM_REWARD::Coin || type == ENUM_REWARD::Cash) {
        const char* flightIcon = type == ENUM_REWARD::Coin ? "icon_coin" : "icon_cash";
        // The event carries the icon's handle, the flight's picture name and the amount. Without
        // an icon the handle is an empty one, and the event still goes out.
        MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                                EventData{EventValue(icon ? icon->Handle() : Engine::NodeHandle()),
                                          EventValue(std::string_view(flightIcon)), EventValue(count)});
        CreateSequence({FLIGHT_CLOSE_SECONDS, std::function<void()>([this] { Close(); })});
        return;
    }
    if (type == ENUM_REWARD::None) {
        CreateSequence({FLIGHT_CLOSE_SECONDS, std::function<void()>([this] { Close(); })});
        return;
    }

    // Every other prize floats away.
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlaySound("slots_reward");
    }
    SetActive(text, false);
    Engine::SequenceHandle sequence = CreateSequence({FLOAT_DELAY});
    const auto rise = [&sequence](Engine::Node* node) {
        if (!node) {
            return;
        }
        sequence.Join(Engine::NodeTweens::AnchorPos(
            node->Handle(), node->anchoredPosition + Engine::Vec2{0.0f, FLOAT_RISE}, FLOAT_SECONDS));
        sequence.Join(Engine::NodeTweens::Fade(node->Handle(), 0.0f, FLOAT_SECONDS));
    };
    // An empty step of the float's length, so the others join it even when a node is missing.
    Engine::Tween span;
    span.duration = FLOAT_SECONDS;
    // Appended after the 0.33 s delay, this step runs from 0.33 to 1.03 s, and the tweens joined
    // below all start with it.
    sequence.Append(span);
    rise(icon);
    rise(text);
    if (reward) {
        sequence.Join(Engine::NodeTweens::Scale(reward->Handle(), FLOAT_SCALE, FLOAT_SECONDS));
    }
    if (badge) {
        sequence.Join(Engine::NodeTweens::Fade(badge->Handle(), 0.0f, FLOAT_SECONDS));
    }
    if (light) {
        sequence.Join(Engine::NodeTweens::Fade(light->Handle(), 0.0f, LIGHT_FADE_SECONDS));
    }
    // Runs after the 0.7 s step, at about 1.03 s; the light's shorter fade has ended by then, at
    // about 0.83 s.
    sequence.AppendCallback([this] { Close(); });
}

} // namespace Zembrin
