// The sandbox advert service: loads that complete after a moment, a full-screen overlay with a countdown, and
// the banner strip.
#include "engine/core/SandboxAds.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/OverlayKit.h"
#include "engine/core/Settings.h"

namespace Zembrin::Engine {
namespace {

using namespace OverlayKit;

// Simulates an advert service on frame time, reporting each outcome through the notices given to
// Init. Load calls only start timers; Update runs them down, marks the advert ready or reports the
// failure, and the Show calls then use up what is ready. One overlay serves both full-screen
// kinds, with showing_ telling which is up, so only one can show at a time. Update also runs the
// countdown and grants the reward, and Close ends the advert. A negative timer means nothing is
// pending, while zero means due at the next Update.
constexpr Color BANNER = Color::FromRgba(0x1E1240FF);

} // namespace

SandboxAds::SandboxAds(Node& overlay, const Settings& settings) : overlay_(overlay), settings_(settings) {}

// Built once: a live mask handle shows that the nodes exist, so a repeated Init reuses them.
void SandboxAds::BuildOverlay() {
    if (mask_) {
        return;
    }
    Node* mask = AddMask(overlay_, "img_ad_mask");

    Node* frame = overlay_.CreateChild("node_ad");
    frame->anchoredPosition = {0, 60};
    frame->sizeDelta = {600, 520};
    frame->AddImage().color = FRAME;
    AddText(*frame, "txt_ad_title", {0, 170}, {560, 70}, "Fonts/bold", 44, Color::White());
    AddText(*frame, "txt_ad_body", {0, 40}, {540, 150}, "Fonts/default", 28, PALE);
    countdownText_ =
        AddText(*frame, "txt_ad_countdown", {0, -120}, {540, 80}, "Fonts/bold", 34, Color::White())->Handle();

    // The button is the overlay's child, not the frame's, so it needs a handle of its own to be
    // shown and hidden with the rest.
    Node* close = AddButton(overlay_, "btn_close", {0, -300}, {280, 96}, GOLD, "", [this] { Close(); });

    mask_ = mask->Handle();
    frame_ = frame->Handle();
    closeButton_ = close->Handle();
    // Finds its nodes through the handles, so it must follow their assignment.
    RefreshWords();
    SetOverlayShown(false);
}

void SandboxAds::SetOverlayShown(bool shown) {
    SetShown({mask_, frame_, closeButton_}, shown);
}

// Read again on each load and full-screen show, so a changed setting counts from the next such
// call. A timer already running keeps its length, but whether its load fails is judged by the
// values last read.
void SandboxAds::ReadSettings() {
    available_ = settings_.GetBool("ads.available", true);
    loadFail_ = settings_.GetBool("ads.load_fail", false);
    showFail_ = settings_.GetBool("ads.show_fail", false);
    skipCountdown_ = settings_.GetBool("ads.skip_countdown", false);
    countdownLength_ =
        static_cast<float>(settings_.GetDouble("ads.countdown", DEFAULT_COUNTDOWN, 0.0, MAX_SETTING_SECONDS));
    loadSeconds_ =
        static_cast<float>(settings_.GetDouble("ads.load_seconds", DEFAULT_LOAD_SECONDS, 0.0, MAX_SETTING_SECONDS));
    // Below zero the reward is reported when the countdown ends; from zero up, that many seconds
    // after the close.
    rewardAfterClose_ =
        static_cast<float>(settings_.GetDouble("ads.reward_after_close", -1.0, -1.0, MAX_SETTING_SECONDS));
}

// Completion is not reported here but by the next Update that is not paused. Loads asked for in
// between are accepted.
void SandboxAds::Init(AdNotices notices) {
    notices_ = std::move(notices);
    ReadSettings();
    BuildOverlay();
    initPending_ = true;
}

void SandboxAds::LoadRewarded() {
    ReadSettings();
    if (!initPending_ && !initialized_) {
        return;
    }
    // A ready advert or a running load makes this call a no-op, so repeated calls never restart
    // the timer.
    if (!rewardedReady_ && rewardedLoadLeft_ < 0.0f) {
        rewardedLoadLeft_ = loadSeconds_;
    }
}

void SandboxAds::LoadInterstitial() {
    ReadSettings();
    if (!initPending_ && !initialized_) {
        return;
    }
    if (!interstitialReady_ && interstitialLoadLeft_ < 0.0f) {
        interstitialLoadLeft_ = loadSeconds_;
    }
}

void SandboxAds::ShowRewarded() {
    ReadSettings();
    const char* error = nullptr;
    // The order decides the message: an advert on screen comes first, then a missing load. A
    // failure forced by the setting uses up the loaded advert, so the next try needs a new load.
    if (IsShowing()) {
        error = "Another advert is showing";
    } else if (!rewardedReady_) {
        error = "No advert is loaded";
    } else if (showFail_) {
        error = "Show failed (sandbox setting)";
        rewardedReady_ = false;
    }
    if (error) {
        Log::Info(std::string("Sandbox rewarded advert not shown: ") + error);
        if (notices_.rewardedShowFailed) {
            notices_.rewardedShowFailed(error);
        }
        return;
    }
    // The state is complete before the notices go out, so a handler that asks for another advert
    // is told one is showing.
    rewardedReady_ = false;
    showing_ = Kind::Rewarded;
    rewardGiven_ = false;
    countdown_ = skipCountdown_ ? 0.0f : countdownLength_;
    ++shownCount_;
    SetOverlayShown(true);
    RefreshWords();
    RefreshTexts();
    if (notices_.rewardedAvailability) {
        notices_.rewardedAvailability(false);
    }
    if (notices_.rewardedOpened) {
        notices_.rewardedOpened();
    }
}

// Works as ShowRewarded does, but with no reward to track, and it reports both the opening and the
// success.
void SandboxAds::ShowInterstitial() {
    ReadSettings();
    const char* error = nullptr;
    if (IsShowing()) {
        error = "Another advert is showing";
    } else if (!interstitialReady_) {
        error = "No interstitial is loaded";
    } else if (showFail_) {
        error = "Show failed (sandbox setting)";
        interstitialReady_ = false;
    }
    if (error) {
        Log::Info(std::string("Sandbox interstitial not shown: ") + error);
        if (notices_.interstitialShowFailed) {
            notices_.interstitialShowFailed(error);
        }
        return;
    }
    interstitialReady_ = false;
    showing_ = Kind::Interstitial;
    countdown_ = skipCountdown_ ? 0.0f : countdownLength_;
    ++shownCount_;
    SetOverlayShown(true);
    RefreshWords();
    RefreshTexts();
    if (notices_.interstitialOpened) {
        notices_.interstitialOpened();
    }
    if (notices_.interstitialShowSucceeded) {
        notices_.interstitialShowSucceeded();
    }
}

// Reads no settings itself, so the load takes the time read by the latest call that did.
void SandboxAds::ShowBanner() {
    if (!initialized_ && !initPending_) {
        return;
    }
    if (!banner_ && bannerLoadLeft_ < 0.0f) {
        bannerLoadLeft_ = loadSeconds_;
    }
}

bool SandboxAds::IsBannerShown() const {
    const Node* banner = banner_.Get();
    return banner && banner->ActiveSelf();
}

void SandboxAds::RefreshTexts() {
    Node* text = countdownText_.Get();
    if (!text) {
        return;
    }
    // Rounded up, so 4.2 s left reads 5 and 0.3 s reads 1; at zero the closing words replace the
    // number.
    const int seconds = static_cast<int>(std::ceil(countdown_));
    if (showing_ == Kind::Rewarded) {
        text->SetText(countdown_ > 0.0f ? SayCount(words_, Word::RewardIn, seconds) : Say(words_, Word::RewardEarned));
    } else {
        text->SetText(countdown_ > 0.0f ? SayCount(words_, Word::EndsIn, seconds) : Say(words_, Word::Thanks));
    }
}

void SandboxAds::RefreshWords() {
    // A handle or child that is not there is skipped, so this can run before the banner has been
    // made.
    const auto write = [](const NodeHandle& handle, const char* path, const std::string& words) {
        if (Node* node = handle.Get()) {
            if (Node* text = *path ? node->Find(path) : node) {
                text->SetText(words);
            }
        }
    };
    write(frame_, "txt_ad_title", Say(words_, Word::AdvertTitle));
    write(frame_, "txt_ad_body", Say(words_, Word::AdvertBody));
    write(closeButton_, "txt_label", Say(words_, Word::Close));
    write(banner_, "txt_banner", Say(words_, Word::Banner));
}

// While paused nothing moves: loads, countdown and late reward all keep their remaining time.
void SandboxAds::Update(float deltaTime) {
    if (paused_) {
        return;
    }
    // Completion is reported ahead of the loads below, so no load result arrives before it.
    if (initPending_) {
        initPending_ = false;
        initialized_ = true;
        if (notices_.initCompleted) {
            notices_.initCompleted();
        }
    }
    // Counts one load down. With 1 s to go and 0.4 s frames it leaves 0.6, then 0.2, and finishes
    // on the third frame.
    auto loadStep = [&](float& left, bool& ready, const std::function<void(const std::string&)>& failed,
                        const std::function<void()>& succeeded) {
        if (left < 0.0f) {
            return;
        }
        left -= deltaTime;
        if (left > 0.0f) {
            return;
        }
        // Reset before the callbacks, because a load call made from one of them starts only when
        // the timer is negative.
        left = -1.0f;
        if (!available_ || loadFail_) {
            if (failed) {
                failed(available_ ? "Load failed (sandbox setting)" : "No fill");
            }
            return;
        }
        // Set ahead of the callback, so a handler can show the advert at once.
        ready = true;
        if (succeeded) {
            succeeded();
        }
    };
    loadStep(rewardedLoadLeft_, rewardedReady_, notices_.rewardedLoadFailed, [this] {
        if (notices_.rewardedAvailability) {
            notices_.rewardedAvailability(true);
        }
    });
    loadStep(interstitialLoadLeft_, interstitialReady_, notices_.interstitialLoadFailed, notices_.interstitialReady);
    bool bannerReady = false;
    loadStep(bannerLoadLeft_, bannerReady, notices_.bannerLoadFailed, nullptr);
    if (bannerReady && !banner_) {
        Node* banner = overlay_.CreateChild("img_banner");
        // Anchored to both bottom corners, so the strip spans the overlay's width; the zero in
        // sizeDelta adds nothing to it.
        banner->anchorMin = {0, 0};
        banner->anchorMax = {1, 0};
        banner->pivot = {0.5f, 0};
        banner->sizeDelta = {0, 100};
        banner->AddImage().color = BANNER;
        AddText(*banner, "txt_banner", {0, 0}, {680, 80}, "Fonts/default", 26, PALE)
            ->SetText(Say(words_, Word::Banner));
        banner->SetAsFirstSibling(); // under an advert's mask
        banner_ = banner->Handle();
        if (notices_.bannerLoaded) {
            notices_.bannerLoaded("sandbox banner 720x100 at the bottom");
        }
    }
    if (showing_ != Kind::None && countdown_ > 0.0f) {
        // Stops at exactly zero, the value the reward check below waits for.
        countdown_ = std::max(0.0f, countdown_ - deltaTime);
        RefreshTexts();
    }
    // rewardGiven_ limits this to once per advert. With the countdown skipped, the first Update
    // after the show comes straight here.
    if (showing_ == Kind::Rewarded && countdown_ <= 0.0f && !rewardGiven_) {
        rewardGiven_ = true;
        RefreshTexts();
        // Reported now, or (with the setting) only once the advert has been closed.
        if (rewardAfterClose_ < 0.0f && notices_.rewardedRewardGranted) {
            notices_.rewardedRewardGranted();
        }
    }
    if (lateRewardLeft_ >= 0.0f) {
        lateRewardLeft_ -= deltaTime;
        if (lateRewardLeft_ <= 0.0f) {
            lateRewardLeft_ = -1.0f;
            if (notices_.rewardedRewardGranted) {
                notices_.rewardedRewardGranted();
            }
        }
    }
}

// Closing before the countdown ends forfeits the reward, since Update grants it only while the
// advert is showing.
void SandboxAds::Close() {
    if (showing_ == Kind::None) {
        return;
    }
    // The kind is kept aside so that showing_ can be cleared before the notices, which lets a
    // close handler open the next advert.
    const Kind kind = showing_;
    showing_ = Kind::None;
    SetOverlayShown(false);
    if (kind == Kind::Rewarded) {
        // The reward of an advert watched to its end, when it is reported after the close.
        if (rewardGiven_ && rewardAfterClose_ >= 0.0f) {
            // Update runs this timer down; a delay of zero is granted at its next run.
            lateRewardLeft_ = rewardAfterClose_;
        }
        if (notices_.rewardedClosed) {
            notices_.rewardedClosed();
        }
        // Like an advert SDK, the sandbox loads the next rewarded advert by itself.
        LoadRewarded();
    } else if (notices_.interstitialClosed) {
        notices_.interstitialClosed();
    }
}

} // namespace Zembrin::Engine
