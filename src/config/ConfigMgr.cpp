// The remote configuration, the advertising group, the banner rule, the more-games award and the icon cache.
#include "config/ConfigJson.h"
#include "config/ConfigMgr.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/RandomTool.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "data/DataStorage.h"
#include "data/HttpRequest.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/HttpClient.h"
#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Settings.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/MyAdManager.h"

namespace Zembrin {
namespace {

// How much of a downloaded configuration goes to the debug log.
constexpr size_t LOGGED_BODY_BYTES = 4096;

std::string Setting(const char* key) {
    return Engine::Runtime::Get().GetSettings().Get(key);
}

// The origin the configuration host setting names, or "" (with a warning when a value is set but unusable).
std::string ConfigOrigin() {
    const std::string value = Setting(ConfigMgr::CONFIG_HOST_SETTING);
    std::string origin = DataStorage::HostOrigin(value);
    if (origin.empty() && value.find_first_not_of(" \t\r\n") != std::string::npos) {
        Engine::Log::Warning(std::string("config: the setting ") + ConfigMgr::CONFIG_HOST_SETTING +
                             " is not an http or https host; the configuration is not downloaded");
    }
    return origin;
}

// A container name is one plain path segment.
bool IsPlainSegment(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// The group the stored save text holds (PlayerData.ShowAd), 0 when it holds none or cannot be read.
int32_t StoredShowAd(const std::string& saveText) {
    std::string why;
    const std::optional<nlohmann::json> json = Engine::JsonLimits::Parse(saveText, why);
    if (!json || !json->is_object()) {
        return 0;
    }
    const auto player = json->find("PlayerData");
    if (player == json->end() || !player->is_object()) {
        return 0;
    }
    const auto showAd = player->find("ShowAd");
    if (showAd == player->end() || !showAd->is_number_integer()) {
        return 0;
    }
    const int64_t value = showAd->get<int64_t>();
    return value > 0 && value <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : 0;
}

// The body as a log line can hold it: cut to a few kilobytes, control bytes shown as spaces.
std::string ForLog(std::string_view body) {
    std::string text(body.substr(0, LOGGED_BODY_BYTES));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') {
            c = ' ';
        }
    }
    if (body.size() > LOGGED_BODY_BYTES) {
        text += " ... (" + std::to_string(body.size()) + " bytes)";
    }
    return text;
}

} // namespace

// ---- The configuration in force ----

void ConfigMgr::Init(Engine::Runtime* main) {
    _main = main;
    InitConfig();
}

void ConfigMgr::InitConfig() {
    Engine::Runtime* runtime = _main ? _main : Engine::Runtime::TryGet();
    const std::filesystem::path assetDir =
        runtime ? runtime->AssetDir() : std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR);
    const std::filesystem::path file = assetDir / (std::string(BUILT_IN_CONFIG) + ".json");
    // Read whole only when it is a regular file within the reader's cap (never waiting on a FIFO in its place).
    const Engine::InputFile::Result read = Engine::InputFile::Read(file, configConfig::MAX_TEXT_BYTES);
    std::string why = read.why;
    if (read) {
        if (std::optional<configConfig> config = configConfig::Read(read.text, why)) {
            _config = std::move(*config);
            return;
        }
    }
    Engine::Log::Error("config: the built-in configuration " + file.string() + " cannot be used (" + why +
                       "); no games are advertised and no A/B test runs until a download replaces it");
    _config = {};
}

const MoreGameDefine* ConfigMgr::GetMoreGameById(int32_t id) const {
    for (const MoreGameDefine& game : _config.MoreGame) {
        if (game.Id == id) {
            return &game;
        }
    }
    return nullptr;
}

const ABTestDefine* ConfigMgr::GetABTestConstant(std::string_view name) const {
    for (const ABTestDefine& test : _config.ABTest) {
        if (test.Key == name) {
            return &test;
        }
    }
    return nullptr;
}

// ---- The download ----

std::string ConfigMgr::GetConfigURL() {
    const std::string origin = ConfigOrigin();
    if (origin.empty()) {
        return {};
    }
    const std::string container = Setting(CONFIG_CONTAINER_SETTING);
    if (!IsPlainSegment(container)) {
        Engine::Log::Warning(std::string("config: the setting ") + CONFIG_CONTAINER_SETTING +
                             " is not a plain container name; the configuration is not downloaded");
        return {};
    }
    return origin + "/" + container + CONFIG_OBJECT_PATH;
}

void ConfigMgr::ReqRemoveConfig() {
    const std::string url = GetConfigURL();
    if (url.empty()) {
        // Nowhere to ask: the same as having no network.
        Engine::Log::Info("config: no configuration host is set; the built-in configuration stays in force");
        CreateRandomAdTestValue();
        ShowBanner();
        return;
    }
    // One attempt; a failure leaves the configuration in force for this run.
    HttpRequest().Get(url, [](const HttpRequest::Response& response) {
        Singleton<ConfigMgr>::Instance().OnConfigDownloaded(response);
    });
}

void ConfigMgr::OnConfigDownloaded(const Engine::HttpResponse& response) {
    if (!response.done || !response.error.empty()) {
        Engine::Log::Warning("config: the download failed (" + response.error + "); the configuration in force stays");
        CreateRandomAdTestValue();
        ShowBanner();
        return;
    }
    Engine::Log::Info(">>>>>>>>>>>>remote config: " + ForLog(response.body));
    if (!LoadRemoteConf(response.body)) {
        return;
    }
    ShowBanner();
    SendEvent(BIEvents::LOGIN_DOWNLOAD_CONFIG, {});
}

bool ConfigMgr::LoadRemoteConf(std::string_view text) {
    std::string why;
    std::optional<configConfig> config = configConfig::Read(text, why);
    if (!config) {
        Engine::Log::Warning("config: the downloaded configuration is not used (" + why +
                             "); the configuration in force stays");
        CreateRandomAdTestValue();
        ShowBanner();
        return false;
    }
    _config = std::move(*config);
    _isServerConfig = true;
    CreateRandomAdTestValue();
    // The downloads report back in later frames, so the list stays as it is while they start.
    for (const MoreGameDefine& game : _config.MoreGame) {
        if (game.isOpen > 0) {
            StartLoadUrl(game.remoteIcon);
        }
    }
    return true;
}

// ---- The advertising group ----

void ConfigMgr::CreateRandomAdTestValue() {
    // The process-wide generator, drawn with both ends included: the bound is one below the total.
    CreateRandomAdTestValue(
        DrawSource([](int minInclusive, int maxExclusive) { return RandomTool::Int(minInclusive, maxExclusive - 1); }));
}

void ConfigMgr::CreateRandomAdTestValue(DrawSource random) {
    if (_adTestValue > 0) {
        return;
    }
    const std::string stored = Engine::Runtime::Get().Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, "");
    if (!stored.empty() && StoredShowAd(stored) > 0) {
        return; // the player has a group for good
    }
    const ABTestDefine* test = GetABTestConstant(AD_TEST_KEY);
    if (!test) {
        return;
    }
    const int64_t total = static_cast<int64_t>(test->Rate_A) + test->Rate_B;
    if (total <= 0) {
        Engine::Log::Warning(std::string("config: the A/B test ") + AD_TEST_KEY +
                             " has no weight in either group; no group is drawn");
        return;
    }
    // r takes Rate_A + Rate_B values, Rate_A of them in group A, so the configured rates hold exactly.
    const int r = random.Range(0, static_cast<int>(total));
    _adTestValue = r < test->Rate_A ? 1 : 2;
    if (stored.empty()) {
        return; // nothing saved yet: the group is drawn again, and kept, at the next start
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    save.PlayerData().ShowAd = _adTestValue;
    save.SavePlayerData(true);
    SendEvent("ad_test", {{"type", _adTestValue == 1 ? "A" : "B"}});
}

// ---- The banner ----

bool ConfigMgr::IsLongScreen(Engine::Vec2 screenSize) {
    const float shorter = std::min(screenSize.x, screenSize.y);
    const float longer = std::max(screenSize.x, screenSize.y);
    if (!(shorter > 0.0f)) {
        return false;
    }
    return shorter / longer <= LONG_SCREEN_RATIO;
}

bool ConfigMgr::IsLongScreen() const {
    return IsLongScreen(Engine::Runtime::Get().GetPlatform().ScreenSize());
}

bool ConfigMgr::CanShowBanner() const {
    return IsLongScreen() && Singleton<MySaveManager>::Instance().PlayerData().ShowAd == 1;
}

void ConfigMgr::ShowBanner() {
    if (_isShowAd || !CanShowBanner()) {
        return;
    }
    MyAdManager& ads = Singleton<MyAdManager>::Instance();
    if (!ads.IsInitSuccess()) {
        return; // the advert service's start applies the rule again
    }
    _isShowAd = true;
    ads.ShowBanner();
}

void ConfigMgr::ReLoadBanner() {
    Engine::Runtime* runtime = _main ? _main : Engine::Runtime::TryGet();
    if (!runtime) {
        return;
    }
    // Every failed load starts another retry; the advert service reports each failure once.
    runtime->GetScheduler().DelayedCall(BANNER_RETRY_SECONDS, [] { Singleton<MyAdManager>::Instance().ShowBanner(); });
}

// ---- The more-games award ----

void ConfigMgr::RecordClickItemTime(const Engine::Node* transform, int32_t id, bool clickItem, int64_t time) {
    _itemTransform = Engine::NodeHandle(transform);
    _clickItemId = id;
    _isClickItem = clickItem;
    _clickItemTime = time;
}

void ConfigMgr::TryGetAward() {
    if (!_isClickItem) {
        return;
    }
    if (Singleton<TimeManager>::Instance().GetServerTime() - _clickItemTime < AWARD_DELAY_SECONDS) {
        return;
    }
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    PlayerData& player = save.PlayerData();
    std::vector<int32_t>& paid = player.moreGameAwardList;
    if (std::find(paid.begin(), paid.end(), _clickItemId) != paid.end()) {
        return;
    }
    const MoreGameDefine* game = GetMoreGameById(_clickItemId);
    if (!_itemTransform || !game) {
        return;
    }
    const int32_t award = game->award;
    paid.push_back(_clickItemId);
    Wallet::Add(player.Coin, award);
    // The flight counts up what was paid.
    MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                            EventData{EventValue(_itemTransform), EventValue(std::string_view("icon_coin")),
                                      EventValue(static_cast<float>(award))});
    save.SavePlayerData(true);
    MyEventHandler::Brocast(ConstData::EVENTS_MORE_GAME_UPDATE, MyEventHandler::ALL);
    SendEvent("user_tickets_use", {{"type", "coin"},
                                   {"source", "moreGame"},
                                   {"coinChange", std::to_string(award)},
                                   {"nowCoin", std::to_string(player.Coin)}});
}

void ConfigMgr::ResetClickItemData() {
    _clickItemId = 0;
    _isClickItem = false;
    _clickItemTime = 0;
    _itemTransform = Engine::NodeHandle();
}

// ---- Icons ----

bool ConfigMgr::IsIconUrlAllowed(std::string_view url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    constexpr std::string_view HTTPS = "https://";
    if (ConfigJson::StartsWithIgnoringCase(url, HTTPS) && url.size() > HTTPS.size() && url[HTTPS.size()] != '/') {
        return true;
    }
    // The configuration's own host is a setting, so whatever scheme it names is the game's choice.
    const std::string origin = DataStorage::HostOrigin(Setting(CONFIG_HOST_SETTING));
    return !origin.empty() && url.size() > origin.size() + 1 && url.substr(0, origin.size()) == origin &&
           url[origin.size()] == '/';
}

void ConfigMgr::StartLoadUrl(const std::string& url) {
    if (!IsIconUrlAllowed(url)) {
        Engine::Log::Warning("config: an icon address is neither https nor on the configuration host; not fetched");
        return;
    }
    HttpRequest().Get(url, [url](const HttpRequest::Response& response) {
        Singleton<ConfigMgr>::Instance().OnIconDownloaded(url, response);
    });
}

void ConfigMgr::OnIconDownloaded(const std::string& url, const Engine::HttpResponse& response) {
    if (!response.done || !response.error.empty()) {
        return;
    }
    IconSprite sprite;
    if (!IconSprite::Decode(response.body, sprite)) {
        Engine::Log::Info("config: a downloaded icon is not a PNG or JPEG picture within the size caps; dropped");
        return;
    }
    if (_spMap.contains(url) || _spMap.size() >= MAX_CACHED_ICONS) {
        return;
    }
    _spMap.emplace(url, std::move(sprite));
    MyEventHandler::Brocast(ConstData::EVENTS_MORE_GAME_UPDATE, MyEventHandler::ALL);
}

const IconSprite* ConfigMgr::GetSpriteByUrl(std::string_view url) const {
    const auto found = _spMap.find(url);
    return found == _spMap.end() ? nullptr : &found->second;
}

// ---- Analytics ----

void ConfigMgr::SendEvent(std::string_view eventName, const AnalyticsValues& values) const {
    if (analytics_) {
        analytics_(eventName, values);
        return;
    }
    Singleton<BIManager>::Instance().SendEvent(eventName, values);
}

} // namespace Zembrin
