// The loading screen: preloads the templates and atlases, waits for the player's data, opens the lobby.
#include "lobby/LoadingPanel.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "app/ConstData.h"
#include "app/ElapsedTime.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "app/Utils.h"
#include "data/MySaveManager.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextLayout.h"
#include "lobby/LobbyPanel.h"
#include "lobby/TopPanel.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"
#include "ui/PanelCatalogue.h"

namespace Zembrin {
namespace {

// Runs the loading as a checklist of string keys. OpenPanel copies Steps() into stepDic and the
// keys into judgeList, then RequestStep and the save manager set the work going. Finished pieces
// come back as EVENTS_ON_LOADING_STEP events, and LoadingStep strikes their keys from judgeList.
// An empty judgeList leads to EnterLobby, which sets complete_ and so ends the work of
// LoadingStep, Update and Retry. Update watches for failed assets and for silence, and Retry asks
// again for what is still missing. A report can arrive inside the call that asked for it, so lists
// and listener must be ready before the first request.
constexpr const char* ATLAS_FOLDER = "Atlases/";
constexpr const char* TYPEWRITER_TAIL = "...";

// Walks `text` as the typewriter sees it: `onTag` for every rich-text tag ("<b>", "</color>"), `onChar` for
// every character; a callback that returns false ends the walk. Returns the byte offset where it stopped.
template <class OnTag, class OnChar>
size_t WalkTypewriter(std::string_view text, OnTag onTag, OnChar onChar) {
    size_t i = 0;
    while (i < text.size()) {
        if (const std::optional<std::string_view> tag = Engine::TextLayout::TagAt(text, i)) {
            // The tag comes without its angle brackets, so two bytes are added: for "<b>" the tag
            // is "b", and 1 + 2 = 3 bytes are passed on and stepped over.
            const size_t length = tag->size() + 2;
            if (!onTag(text.substr(i, length))) {
                return i;
            }
            i += length;
            continue;
        }
        // One character as the renderer counts it (a malformed byte is one of its own).
        size_t next = i;
        // DecodeUtf8 moves `next` past the character, so a letter of several bytes reaches the
        // callback in one piece and is never cut in half on the screen.
        Engine::TextLayout::DecodeUtf8(text, next);
        if (!onChar(text.substr(i, next - i))) {
            return i;
        }
        i = next;
    }
    return i;
}

} // namespace

void LoadingPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, std::make_shared<LoadingPanel>());
}

const std::vector<LoadingPanel::Step>& LoadingPanel::Steps() {
    // Built on the first call and shared from then on. The string is both the step's key and the
    // name its asset is loaded by, so the keys must differ from one another: a report is matched
    // to its step by this text alone.
    static const std::vector<Step> steps = [] {
        std::vector<Step> list;
        for (std::string_view path : PanelCatalogue::PreloadedTemplates()) {
            list.emplace_back(std::string(path), StepKind::Template);
        }
        for (const char* atlas : {"Background", "CardItems", "ClassicGame", "Common", "Fruits", "ProfileIcons",
                                  "TopIcons", "SceneIcons", "UK1", "UK2", "UK3", "UKBalls"}) {
            list.emplace_back(atlas, StepKind::Atlas);
        }
        list.emplace_back(PLAYER_DATA_STEP, StepKind::None);
        return list;
    }();
    return steps;
}

// The hold-back makes the early values negative, and SetProgress clamps them to an empty bar. With
// 47 steps, 9 reports give 1 - 38/47 - 0.2 = -0.009, still empty, and the tenth gives about 0.013.
// With none remaining the result is 0.8, and EnterLobby fills the rest. A total of 0 counts as
// finished and avoids the division.
float LoadingPanel::ProgressFor(size_t remaining, size_t total) {
    if (total == 0) {
        return 1.0f;
    }
    return 1.0f - static_cast<float>(remaining) / static_cast<float>(total) - PROGRESS_HOLD_BACK;
}

// Joins the head of `to` with the tail of `from`. For "Loading" and "Loading..." a count of 3
// gives "Loa" + "ding", so the text looks unchanged, and a count of 8 gives "Loading." with
// nothing left of the starting text to add.
std::string LoadingPanel::TypewriterText(std::string_view from, std::string_view to, size_t count) {
    std::string shown;
    size_t written = 0;
    // The target's first `count` characters, with every tag on the way.
    WalkTypewriter(
        to,
        [&](std::string_view tag) {
            shown += tag;
            return true;
        },
        [&](std::string_view ch) {
            // The walk ends at the next character, not right after the last one counted, so a tag
            // standing directly behind that last character is still copied.
            if (written == count) {
                return false;
            }
            shown += ch;
            ++written;
            return true;
        });
    // Then what is left of the starting text beyond as many characters.
    size_t skipped = 0;
    WalkTypewriter(
        from,
        [&](std::string_view tag) {
            // Compared with `written` and not with `count`: a target shorter than `count` replaces
            // only as many characters as it really has. Tags in the part already replaced are
            // dropped, since the target brought its own.
            if (skipped >= written) {
                shown += tag;
            }
            return true;
        },
        [&](std::string_view ch) {
            if (skipped >= written) {
                shown += ch;
            }
            ++skipped;
            return true;
        });
    return shown;
}

// Uses the same walk as TypewriterText, so tags and characters of several bytes are counted alike,
// and a count equal to this length shows the whole target.
size_t LoadingPanel::TypewriterLength(std::string_view text) {
    size_t count = 0;
    WalkTypewriter(
        text, [](std::string_view) { return true; },
        [&](std::string_view) {
            ++count;
            return true;
        });
    return count;
}

std::string LoadingPanel::NetworkState() {
    // A phone tells carrier data from a local network; a desktop or the headless host is on a local network
    // whenever it is online, and the game does not probe for it.
    return "ReachableViaLocalAreaNetwork";
}

// Keeps handles instead of node pointers and looks them up again at each use, so a node that has
// gone reads as null. The children are optional here: a layout without one of them loses that
// label or button, and the loading itself goes on.
void LoadingPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    progressBar = Engine::NodeHandle(FindChild("progress_bar"));
    contentText = Engine::NodeHandle(FindChild("txt_content"));
    timeoutNode = Engine::NodeHandle(FindChild("node_timeout"));
    Localization& localization = Singleton<Localization>::Instance();
    if (Engine::Node* contact = FindChild("node_contact")) {
        AddButtonClick(contact, [] { Utils::OpenEmailClient(); });
        if (Engine::Node* label = FindChild(contact, "txt_content")) {
            localization.SetLabel(*label, ConstData::FIRST_PAGE_BUTTON_CONTACT);
        }
    }
    if (Engine::Node* timeout = timeoutNode.Get()) {
        if (Engine::Node* message = FindChild(timeout, "txt_timeout")) {
            localization.SetLabel(*message, ConstData::LOADING_TIMEOUT_TXT);
        }
        if (Engine::Node* retry = FindChild(timeout, "btn_retry")) {
            AddButtonClick(retry, [this] { Retry(); });
            if (Engine::Node* label = FindChild(retry, "txt_label")) {
                localization.SetLabel(*label, ConstData::LOADING_BUTTON_RETRY);
            }
        }
    }
    if (auto* version = GetChildComponent<Engine::TextComponent>("txt_version")) {
        version->text = "V" + Engine::Runtime::Get().GetPlatform().AppVersion();
        // A text written straight into the component is followed by a raised revision, here as in
        // the typewriter.
        ++version->revision;
    }
}

// The order matters. The listener is registered and both lists are filled before the first
// request, because a cached asset and the player's data report before the call returns. With
// judgeList still empty, such a report would find nothing left to wait for and open the lobby at
// once.
void LoadingPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_LOADING_STEP,
                             GameEventHandler::Bind<&LoadingPanel::LoadingStep>(this));
    StartTypewriter();
    SetProgress(0.0f);
    ShowTimeout(false);

    stepDic = Steps();
    judgeList.clear();
    for (const Step& step : stepDic) {
        judgeList.push_back(step.first);
    }
    totalCount = static_cast<int>(judgeList.size());
    sinceLastStep_ = 0.0f;

    // Walks stepDic and not judgeList, because reports that arrive during this loop erase entries
    // from judgeList.
    for (const Step& step : stepDic) {
        RequestStep(step);
    }
    // Reports the player's data before it returns, so that step is normally the first to arrive.
    Singleton<MySaveManager>::Instance().DataInit();
}

// A template's key is already its full path, while an atlas key needs the folder: "Common" becomes
// "Atlases/Common". Update relies on the empty result for the player's data to leave that step out
// of its search for failed assets.
std::string LoadingPanel::AssetPathOf(const Step& step) {
    switch (step.second) {
    case StepKind::Template:
        return step.first;
    case StepKind::Atlas:
        return ATLAS_FOLDER + step.first;
    case StepKind::None:
        break;
    }
    return {};
}

// The listener holds a copy of the key and no pointer to the panel. A load that finishes late
// therefore only broadcasts its key, and the event handler decides who still hears it.
void LoadingPanel::RequestStep(const Step& step) {
    const std::string key = step.first;
    auto report = [key](const std::shared_ptr<const Engine::Asset>&) {
        MyEventHandler::Brocast(ConstData::EVENTS_ON_LOADING_STEP, MyEventHandler::ALL, EventData{EventValue(key)});
    };
    MyResourceManager& resources = Singleton<MyResourceManager>::Instance();
    switch (step.second) {
    case StepKind::Template:
        resources.Load(AssetPathOf(step), report, Engine::AssetKind::Template, false);
        break;
    case StepKind::Atlas:
        resources.Load(AssetPathOf(step), report, Engine::AssetKind::SpriteAtlas, false);
        break;
    case StepKind::None:
        break;
    }
}

void LoadingPanel::StartTypewriter() {
    Engine::Node* node = contentText.Get();
    if (!node || !node->Text()) {
        return;
    }
    Localization& localization = Singleton<Localization>::Instance();
    localization.SetLabel(*node, ConstData::LOADING_GAME_DATA);
    node->Text()->richText = true;
    // Read back after SetLabel, so the animation starts from the text in the player's language and
    // adds the dots to that.
    const std::string from = node->Text()->text;
    const std::string to = from + TYPEWRITER_TAIL;
    const size_t length = TypewriterLength(to);
    Engine::NodeHandle handle = contentText;
    // The largest size_t can't equal a count, which is at most `length`, so the first frame always
    // writes the text. The value is shared so that it lives on from frame to frame and from round
    // to round.
    auto shown = std::make_shared<size_t>(static_cast<size_t>(-1));
    Engine::Tween typing = Engine::Tween::Custom(
        TYPEWRITER_SECONDS,
        [handle, from, to, length, shown](float eased) {
            Engine::Node* target = handle.Get();
            if (!target || !target->Text()) {
                return;
            }
            // One more step than there are characters, so the whole text stays a moment before the next round
            // starts (a loop goes straight from its end into the next start, and the last dot would never show).
            const auto count = std::min(length, static_cast<size_t>(eased * static_cast<float>(length + 1)));
            // Frames between two characters leave the text and its revision alone.
            if (count == *shown) {
                return;
            }
            *shown = count;
            target->Text()->text = TypewriterText(from, to, count);
            ++target->Text()->revision;
        },
        Engine::Ease::Linear);
    CreateSequence({typing}).SetLoops(-1, Engine::LoopType::Restart);
}

// Looks for a failed asset first and for silence second. Both use the same message node, so while
// it is shown neither check logs or shows anything again. If a new step hides the message while a
// failed asset is still missing, the next call finds that failure again.
void LoadingPanel::Update() {
    if (complete_ || IsClosed()) {
        return;
    }
    sinceLastStep_ += Engine::Runtime::Get().Time().deltaTime;
    // A step whose asset is damaged or missing never reports: no wait helps, so the message says which at once
    // (it is no connection problem).
    if (!IsTimeoutShown()) {
        const MyResourceManager& resources = Singleton<MyResourceManager>::Instance();
        for (const std::string& key : judgeList) {
            const auto step =
                std::find_if(stepDic.begin(), stepDic.end(), [&](const Step& s) { return s.first == key; });
            const std::string asset = step == stepDic.end() ? std::string() : AssetPathOf(*step);
            if (const std::string* problem = asset.empty() ? nullptr : resources.FailureOf(asset)) {
                ShowDamaged(asset, *problem);
                return;
            }
        }
    }
    if (sinceLastStep_ >= STEP_TIMEOUT_SECONDS && !IsTimeoutShown()) {
        std::string missing;
        for (const std::string& key : judgeList) {
            missing += (missing.empty() ? "" : ", ") + key;
        }
        Engine::Log::Warning("LoadingPanel: no step for " + std::to_string(static_cast<int>(STEP_TIMEOUT_SECONDS)) +
                             " s; still missing " + std::to_string(judgeList.size()) + ": " + missing);
        ShowTimeout(true);
    }
}

// Strikes the reported key off the list. A key that is unknown, missing or already struck off
// leaves the list and the waiting time as they are, so repeated reports can't hold back the
// time-out. After the hand-off a report is only logged.
void LoadingPanel::LoadingStep(const EventData& data) {
    const std::string* text = data.empty() ? nullptr : data[0].Get<std::string>();
    const std::string key = text ? *text : std::string();
    Engine::Log::Info("step " + key);
    if (complete_) {
        return;
    }
    if (const auto it = std::find(judgeList.begin(), judgeList.end(), key); it != judgeList.end()) {
        judgeList.erase(it);
        sinceLastStep_ = 0.0f;
        if (IsTimeoutShown()) {
            ShowTimeout(false);
        }
    }
    SetProgress(ProgressFor(judgeList.size(), static_cast<size_t>(totalCount)));
    if (judgeList.empty()) {
        EnterLobby();
    }
}

void LoadingPanel::EnterLobby() {
    if (complete_) {
        return;
    }
    // Set before anything else, so a further report, a retry press or the next Update finds the
    // loading finished and the lobby is opened once.
    complete_ = true;
    Engine::Log::Info("----------------------------Loading Complete-------------------------");
    SetProgress(1.0f);
    ShowTimeout(false);
    // The game clock starts at the server time and runs on from there; the lobby's timers read it.
    constexpr int64_t LIMIT = ElapsedTime::MAX_MILLIS / 1000; // the game clock's range, so the product fits
    const int64_t now = std::clamp<int64_t>(Singleton<TimeManager>::Instance().GetServerTime(), -LIMIT, LIMIT);
    // Seconds become the milliseconds the game clock takes. This comes before the sequence below,
    // since the lobby works out its waits from that clock as it opens.
    Singleton<MyGameManager>::Instance().SetCurrentDateTime(now * 1000);
    // The lobby opens after 0.25 s and the top bar after another 0.25 s. This screen closes in
    // that same last step, half a second after the loading was complete.
    CreateSequence({LOBBY_DELAY_SECONDS, std::function<void()>([] { LobbyPanel::NewPanel(); }), TOP_BAR_DELAY_SECONDS,
                    std::function<void()>([this] {
                        TopPanel::NewPanel();
                        Close();
                    })});
    Singleton<BIManager>::Instance().SendEvent(BIEvents::OPEN_TO_SPLASH_PAGE, {{"state", NetworkState()}});
}

// Asks again for what is still in judgeList, whether the message was about silence or a damaged
// file. Hiding the message also clears damaged_ and lets Update check again, so an asset that
// fails once more brings the message back.
void LoadingPanel::Retry() {
    if (complete_) {
        return;
    }
    std::string missing;
    for (const std::string& key : judgeList) {
        missing += (missing.empty() ? "" : ", ") + key;
    }
    Engine::Log::Info("LoadingPanel: retrying " + missing);
    ShowTimeout(false);
    sinceLastStep_ = 0.0f;
    // A copy: a step that is cached reports at once and so changes the list.
    const std::vector<std::string> keys = judgeList;
    for (const std::string& key : keys) {
        const auto step = std::find_if(stepDic.begin(), stepDic.end(), [&](const Step& s) { return s.first == key; });
        if (step == stepDic.end()) {
            continue;
        }
        if (step->second != StepKind::None) {
            RequestStep(*step);
            continue;
        }
        MySaveManager& save = Singleton<MySaveManager>::Instance();
        if (save.HasRecord()) {
            // The record is there; only its report went missing.
            MyEventHandler::Brocast(ConstData::EVENTS_ON_LOADING_STEP, MyEventHandler::ALL,
                                    EventData{EventValue(std::string(PLAYER_DATA_STEP))});
        } else {
            save.DataInit();
        }
    }
}

void LoadingPanel::UnRegisterEvent() {
    // Must name the same event and method as the registration in OpenPanel, since that is what
    // identifies the listener to remove.
    MyEventHandler::Unregister(ConstData::EVENTS_ON_LOADING_STEP,
                               GameEventHandler::Bind<&LoadingPanel::LoadingStep>(this));
    BasePanel::UnRegisterEvent();
}

void LoadingPanel::SetProgress(float fill) {
    if (Engine::Node* bar = progressBar.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    }
}

// Reads the fill back from the picture, so there is no second value to keep in step with it.
// Without a bar the result is 0.
float LoadingPanel::Progress() const {
    const Engine::Node* bar = progressBar.Get();
    return bar && bar->Image() ? bar->Image()->fillAmount : 0.0f;
}

bool LoadingPanel::IsTimeoutShown() const {
    const Engine::Node* node = timeoutNode.Get();
    return node && node->ActiveSelf();
}

// Clears the damaged asset in both cases: a hidden message names nothing, and the time-out text
// isn't about one file.
void LoadingPanel::ShowTimeout(bool show) {
    ShowMessage(show, ConstData::LOADING_TIMEOUT_TXT, {});
    damaged_.clear();
}

void LoadingPanel::ShowDamaged(const std::string& asset, const std::string& problem) {
    Engine::Log::Error("LoadingPanel: the game file " + asset + " is damaged or missing (" + problem +
                       "); the loading cannot finish without it");
    ShowMessage(true, ConstData::LOADING_DAMAGED_TXT, {asset});
    damaged_ = asset;
}

void LoadingPanel::ShowMessage(bool show, const char* key, std::vector<TextFormat::Arg> args) {
    Engine::Node* timeout = timeoutNode.Get();
    // The text is set only when the message is about to show, so `key` and `args` have no effect
    // on hiding.
    if (Engine::Node* message = show && timeout ? FindChild(timeout, "txt_timeout") : nullptr) {
        Singleton<Localization>::Instance().SetLabel(*message, key, std::move(args));
    }
    SetActive(timeout, show);
    // The message takes the status text's place.
    SetActive(contentText.Get(), !show);
}

} // namespace Zembrin
