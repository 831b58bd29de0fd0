// The round manager's state machine steps that exist so far.
#include "classic/MyGameManager.h"

namespace Zembrin {

void MyGameManager::GamePause(bool /*showDialog*/) {
    if (GameStatus == ENUM_GAME_STATUS::BuyCard || GameStatus == ENUM_GAME_STATUS::Playing) {
        GameStatus = ENUM_GAME_STATUS::Pause;
    }
}

void MyGameManager::GameContinue() {}

void MyGameManager::Update() {}

} // namespace Zembrin
