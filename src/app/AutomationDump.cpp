// The game's part of the automation dump.
#include "app/AutomationDump.h"

#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "classic/ClassicGameCard.h"
#include "data/LocalTimeText.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin::AutomationDump {
namespace {

// The open panels in order, each with its class, its root as a path under its layer ("RewardPanel#2" for a
// second copy) and the layer it is on now.
nlohmann::ordered_json Panels() {
    nlohmann::ordered_json panels = nlohmann::ordered_json::array();
    if (!Singleton<MyUIManager>::HasInstance()) {
        return panels;
    }
    const Engine::Node& canvas = Engine::Runtime::Get().Canvas();
    for (const auto& panel : Singleton<MyUIManager>::Instance().openedPanel) {
        const Engine::Node* root = panel->Root();
        if (panel->IsClosed() || !root) {
            continue;
        }
        const Engine::Node* layer = root;
        while (layer->Parent() && layer->Parent() != &canvas) {
            layer = layer->Parent();
        }
        const bool onCanvas = layer->Parent() == &canvas && layer != root;
        panels.push_back({{"class", panel->ClassName()},
                          {"root", onCanvas ? root->PathFrom(layer) : root->Name()},
                          {"layer", onCanvas ? layer->Name() : MyUIManager::LayerName(panel->Layer())}});
    }
    return panels;
}

// A 90-ball round's cards in the order they were dealt: each card's rows as [column, number] in the order they
// were drawn, its outcome so far and its need.
nlohmann::ordered_json NinetyCards(const MyGameManager& game) {
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const auto& card : game.ukCards) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const UKCardRow& row : card->BallNums()) {
            nlohmann::ordered_json squares = nlohmann::ordered_json::array();
            for (const UKSquare& square : row) {
                squares.push_back({square.column, square.number});
            }
            rows.push_back(std::move(squares));
        }
        cards.push_back({{"rows", std::move(rows)}, {"lines", card->BingoLines()}, {"order", card->Order()}});
    }
    return cards;
}

// The current round: which variant, its status and where the player is, the balls called in calling order, and
// its cards: a classic card's numbers in tag order with the tags daubed; a 90-ball card's rows, lines and need,
// with the round's ticket prize and the coin and cash squares collected. Null before any round was set up.
nlohmann::ordered_json Round() {
    if (!Singleton<MyGameManager>::HasInstance()) {
        return nullptr;
    }
    const MyGameManager& game = Singleton<MyGameManager>::Instance();
    const ENUM_SCENE_TYPE scene = game.CurrentSceneType();
    const bool ninety = scene == ENUM_SCENE_TYPE::UKBuyCard || scene == ENUM_SCENE_TYPE::UKGame ||
                        (scene == ENUM_SCENE_TYPE::Lobby && !game.ukCards.empty());
    if (ninety) {
        if (game.ukCards.empty()) {
            return nullptr;
        }
        return {{"variant", "ninety"},
                {"status", ToString(game.GameStatus)},
                {"sceneType", ToString(scene)},
                {"ballsCalled", game.ballsCreated},
                {"cards", NinetyCards(game)},
                {"prize", game.UKResultTickets},
                {"coinSquares", game.UKResultCoin},
                {"cashSquares", game.UKResultCash}};
    }
    if (game.gameCards.empty()) {
        return nullptr;
    }
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const auto& card : game.gameCards) {
        nlohmann::ordered_json daubed = nlohmann::ordered_json::array();
        if (const auto* classic = dynamic_cast<const ClassicGameCard*>(card.get())) {
            for (const auto& square : classic->allCardNums) {
                if (square->RightMarked()) {
                    daubed.push_back(square->Tag + 1);
                }
            }
        }
        cards.push_back({{"numbers", card->CardNum}, {"daubed", daubed}});
    }
    return {{"variant", "classic"},
            {"status", ToString(game.GameStatus)},
            {"sceneType", ToString(scene)},
            {"ballsCalled", game.ballsCreated},
            {"cards", cards}};
}

} // namespace

void Fill(nlohmann::ordered_json& dump) {
    // Panels, the record and the round join the dump as the managers behind them come to exist.
    dump["panels"] = Panels();
    dump["record"] = nullptr;
    if (Singleton<MySaveManager>::HasInstance() && Singleton<MySaveManager>::Instance().HasRecord()) {
        // The save text itself, members in its own order.
        dump["record"] = nlohmann::ordered_json::parse(SaveText::Write(Singleton<MySaveManager>::Instance().Record()));
    }
    dump["round"] = Round();
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // The game clock in Unix seconds and as the record writes its times (local), once the lobby's start set it.
    nlohmann::ordered_json gameClock = nullptr;
    nlohmann::ordered_json gameClockLocal = nullptr;
    if (Singleton<MyGameManager>::HasInstance() && Singleton<MyGameManager>::Instance().HasCurrentDateTime()) {
        const int64_t seconds = Singleton<MyGameManager>::Instance().CurrentDateTime.UnixSeconds;
        gameClock = seconds;
        gameClockLocal = LocalDateTimeText(seconds);
    }
    dump["time"] = {{"gameClock", gameClock},
                    {"gameClockLocal", gameClockLocal},
                    {"serverTime", Singleton<TimeManager>::Instance().GetServerTime()},
                    {"deviceUtc", runtime.Clock().UtcSeconds()},
                    {"seconds", runtime.Time().timeSinceStart}};
}

} // namespace Zembrin::AutomationDump
