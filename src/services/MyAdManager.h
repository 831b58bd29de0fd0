// The game's one doorway to adverts: starts the advert service, keeps a rewarded advert and an interstitial
// loaded, shows them on request and hands each request its one result ("success", "AdLoadFailed" or
// "OnAdShowFailed"). It knows nothing of rewards: the caller pays when its callback receives "success".
#pragma once

#include <cstdint>
#include <deque>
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

    // How long a rewarded request waits after its advert has closed for a reward reported late: advert services
    // often send the close notice first and the reward after it.
    static constexpr float REWARD_AFTER_CLOSE_SECONDS = 3.0f;
    static constexpr const char* RESULT_NO_REWARD = "AdClosedWithoutReward";

    // Shows a rewarded advert: false at once (nothing stored, nothing called back) when none is available.
    // Otherwise true, and later at most one result: callback("success") when the reward is earned, also when it
    // comes up to REWARD_AFTER_CLOSE_SECONDS after the advert closed; failCallback("OnAdShowFailed" /
    // "AdLoadFailed"); or, when the advert closed and no reward came in that time, noResultCallback
    // ("AdClosedWithoutReward") if one is given (callers that only pay on success need none).
    bool ShowRewardedVideo(AdCallback callback, AdCallback failCallback, AdCallback noResultCallback = nullptr);
    // True while a rewarded request waits for its result (its advert showing, or closed and within the wait).
    bool IsRewardedPending() const { return rewarded_.has_value() || !closedRewarded_.empty(); }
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
        AdCallback noResultCallback;
        uint64_t id = 0;
    };
    static void Deliver(std::optional<Request>& request, bool success, const char* result);
    // The rewarded advert closed: its request waits a while for a late reward, then ends without a result.
    void OnRewardedClosed();
    void EndWithoutReward(uint64_t id);

    bool _initSuccess = false;
    // The request whose rewarded advert is showing.
    std::optional<Request> rewarded_;
    // Requests whose adverts have closed without a reward yet, oldest first; a reward notice goes to the oldest.
    std::deque<Request> closedRewarded_;
    uint64_t nextRequestId_ = 1;
    std::optional<Request> interstitial_;
};

} // namespace Zembrin
