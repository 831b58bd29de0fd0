// The game's one doorway to adverts: starts the advert service, keeps a rewarded advert and an interstitial
// loaded, shows them on request and hands each request its one result ("success", "AdLoadFailed" or
// "OnAdShowFailed"). It knows nothing of rewards: the caller pays when its callback receives "success".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Zembrin {

class MyAdManager {
public:
    using AdCallback = std::function<void(const std::string& result)>;

    static constexpr const char* RESULT_SUCCESS = "success";
    static constexpr const char* RESULT_LOAD_FAILED = "AdLoadFailed";
    static constexpr const char* RESULT_SHOW_FAILED = "OnAdShowFailed";

    // Rewarded adverts completed since a side attraction last cleared the count.
    int32_t _rewardCnt = 0;

    // Starts the advert service, subscribes to its notices and loads one advert of each kind.
    void Init();
    bool IsInitSuccess() const { return _initSuccess; }

    // Shows a rewarded advert: false at once (nothing stored, nothing called back) when none is available.
    // Otherwise true, and later at most one of: callback("success") when the reward is earned,
    // failCallback("OnAdShowFailed" / "AdLoadFailed"). An advert closed early calls neither.
    bool ShowRewardedVideo(AdCallback callback, AdCallback failCallback);
    // Shows an interstitial: false (and a load starts) when none is ready. Otherwise true, and later at most one
    // result, as above.
    bool ShowInteVideo(AdCallback callback, AdCallback failCallback);
    // The banner at the bottom of the screen.
    void ShowBanner();
    void OnApplicationPause(bool pause);

    // A side attraction (bubbles, fruit, lotto, puzzle boxes, prize wheel, daily tasks) calls OnSideVisitOpen when
    // it opens and OnSideVisitClose when it closes: an interstitial follows a visit in which the player watched
    // no rewarded advert.
    void OnSideVisitOpen();
    void OnSideVisitClose();

private:
    // One show request: its callbacks, until one result has been handed over.
    struct Request {
        AdCallback callback;
        AdCallback failCallback;
    };
    static void Deliver(std::optional<Request>& request, bool success, const char* result);

    bool _initSuccess = false;
    std::optional<Request> rewarded_;
    std::optional<Request> interstitial_;
};

} // namespace Zembrin
