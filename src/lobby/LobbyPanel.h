// The lobby: the mode switch between the two variants, the classic scene card and card count, the 90-ball room
// list, free tickets, gift box, advert rewards and balloon.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Enums.h"
#include "app/EventValue.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class RecurWrapScroll;

class LobbyPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Lobby/LobbyPanel";
    // A free card ticket every ten minutes while fewer than this many are held.
    static constexpr int32_t FREE_CARD_LIMIT = 6;
    static constexpr int32_t FREE_CARD_SECONDS = 600;
    // The gift box: 100 coins, ten minutes apart.
    static constexpr int32_t GIFT_SECONDS = 600;
    static constexpr int32_t GIFT_COINS = 100;
    // Card-ticket videos a day, and the card tickets each one gives.
    static constexpr int32_t CARD_ADS_PER_DAY = 20;
    static constexpr int32_t CARD_ADS_REWARD = 3;
    // The balloon: seconds of idling before it comes, seconds between two, balloons a day (the count starts at 0
    // and one more shows while it is at most this), seconds of its climb.
    static constexpr float BALLOON_IDLE_SECONDS = 20.0f;
    static constexpr float BALLOON_COOLDOWN = 60.0f;
    static constexpr int32_t BALLOON_LAST_COUNT = 20;
    static constexpr float BALLOON_CLIMB_SECONDS = 12.0f;
    // A puzzle with more pieces than this makes the balloon hide its prize behind the video offer.
    static constexpr int32_t BALLOON_PUZZLE_PIECES = 15;
    // The gift box tapped before its time says how long is left, for this long.
    static constexpr float GIFT_WAIT_TIPS_SECONDS = 2.0f;
    // The first-use hint of the mode switch stays this long unless a mode button is pressed first.
    static constexpr float MODE_TIPS_SECONDS = 5.0f;
    // The room list's move to the stored room when the lobby opens.
    static constexpr float UK_SCROLL_SECONDS = 0.15f;

    // The screens the lobby opens, by their entry points; tests put recorders in their place.
    struct Dialogs : DialogOpeners {
        // The classic round's screen, the 90-ball room screen, and the card-ticket video offer with what its
        // success does.
        Action ClassicGame;
        Action UKGame;
        std::function<void(Action success)> CardByAds;

        // The real screens.
        static Dialogs Screens();
    };
    Dialogs dialogs = Dialogs::Screens();

    static void NewPanel();

    LobbyPanel();
    ~LobbyPanel() override;

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // --- what the buttons do ---
    void PlayClassicGame();
    // Opens the 90-ball room that the room list shows.
    void PlayUkGame();
    // The mode buttons: the classic variant or the 90-ball one.
    void OnClassicModeClick();
    void OnUkModeClick();
    void OnLeftArrow();
    void OnRightArrow();
    void OnSubCard();
    void OnAddCard();
    void OnAddCardByAds();
    void OnGiftClick();
    void OnAdvertiseClick();
    void OnBalloonClick();
    void OnFirstChargeClick();

    // --- the timers ---
    void StartCountdownToGetFreeCard();
    void OnPlayerWealthUpdate(const EventData& data);
    // Coming back from the background, the timers are worked out again from their stored times: the seconds
    // tickers stood still while the time away ran on.
    void OnApplicationPause(const EventData& data);
    void ShowBalloon();

    // --- state the tests read ---
    int32_t ClassicSceneIndex() const { return classicSceneIndex; }
    int32_t ClassicSceneCount() const { return classicSceneCount; }
    int32_t AddCardCountdown() const { return addCardCountdown; }
    bool FreeCardTickerRunning() const { return addCardCountdownSeq.IsActive(); }
    int32_t BoxRemaining() const { return boxRemaining_; }
    int32_t AdsRemaining() const { return adsRemaining_; }
    bool BalloonCanClick() const { return balloonCanClick; }
    float BalloonCooldown() const { return balloonCooldown; }
    float IdleSeconds() const { return noAction4Balloon; }
    // The number of cards of the chosen card option (1, 2 or 4).
    int32_t ClassicCardCount() const;
    int32_t UkSceneIndex() const { return ukSceneIndex; }
    RecurWrapScroll* UkScroll() const { return ukScroll.get(); }

protected:
    void OnClose() override;

private:
    void InitComponent();
    void InitClassicScene();
    void InitUKScene();
    void BindUkScene(Engine::Node& node, int32_t index);
    // Brings room entry `index` (0-based) to the middle of the list at once (0 s) or over `duration`.
    void ScrollUkListTo(int32_t index, float duration);
    void HideModeTips();
    void InitGameMode();
    void SwitchMode();
    void InitGiftBox();
    void InitAdvertise();
    void InitMoreGame();
    void InitBalloon();
    void InitCardNode();
    void FirstChargeInit();

    void UpdateArrowBtn();
    void UpdateClassicSceneNode();
    void UpdateClassicSceneIndex();
    void UpdateUkSceneIndex();
    void SyncClassicTicketsType();
    void SetCardNumberText();
    void OpenCardByAdsOffer();
    void RefreshAddCardButton();
    void StopFreeCardCountdown();
    void ShowFreeCardCountdownText();
    void RefreshCardTickets();
    void ShowBoxText();
    // The gift box's "Next gift in 09:59", shown for a moment when it is tapped too early.
    void ShowGiftWait();
    void ShowAdsText();
    // The waits left from the stored times and the game clock.
    int32_t GiftWaitLeft() const;
    int32_t AdsWaitLeft() const;
    void UpdateBalloon(float dt);
    void GrantBalloonPrize(const std::string& prize);
    void LoadInto(Engine::Node* image, const char* atlas, const std::string& sprite, bool nativeSize);

    int64_t Now() const;

    // Mode switch.
    std::vector<Engine::NodeHandle> classicModeStatus;
    std::vector<Engine::NodeHandle> ukModeStatus;
    Engine::NodeHandle classicNode;
    Engine::NodeHandle ukNode;
    Engine::NodeHandle bgImg;
    Engine::NodeHandle leftArrowBtn;
    Engine::NodeHandle rightArrowBtn;

    // Scene choice.
    int32_t classicSceneIndex = 1;
    int32_t classicSceneCount = 1;
    int32_t ukSceneIndex = 1;
    int32_t ukSceneCount = 1;
    Engine::NodeHandle classicSceneNode;
    Engine::NodeHandle classicBuyCard;
    Engine::NodeHandle classicScene1Icon;
    std::unique_ptr<RecurWrapScroll> ukScroll;
    Engine::NodeHandle modeTips_;
    Engine::SequenceHandle modeTipsHide_;

    // Card tickets.
    Engine::NodeHandle playersCardTicketsTxt;
    Engine::NodeHandle addCardByAdsBtn;
    Engine::NodeHandle freeCardCountdownNode;
    Engine::NodeHandle freeCardCountdownTxt;
    int32_t addCardCountdown = 0;
    Engine::SequenceHandle addCardCountdownSeq;
    // Set while the refill is paying tickets, so the saves it makes do not start it again from inside.
    bool refilling_ = false;

    // Gift box and video reward.
    Engine::NodeHandle boxNode_;
    Engine::NodeHandle boxCountdowTxt;
    Engine::NodeHandle boxTips_;
    Engine::SequenceHandle boxTipsSeq_;
    int32_t boxRemaining_ = 0;
    Engine::NodeHandle adsNode_;
    Engine::NodeHandle adsCountdownTxt_;
    int32_t adsRemaining_ = 0;

    // Balloon.
    Engine::NodeHandle balloonNode;
    Engine::NodeHandle balloonBg;
    bool balloonCanClick = false;
    float balloonCooldown = -1.0f;
    float noAction4Balloon = 0.0f;
    float balloonYSpeed = 0.0f;
    float balloonXSpeed = 0.0f;
    float balloonLimit = 0.0f;
    float balloonEndPos[3] = {0.0f, 0.0f, 0.0f};
    bool balloonToLeft = false;

    Engine::NodeHandle firstChargeNode;
    Engine::NodeHandle moreGameNode_;
    Engine::NodeHandle bottomNode_;
};

} // namespace Zembrin
