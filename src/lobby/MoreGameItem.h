// One row of the more-games list: an advertised game's name, description and icon, and its button, which shows
// the coin award while it is unpaid and "Play" once it has been paid. The list recycles its rows, so a row is
// bound to whichever game scrolls into it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/configConfig.h"
#include "engine/core/Node.h"

namespace Zembrin {

class BasePanel;

class MoreGameItem {
public:
    // A built-in picture for a game whose own icon is not there (yet): while it downloads, when the download
    // failed or was refused, and for the built-in configuration's games.
    static constexpr const char* DEFAULT_ICON = "MoreGame/icon_game";
    // The fonts' smallest sizes when a game's name, description or award has to shrink to fit its row.
    static constexpr int32_t MIN_NAME_SIZE = 18;
    static constexpr int32_t MIN_CONTENT_SIZE = 16;
    static constexpr int32_t MIN_AWARD_SIZE = 18;

    // `onPlay` runs with the game and the badge node when the row's button is pressed.
    using PlayAction = std::function<void(const MoreGameDefine& game, const Engine::Node* badge, bool awardOpen)>;

    MoreGameItem(BasePanel& panel, Engine::Node& root, PlayAction onPlay);

    // Shows `game` on the row; `paid`: its award has been paid.
    void SetData(const MoreGameDefine& game, bool paid);

    const MoreGameDefine& Game() const { return game_; }
    bool IsGetAward() const { return _isGetAward; }
    Engine::Node* GetNode() const { return root_.Get(); }

    // The sprite that pictures a game of the built-in configuration: its own "MoreGame/..." picture when the game
    // has one, DEFAULT_ICON otherwise (a name from the configuration never leaves the MoreGame atlas).
    static std::string BuiltInIcon(const MoreGameDefine& game);
    // The sprite name of a downloaded icon once it is ready to draw, "" while it is not (the picture is decoded
    // for drawing the first time it is asked for).
    static std::string DownloadedIcon(const std::string& url);
    // Shows `text` at `size`, shrinking the font down to `minSize` until it fits its node, then cutting it with
    // "...".
    static void FitText(Engine::Node& node, const std::string& text, int32_t size, int32_t minSize);

private:
    void OnClick();

    BasePanel& panel_;
    Engine::NodeHandle root_;
    PlayAction onPlay_;
    MoreGameDefine game_;
    bool _isGetAward = false;
    // The template's font sizes of the name, the description and the award, which FitText starts from.
    int32_t nameSize_ = 0;
    int32_t contentSize_ = 0;
    int32_t awardSize_ = 0;
};

} // namespace Zembrin
