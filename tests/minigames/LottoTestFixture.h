// The fixture of the lotto's tests: the game in the headless host (GameHostTest), the lotto opened as its entrance
// opens it, its board, slots and balls pressed and read as a player does, and tickets and draws stored as the
// lotto stores them.
#pragma once

#include <string>
#include <vector>

#include "data/LottoDrawResult.h"
#include "data/LottoTicket.h"
#include "minigames/LottoDraw.h"
#include "minigames/LottoPanel.h"
#include "support/GameHostTest.h"

namespace Zembrin::Testing {

// 2024-03-07 12:00:00 UTC.
inline constexpr int64_t LOTTO_T0_MILLIS = HOST_T0_MILLIS;

class LottoTest : public GameHostTest {
protected:
    // A finger on a node of the lotto ("btn_submit", "node_numbers/item_3").
    bool Tap(const std::string& path) { return Run("tap Popup/LottoPanel/" + path); }
    bool TapNormal(int32_t n) { return Tap("node_main/Viewport/Content/node_normal/item_" + std::to_string(n)); }
    bool TapSpecial(int32_t s) { return Tap("node_main/Viewport/Content/node_special/item_" + std::to_string(s)); }
    bool TapSlot(int32_t k) { return Tap("node_numbers/item_" + std::to_string(k + 1)); }

    // Opens the lotto as its entrance does and waits until it is up.
    LottoPanel* OpenLotto() {
        LottoPanel::NewPanel();
        EXPECT_TRUE(Until([] { return Lotto() != nullptr; }, 5.0f)) << "the lotto opens";
        Seconds(0.1f);
        return Lotto();
    }
    // The open lotto, or null.
    static LottoPanel* Lotto() { return Open<LottoPanel>("LottoPanel"); }
    // A ticket submitted at `submitted` (local "yyyy-MM-dd HH:mm:ss"), stored as the panel stores one.
    static void StoreTicket(const LottoTicket::Numbers& numbers, const std::string& submitted) {
        Save().LottoNumbers(LottoTicket::Write(numbers, submitted));
        Save().LottoDrawResult("");
        Save().Flush();
    }
    // A draw of that ticket that started and was not paid.
    static void StoreDraw(const LottoDrawResult& draw) {
        Save().LottoDrawResult(draw.Write());
        Save().Flush();
    }
    // The six balls of the draw on the screen, in order (empty texts for balls not out yet).
    std::vector<int32_t> DrawnBalls() const {
        std::vector<int32_t> balls;
        for (int k = 1; k <= 6; ++k) {
            const Engine::Node* ball =
                Find("Popup/LottoPanel/node_lottery_draw/ball_" + std::to_string(k) + "/txt_number");
            balls.push_back(ball ? std::stoi(ball->GetText()) : -1);
        }
        return balls;
    }
    // How long the six balls take to roll out (the draw's own pace).
    static float DrawSeconds() {
        return 6.0f * (LottoPanel::BALL_WAIT_SECONDS + LottoPanel::BALL_GROW_SECONDS + LottoPanel::BALL_REST_SECONDS +
                       LottoPanel::BALL_ROLL_SECONDS);
    }
};

} // namespace Zembrin::Testing
