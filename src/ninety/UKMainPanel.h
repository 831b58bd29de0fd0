// The 90-ball room screen: it loads the room's templates, takes the room's entry of the room table, and
// alternates between its purchase view and its round view (the summary of each round brings the purchase view
// back). It is the 90-ball variant's game screen: the round manager hands it the called balls and the pause, and
// it opens the give-up dialog on the back key and on the top bar's quit button, holding the round while it shows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventValue.h"
#include "config/UKConfig.h"
#include "engine/core/Node.h"
#include "round/GamePanel.h"

namespace Zembrin {

class UKBuyCardPanel;
class UKPlayGamePanel;

class UKMainPanel : public GamePanel {
public:
    static constexpr const char* RES_PATH = "Panels/UKGame/Common/UKMain";
    static constexpr const char* MUSIC = "bgm_uk90";
    static constexpr int32_t ROOMS = 3;
    // The prize table's counts grow this much for a moment when the bet goes up.
    static constexpr float PAYOUT_GROW_SCALE = 1.2f;
    static constexpr float PAYOUT_GROW_SECONDS = 0.3f;
    static constexpr float PAYOUT_SHRINK_SECONDS = 0.1f;

    // Opens the room screen of MyGameManager::CurrentSceneId on the normal layer.
    static void NewPanel();
    // The room's template of that name ("Card" of room 2 is "Panels/UKGame/UK2/Card"); rooms outside 1..3 take
    // the nearest.
    static std::string RoomTemplate(int32_t room, std::string_view name);
    // The twelve templates a room needs, in the order they are asked for.
    static std::vector<std::string> TemplatesOf(int32_t room);

    void InitPanel(Engine::Node* obj) override;
    void Update() override;
    void UnRegisterEvent() override;

    // A loaded template of the room, or null (also while it is still loading).
    std::shared_ptr<const Engine::Node> GetLoadedResource(std::string_view key) const;
    // Shows the purchase view (status BuyCard, the last round's results cleared).
    void EnterBuyCard();
    // Pays for `cardNum` cards at bet index `betIdx` and starts the round; too few tickets by then, and nothing
    // is spent: the message shows and the purchase view stays.
    void BuyCard(int32_t cardNum, int32_t betIdx);
    // Fills a prize table (its "line1", "line2", "house" and "jackpot" counts) for bet index `betIdx`.
    void RefreshPayout(Engine::Node* payout, int32_t betIdx, bool doAni);
    void ShowNotEnoughTickets();
    // A purchase was accepted (the ready animation runs), and its round has started (the go animation ended).
    void OnPurchaseStarted();
    void OnRoundStarted();

    // --- the game screen's operations ---
    void AddCards(const std::vector<std::shared_ptr<GameCard>>& cardCtrls) override;
    void CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) override;
    void RefreshSwitchLight() override;
    void UpdateBallsCount() override;
    void RoundOver() override;
    // Opens the give-up dialog and holds the round (or the purchase view) until it closes.
    void GamePause() override;

    void OnClosePanel(const EventData& data);
    void OnBackKey(const EventData& data);

    // --- read by tests ---
    bool Loaded() const { return buyCardPanel != nullptr; }
    bool GiveUpOpen() const { return giveUpOpen_; }
    bool Buying() const { return buying_; }

    std::shared_ptr<UKBuyCardPanel> buyCardPanel;
    std::shared_ptr<UKPlayGamePanel> playGamePanel;
    std::vector<std::string> loadResourcesPath;
    std::map<std::string, std::shared_ptr<const Engine::Node>, std::less<>> loadResources;
    SceneConfig sceneConfig;
    int32_t roomId = 1;

protected:
    void OnClose() override;

private:
    void OnLoaded(const std::string& path, std::shared_ptr<const Engine::Node> prototype);
    void BuildViews();
    // Another screen is open over the room (settings, a message, the summary): the back key is theirs.
    bool CoveredByAnotherScreen() const;

    bool giveUpOpen_ = false;
    // From the accepted press until the round starts: the back key waits.
    bool buying_ = false;
};

} // namespace Zembrin
