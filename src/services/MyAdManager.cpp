// Adverts: the show requests and the notices of the advert service.
#include "services/MyAdManager.h"

#include "app/Singleton.h"
#include "config/ConfigMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Scheduler.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"

namespace Zembrin {

// Pairs the notices of the advert service with the callbacks of whoever asked for an advert. Init
// clears the state and registers the notice handlers; the show methods store a request and then
// ask the service to show, and a later notice ends that request through Deliver, which empties the
// slot before calling back. A rewarded request still without a result when its advert closes moves
// from rewarded_ to closedRewarded_, where a late reward or the timed EndWithoutReward takes it,
// whichever comes first.
void MyAdManager::Deliver(std::optional<Request>& request, bool success, const char* result) {
    if (!request) {
        return;
    }
    // Taken out first: a callback may start the next request.
    Request done = std::move(*request);
    // A moved-from optional still holds a value, so without this the slot would go on counting as
    // pending.
    request.reset();
    const AdCallback& target = success ? done.callback : done.failCallback;
    // Callers may pass null callbacks, as OnSideVisitClose does, and calling an empty
    // std::function throws.
    if (target) {
        target(result);
    }
}

void MyAdManager::Init() {
    _rewardCnt = 0;
    _initSuccess = false;
    // Requests dropped here get no callback. nextRequestId_ is not restarted, so a timer left from
    // before cannot match a newer request.
    rewarded_.reset();
    closedRewarded_.clear();
    interstitial_.reset();
    Engine::AdNotices notices;
    notices.initCompleted = [this] {
        Engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>SdkInitializationCompleted!");
        _initSuccess = true;
        // The banner rule may have waited for the service.
        Singleton<ConfigMgr>::Instance().ShowBanner();
    };
    notices.rewardedRewardGranted = [this] {
        // Counted even when no request is waiting, since OnSideVisitClose asks only whether a
        // reward came.
        ++_rewardCnt;
        // A reward reported while an advert is on screen is that advert's; one reported after its advert closed
        // belongs to the oldest request still waiting for one.
        if (!(rewarded_ && Engine::Runtime::Get().Ads().IsShowing()) && !closedRewarded_.empty()) {
            // Say A has closed and waits here: with no advert on screen the notice goes to A, but
            // while B is showing it goes to B and A keeps waiting.
            std::optional<Request> late = std::move(closedRewarded_.front());
            closedRewarded_.pop_front();
            Deliver(late, true, RESULT_SUCCESS);
            return;
        }
        Deliver(rewarded_, true, RESULT_SUCCESS);
    };
    notices.rewardedShowFailed = [this](const std::string& error) {
        Engine::Log::Warning("Rewarded advert failed to show: " + error);
        Deliver(rewarded_, false, RESULT_SHOW_FAILED);
        Singleton<BIManager>::Instance().SendEvent(BIEvents::REWARDED_AD_SHOW, {{BIEvents::PARAM_STATE, "fail"}});
    };
    notices.rewardedLoadFailed = [this](const std::string& error) {
        Engine::Log::Warning("Rewarded advert failed to load: " + error);
        // Loads also start without a request, as at the end of Init; Deliver then finds an empty
        // slot and the failure is only logged.
        Deliver(rewarded_, false, RESULT_LOAD_FAILED);
    };
    notices.rewardedClosed = [this] { OnRewardedClosed(); };
    notices.interstitialShowSucceeded = [this] { Deliver(interstitial_, true, RESULT_SUCCESS); };
    notices.interstitialLoadFailed = [this](const std::string& error) {
        Engine::Log::Warning("Interstitial failed to load: " + error);
        Deliver(interstitial_, false, RESULT_LOAD_FAILED);
    };
    notices.interstitialShowFailed = [this](const std::string& error) {
        Engine::Log::Warning("Interstitial failed to show: " + error);
        interstitial_.reset();
    };
    notices.bannerLoaded = [](const std::string& details) { Engine::Log::Info("Banner loaded: " + details); };
    notices.bannerLoadFailed = [](const std::string& error) {
        Engine::Log::Warning("Banner failed to load: " + error);
        Singleton<ConfigMgr>::Instance().ReLoadBanner();
    };
    Engine::SandboxAds& ads = Engine::Runtime::Get().Ads();
    // The handlers are handed over before the first loads, so that a failing load already has one
    // to report to.
    ads.Init(std::move(notices));
    ads.LoadRewarded();
    ads.LoadInterstitial();
}

bool MyAdManager::ShowRewardedVideo(AdCallback callback, AdCallback failCallback, AdCallback noResultCallback) {
    Engine::SandboxAds& ads = Engine::Runtime::Get().Ads();
    if (!ads.IsRewardedAvailable()) {
        return false;
    }
    // Stored before the show call, so that a notice raised during that call finds its request.
    rewarded_ = Request{std::move(callback), std::move(failCallback), std::move(noResultCallback), nextRequestId_++};
    ads.ShowRewarded();
    return true;
}

void MyAdManager::OnRewardedClosed() {
    if (!rewarded_) {
        return; // its result came before the close
    }
    // The timer carries the id rather than a position, because late rewards take requests from the
    // front of the queue and shift the rest.
    const uint64_t id = rewarded_->id;
    // Adding at the back keeps the oldest first. Emptying rewarded_ afterwards frees the slot for
    // another advert while this request waits.
    closedRewarded_.push_back(std::move(*rewarded_));
    rewarded_.reset();
    // Found again when the wait ends, rather than held: the manager may be gone by then (a test's reset).
    Engine::Runtime::Get().GetScheduler().DelayedCall(
        REWARD_AFTER_CLOSE_SECONDS, [id] { Singleton<MyAdManager>::Instance().EndWithoutReward(id); });
}

void MyAdManager::EndWithoutReward(uint64_t id) {
    // With 7 and 8 queued, a late reward removes 7; the timer of 7 then finds no match and does
    // nothing, and 8 keeps its own full wait.
    for (auto it = closedRewarded_.begin(); it != closedRewarded_.end(); ++it) {
        if (it->id == id) {
            // Moved out because erase destroys the request, and called only after the erase, so a
            // callback that starts another advert sees the queue without this one.
            const AdCallback noResult = std::move(it->noResultCallback);
            closedRewarded_.erase(it);
            Engine::Log::Info("Rewarded advert closed without a reward");
            if (noResult) {
                noResult(RESULT_NO_REWARD);
            }
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

bool MyAdManager::ShowInteVideo(AdCallback callback, AdCallback failCallback) {
    Engine::Log::Info("ad:ShowInteVideo");
    Engine::SandboxAds& ads = Engine::Runtime::Get().Ads();
    if (!ads.IsInterstitialReady()) {
        // Nothing is stored and neither callback is used; the load gives a later call a chance to
        // succeed.
        ads.LoadInterstitial();
        return false;
    }
    interstitial_ = Request{std::move(callback), std::move(failCallback), nullptr, nextRequestId_++};
    ads.ShowInterstitial();
    // Sent once the show has been asked for, without waiting for the notice that it succeeded.
    Singleton<BIManager>::Instance().SendEvent(BIEvents::INTERSTITIAL_AD_POPUP);
    return true;
}

void MyAdManager::ShowBanner() {
    Engine::Log::Info("Req Show Banner");
    Engine::Runtime::Get().Ads().ShowBanner();
}

void MyAdManager::OnApplicationPause(bool pause) { Engine::Runtime::Get().Ads().OnApplicationPause(pause); }

// Rewards earned before the visit must not hold back the interstitial at its end.
void MyAdManager::OnSideVisitOpen() { _rewardCnt = 0; }

void MyAdManager::OnSideVisitClose() {
    if (_rewardCnt == 0) {
        // Nobody waits for the result, and a false return is ignored: if no interstitial is ready
        // the visit ends without one and a load starts.
        ShowInteVideo(nullptr, nullptr);
    }
    _rewardCnt = 0;
}

} // namespace Zembrin
