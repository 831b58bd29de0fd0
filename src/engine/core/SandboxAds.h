// The sandbox advert service: what an advert SDK gives a phone game, made for desktops and tests. A rewarded
// advert or an interstitial shows as an overlay above every layer that takes all input while shown, with a
// countdown and a close button; a rewarded advert reports its reward only once the countdown has run out. A
// banner is a strip at the bottom of the canvas. Settings make adverts unavailable, make loads or shows fail,
// shorten the countdown, or (for automation only, never by default) skip it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/OverlayKit.h"

namespace Zembrin::Engine {

class Settings;

// The notices an advert SDK sends; each is optional. They arrive on the main thread, during a frame.
struct AdNotices {
    std::function<void()> initCompleted;
    std::function<void()> rewardedRewardGranted;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void(const std::string& error)> rewardedLoadFailed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardedClosed;
    std::function<void(bool available)> rewardedAvailability;
    std::function<void()> interstitialReady;
    std::function<void(const std::string& error)> interstitialLoadFailed;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialShowSucceeded;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void()> interstitialClosed;
    std::function<void(const std::string& details)> bannerLoaded;
    std::function<void(const std::string& error)> bannerLoadFailed;
};

class SandboxAds {
public:
    // Settings, read at every load and show (so a test can change them on the way): "ads.available" (default true),
    // "ads.load_fail", "ads.show_fail" (default false), "ads.countdown" (seconds, default 5), "ads.load_seconds"
    // (default 0.5), "ads.skip_countdown" (default false; lets an automated run close a rewarded advert at once with
    // its reward), "ads.reward_after_close" (seconds; unset or negative by default): a rewarded advert watched to its
    // end reports its reward that long after its close notice instead of when its countdown runs out, as real advert
    // services often do.
    static constexpr float DEFAULT_COUNTDOWN = 5.0f;
    static constexpr float DEFAULT_LOAD_SECONDS = 0.5f;
    // The longest countdown or load time a setting may ask for: an hour is already an advert that never ends.
    static constexpr double MAX_SETTING_SECONDS = 3600.0;

    // `overlay` is the root drawn above every layer.
    SandboxAds(Node& overlay, const Settings& settings);

    // Starts the service; initCompleted follows on the next update unless adverts are unavailable.
    void Init(AdNotices notices);
    bool IsInitialized() const { return initialized_; }

    void LoadRewarded();
    bool IsRewardedAvailable() const { return rewardedReady_; }
    // Shows the rewarded advert if one is loaded (else reports a show failure).
    void ShowRewarded();

    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    void ShowInterstitial();

    // Loads and shows the banner strip at the bottom of the canvas.
    void ShowBanner();
    bool IsBannerShown() const;

    void OnApplicationPause(bool paused) { paused_ = paused; }
    // True while an advert covers the screen.
    bool IsShowing() const { return showing_ != Kind::None; }
    // Seconds left before the advert may be closed with its reward.
    float CountdownLeft() const { return countdown_; }

    // Advances countdowns and pending loads and delivers notices. The runtime calls it once per frame.
    void Update(float deltaTime);
    // The close button: ends the advert (with its reward once the countdown has run out).
    void Close();
    // Where the overlay's words come from (the game's texts in the player's language); read each time it shows.
    void SetWords(OverlayKit::WordSource words) { words_ = std::move(words); }

private:
    enum class Kind { None, Rewarded, Interstitial };
    void ReadSettings();
    void BuildOverlay();
    void SetOverlayShown(bool shown);
    void RefreshTexts();
    // The title, body, button and banner words, as the source says them now.
    void RefreshWords();
    OverlayKit::WordSource words_;

    Node& overlay_;
    const Settings& settings_;
    AdNotices notices_;
    bool available_ = true;
    bool loadFail_ = false;
    bool showFail_ = false;
    bool skipCountdown_ = false;
    float countdownLength_ = DEFAULT_COUNTDOWN;
    float loadSeconds_ = DEFAULT_LOAD_SECONDS;
    float rewardAfterClose_ = -1.0f;

    bool initialized_ = false;
    bool initPending_ = false;
    bool paused_ = false;
    bool rewardedReady_ = false;
    float rewardedLoadLeft_ = -1.0f;
    bool interstitialReady_ = false;
    float interstitialLoadLeft_ = -1.0f;
    float bannerLoadLeft_ = -1.0f;
    Kind showing_ = Kind::None;
    float countdown_ = 0.0f;
    bool rewardGiven_ = false;
    // Seconds until a reward reported after the close notice; negative when none is due.
    float lateRewardLeft_ = -1.0f;
    int shownCount_ = 0;
    NodeHandle mask_, frame_, countdownText_, closeButton_, banner_;

public:
    // Adverts shown so far (rewarded and interstitial).
    int ShownCount() const { return shownCount_; }
};

} // namespace Zembrin::Engine
