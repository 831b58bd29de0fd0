// The remote configuration: the built-in copy in force from the start, the one download at start that may replace
// it, the advertising A/B group drawn from it, the banner rule and its retry, the one-time award for trying an
// advertised game, and the cache of the advertised games' downloaded icons.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/DrawSource.h"
#include "config/IconSprite.h"
#include "config/configConfig.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin::Engine {
class Runtime;
struct HttpResponse;
} // namespace Zembrin::Engine

namespace Zembrin {

class ConfigMgr {
public:
    using AnalyticsValues = std::map<std::string, std::string>;
    // Hands an analytics event to the game's analytics sender.
    using AnalyticsSender = std::function<void(std::string_view eventName, const AnalyticsValues& values)>;

    // The file host (with its scheme; https when none is written) and the container the file lies in.
    static constexpr const char* CONFIG_HOST_SETTING = "config.host";
    static constexpr const char* CONFIG_CONTAINER_SETTING = "config.container";
    // Where the file lies in the container.
    static constexpr const char* CONFIG_OBJECT_PATH = "/QX5/res/config.json";
    static constexpr const char* BUILT_IN_CONFIG = "Config/config";
    // The one A/B test the game runs: group A may see a banner, group B never does.
    static constexpr const char* AD_TEST_KEY = "AD_Test";
    // An advertised game pays its award only when the player stayed away at least this long.
    static constexpr int64_t AWARD_DELAY_SECONDS = 10;
    static constexpr float BANNER_RETRY_SECONDS = 5.0f;
    // Screens whose short side is at most this share of the long side leave room for a banner.
    static constexpr float LONG_SCREEN_RATIO = 0.5f;
    // Downloaded icons kept at most (the configuration lists no more games than this).
    static constexpr size_t MAX_CACHED_ICONS = configConfig::MAX_GAMES;

    // Keeps the runtime on which the banner retry waits, and puts the built-in configuration in force.
    void Init(Engine::Runtime* main);
    // Reads the built-in configuration from the resources; a copy that cannot be read leaves an empty one
    // (logged).
    void InitConfig();

    // Once per start: downloads the configuration, then draws the advertising group and applies the banner rule.
    // With no configuration host set, or when the download fails, the configuration in force stays.
    void ReqRemoveConfig();
    // Puts a downloaded configuration in force, draws the group and starts the downloads of the listed games'
    // icons: true. A text that cannot be taken leaves the configuration in force, draws the group and applies the
    // banner rule, as after a failed download: false.
    bool LoadRemoteConf(std::string_view text);
    bool IsRemote() const { return _isServerConfig; }

    const std::vector<MoreGameDefine>& GetMoreGameConf() const { return _config.MoreGame; }
    // The first entry with this Id, or null.
    const MoreGameDefine* GetMoreGameById(int32_t id) const;
    // The first A/B test whose Key is exactly `name`, or null.
    const ABTestDefine* GetABTestConstant(std::string_view name) const;

    // The advertising group drawn in this run: 0 none, 1 group A, 2 group B.
    int32_t GetAdTestValue() const { return _adTestValue; }
    // Draws the group once a run for a player who has none: group A with chance Rate_A / (Rate_A + Rate_B). A
    // player with a saved record keeps the group in it (and the draw is reported); before the first save the
    // group lives in this run only. The game draws from its process-wide generator; tests hand a source.
    void CreateRandomAdTestValue();
    void CreateRandomAdTestValue(DrawSource random);

    // The screen is long and the player is in group A.
    bool CanShowBanner() const;
    bool IsLongScreen() const;
    static bool IsLongScreen(Engine::Vec2 screenSize);
    // Asks for the banner once a run, when the player may see one and the advert service has started.
    void ShowBanner();
    // After a failed banner load: asks for the banner again in BANNER_RETRY_SECONDS.
    void ReLoadBanner();

    // The more-games panel reports that the player opened advertised game `id` at server time `time`, with the
    // badge the award's flight starts from; `clickItem` is true while that game's award is unpaid.
    void RecordClickItemTime(const Engine::Node* transform, int32_t id, bool clickItem, int64_t time);
    // On the return to the game: pays the award of the recorded click once, when the player stayed away at least
    // AWARD_DELAY_SECONDS, the game has not been paid before, and the badge and the entry still exist.
    void TryGetAward();
    void ResetClickItemData();

    // Downloads an icon (https, or on the configuration host's own origin) into the cache; failures are dropped.
    void StartLoadUrl(const std::string& url);
    // The cached icon for `url`, or null.
    const IconSprite* GetSpriteByUrl(std::string_view url) const;

    // The configuration file's address: empty when the host or the container setting is unset or unusable.
    static std::string GetConfigURL();
    // Whether the game downloads an icon from `url`.
    static bool IsIconUrlAllowed(std::string_view url);

    // Where the analytics events go; until one is set they are only written to the log.
    void SetAnalyticsSender(AnalyticsSender sender) { analytics_ = std::move(sender); }

    // The recorded click, for the panel and tests.
    bool IsClickItemPending() const { return _isClickItem; }
    int32_t ClickItemId() const { return _clickItemId; }

private:
    void OnConfigDownloaded(const Engine::HttpResponse& response);
    void OnIconDownloaded(const std::string& url, const Engine::HttpResponse& response);
    void SendEvent(std::string_view eventName, const AnalyticsValues& values) const;

    Engine::Runtime* _main = nullptr;
    configConfig _config;
    bool _isServerConfig = false;
    std::map<std::string, IconSprite, std::less<>> _spMap;
    int64_t _clickItemTime = 0;
    bool _isClickItem = false;
    int32_t _clickItemId = 0;
    Engine::NodeHandle _itemTransform;
    int32_t _adTestValue = 0;
    bool _isShowAd = false;
    AnalyticsSender analytics_;
};

} // namespace Zembrin
