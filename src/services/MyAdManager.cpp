// Adverts: the show requests and the notices of the advert service.
#include "services/MyAdManager.h"

#include "app/Singleton.h"
#include "config/ConfigMgr.h"
#include "engine/core/Log.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"

namespace Zembrin {

void MyAdManager::Deliver(std::optional<Request>& request, bool success, const char* result) {
    if (!request) {
        return;
    }
    // Taken out first: a callback may start the next request.
    Request done = std::move(*request);
    request.reset();
    const AdCallback& target = success ? done.callback : done.failCallback;
    if (target) {
        target(result);
    }
}

void MyAdManager::Init() {
    _rewardCnt = 0;
    _initSuccess = false;
    rewarded_.reset();
    interstitial_.reset();
    Engine::AdNotices notices;
    notices.initCompleted = [this] {
        Engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>SdkInitializationCompleted!");
        _initSuccess = true;
        // The banner rule may have waited for the service.
        Singleton<ConfigMgr>::Instance().ShowBanner();
    };
    notices.rewardedRewardGranted = [this] {
        ++_rewardCnt;
        Deliver(rewarded_, true, RESULT_SUCCESS);
    };
    notices.rewardedShowFailed = [this](const std::string& error) {
        Engine::Log::Warning("Rewarded advert failed to show: " + error);
        Deliver(rewarded_, false, RESULT_SHOW_FAILED);
        Singleton<BIManager>::Instance().SendEvent(BIEvents::REWARDED_AD_SHOW, {{BIEvents::PARAM_STATE, "fail"}});
    };
    notices.rewardedLoadFailed = [this](const std::string& error) {
        Engine::Log::Warning("Rewarded advert failed to load: " + error);
        Deliver(rewarded_, false, RESULT_LOAD_FAILED);
    };
    // Closed before the reward: the request ends with no result.
    notices.rewardedClosed = [this] { rewarded_.reset(); };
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
    ads.Init(std::move(notices));
    ads.LoadRewarded();
    ads.LoadInterstitial();
}

bool MyAdManager::ShowRewardedVideo(AdCallback callback, AdCallback failCallback) {
    Engine::SandboxAds& ads = Engine::Runtime::Get().Ads();
    if (!ads.IsRewardedAvailable()) {
        return false;
    }
    rewarded_ = Request{std::move(callback), std::move(failCallback)};
    ads.ShowRewarded();
    return true;
}

bool MyAdManager::ShowInteVideo(AdCallback callback, AdCallback failCallback) {
    Engine::Log::Info("ad:ShowInteVideo");
    Engine::SandboxAds& ads = Engine::Runtime::Get().Ads();
    if (!ads.IsInterstitialReady()) {
        ads.LoadInterstitial();
        return false;
    }
    interstitial_ = Request{std::move(callback), std::move(failCallback)};
    ads.ShowInterstitial();
    Singleton<BIManager>::Instance().SendEvent(BIEvents::INTERSTITIAL_AD_POPUP);
    return true;
}

void MyAdManager::ShowBanner() {
    Engine::Log::Info("Req Show Banner");
    Engine::Runtime::Get().Ads().ShowBanner();
}

void MyAdManager::OnApplicationPause(bool pause) { Engine::Runtime::Get().Ads().OnApplicationPause(pause); }

void MyAdManager::OnSideVisitOpen() { _rewardCnt = 0; }

void MyAdManager::OnSideVisitClose() {
    if (_rewardCnt == 0) {
        ShowInteVideo(nullptr, nullptr);
    }
    _rewardCnt = 0;
}

} // namespace Zembrin
