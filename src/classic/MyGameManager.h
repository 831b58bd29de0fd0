// The round manager: where the player is, the state of the current round of either variant, the game clock and
// the ball caller. Later work fills in the rounds; this holds the state the rest of the game reads.
#pragma once

#include "app/Enums.h"

namespace Zembrin {

class MyGameManager {
public:
    MyGameManager() = default;

    // The state of the current round.
    ENUM_GAME_STATUS GameStatus = ENUM_GAME_STATUS::None;
    // Where the player is: the lobby, a classic round, a 90-ball purchase or round.
    ENUM_SCENE_TYPE CurrentSceneType = ENUM_SCENE_TYPE::Lobby;
    // True while the lobby shows the classic variant.
    bool IsClassicMode = true;
    // True when the stored record was changed outside the game (the daily counters then stay as they are).
    bool IsCheat = false;
    // True between going to the background and coming back.
    bool IsInBackground = false;

    // Halts a round that is buying cards or playing; with `showDialog` the pause dialog opens.
    void GamePause(bool showDialog);
    // Resumes a paused round unless a side game or the slot machine holds it.
    void GameContinue();
    // Advances the game clock and calls the balls of a running round.
    void Update();
};

} // namespace Zembrin
