// The card as a player reads it: a real round on each classic scene, played by taps and drawn by the software
// renderer. Every number stands out from its square by at least 4.5:1 (the relative-luminance contrast ratio) in
// every state a square takes: plain, carrying a prize, hinted (at the top of its blink and at rest), after a bad
// call, daubed, and lit by a bingo. Prize icons keep to their corner, clear of the number; a bad call shakes its
// square and shows its cross for a moment. Every square sits on the card's light panel, none hanging over its rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "classic/ClassicGameCard.h"
#include "classic/ClassicScreenFixture.h"
#include "support/LayoutCheck.h"

namespace Zembrin {
namespace {

using Testing::ClassicScreenTest;

// WCAG AA for normal text.
constexpr double MIN_CONTRAST = 4.5;
// A seed whose single card has a line among the first 17 balls, so a round reaches a bingo quickly.
constexpr uint32_t BINGO_SEED = 56;

double Channel(uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Engine::SoftwareRenderer::Rgba& p) {
    return 0.2126 * Channel(p.r) + 0.7152 * Channel(p.g) + 0.0722 * Channel(p.b);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

enum class State { Plain, Prize, HintPeak, HintRest, BadCall, Daubed, Lit };

const char* Name(State state) {
    switch (state) {
    case State::Plain:
        return "plain";
    case State::Prize:
        return "with a prize";
    case State::HintPeak:
        return "hinted, at the top of its blink";
    case State::HintRest:
        return "hinted, between blinks";
    case State::BadCall:
        return "after a bad call";
    case State::Daubed:
        return "daubed";
    case State::Lit:
        return "lit by a bingo";
    }
    return "?";
}

// A pixel rectangle, from x0, y0 inclusive to x1, y1 exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

class ClassicCardLookTest : public ClassicScreenTest {
protected:
    struct Reading {
        double ratio = 0.0; // the contrast the number's ink reaches on nine pixels out of ten
        int core = 0;       // the pixels of the number's full ink
        PixelBox ink;       // where the number's ink lies
    };

    PixelBox ToPixels(const Engine::Node& node) const {
        const Engine::Rect box = Testing::WorldBox(node);
        const Engine::Vec2 size = runtime->Canvas().Size();
        return {
            static_cast<int>(std::floor(box.x + size.x / 2)), static_cast<int>(std::floor(size.y / 2 - box.y - box.h)),
            static_cast<int>(std::ceil(box.x + box.w + size.x / 2)), static_cast<int>(std::ceil(size.y / 2 - box.y))};
    }

    // Draws the canvas with the square's number and without it: the pixels that change are the number's ink, and
    // the second picture is what lies under them.
    Reading Read(ClassicGameNum& square) {
        const Engine::Vec2 size = runtime->Canvas().Size();
        if (!renderer) {
            renderer = std::make_unique<Engine::SoftwareRenderer>(static_cast<int>(size.x), static_cast<int>(size.y),
                                                                  ZEMBRIN_DEFAULT_ASSET_DIR);
        }
        const PixelBox box = ToPixels(*square.Root());
        const auto grab = [&] {
            // Drawn twice: the renderer keeps a scaled copy of a picture it has drawn, which can sit a pixel away
            // from the first, direct draw; both pictures are then made of kept copies.
            renderer->Render(runtime->Canvas());
            renderer->Render(runtime->Canvas());
            std::vector<Engine::SoftwareRenderer::Rgba> pixels;
            for (int y = box.y0; y < box.y1; ++y) {
                for (int x = box.x0; x < box.x1; ++x) {
                    pixels.push_back(renderer->PixelAt(x, y));
                }
            }
            return pixels;
        };
        const std::vector<Engine::SoftwareRenderer::Rgba> with = grab();
        std::vector<std::pair<Engine::Node*, bool>> texts;
        for (const Engine::NodeHandle* handle : {&square.numTxt, &square.hintTxt, &square.selectedNumTxt}) {
            if (Engine::Node* node = handle->Get()) {
                texts.emplace_back(node, node->ActiveSelf());
                node->SetActive(false);
            }
        }
        const std::vector<Engine::SoftwareRenderer::Rgba> without = grab();
        for (const auto& [node, shown] : texts) {
            node->SetActive(shown);
        }
        std::vector<int> diff(with.size());
        int most = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            diff[i] = std::max({std::abs(with[i].r - without[i].r), std::abs(with[i].g - without[i].g),
                                std::abs(with[i].b - without[i].b)});
            most = std::max(most, diff[i]);
        }
        Reading reading;
        reading.ink = {box.x1, box.y1, box.x0, box.y0};
        std::vector<double> ratios;
        const int width = box.x1 - box.x0;
        for (size_t i = 0; i < with.size(); ++i) {
            if (diff[i] <= 40) {
                continue;
            }
            const int x = box.x0 + static_cast<int>(i) % width;
            const int y = box.y0 + static_cast<int>(i) / width;
            reading.ink = {std::min(reading.ink.x0, x), std::min(reading.ink.y0, y), std::max(reading.ink.x1, x + 1),
                           std::max(reading.ink.y1, y + 1)};
            // The glyphs' edges blend into the square; their full ink is what the eye reads.
            if (diff[i] * 4 >= most * 3) {
                ratios.push_back(Contrast(Luminance(with[i]), Luminance(without[i])));
            }
        }
        reading.core = static_cast<int>(ratios.size());
        if (!ratios.empty()) {
            std::sort(ratios.begin(), ratios.end());
            reading.ratio = ratios[ratios.size() / 10];
        }
        return reading;
    }

    // Nothing passes over the card: no daub ring, prize landing, collection or bingo display under its effects.
    bool CardIsQuiet(const ClassicGameCard& card) const {
        for (const Engine::NodeHandle* root : {&card.bingoRoot, &card.markRoot, &card.CollectRoot}) {
            const Engine::Node* node = root->Get();
            if (!node) {
                continue;
            }
            for (const auto& child : node->Children()) {
                if (child->ActiveSelf()) {
                    return false;
                }
            }
        }
        for (const auto& square : card.allCardNums) {
            const Engine::Node* text = square->numTxt.Get();
            if (text && std::any_of(text->Children().begin(), text->Children().end(),
                                    [](const auto& child) { return child->ActiveSelf(); })) {
                return false; // a daub's ring still spreads from the number
            }
        }
        return true;
    }

    static bool Near(float a, float b) { return std::abs(a - b) < 0.01f; }

    // The state the square shows now, if it is settled in one.
    static std::optional<State> StateOf(const ClassicGameNum& square) {
        const Engine::Node* mark = square.selectedImg.Get();
        const Engine::Node* hint = square.hintTxt.Get();
        const Engine::Node* cross = square.badcallImg.Get();
        const Engine::Node* number = square.numTxt.Get();
        const Engine::Node* reward = square.rewardImg.Get();
        if (!mark || !hint || !cross || !number || !reward || !Near(square.Root()->scale.x, 1.0f)) {
            return std::nullopt;
        }
        if (cross->ActiveSelf()) {
            return Near(cross->scale.x, 1.0f) ? std::optional(State::BadCall) : std::nullopt;
        }
        if (square.RightMarked()) {
            if (!mark->ActiveSelf() || !Near(mark->scale.x, 1.0f) || number->ActiveSelf()) {
                return std::nullopt;
            }
            const bool lit = mark->Image() && mark->Image()->sprite == square.HighlightSprite();
            if (square.bingoMarked != lit) {
                return std::nullopt; // lit by a pattern whose turn has not come yet
            }
            return lit ? State::Lit : State::Daubed;
        }
        if (square.IsHint) {
            if (hint->color.a > 0.97f) {
                return State::HintPeak;
            }
            return hint->color.a < 0.03f ? std::optional(State::HintRest) : std::nullopt;
        }
        if (square.RewardType != ENUM_REWARD::None) {
            return reward->ActiveSelf() && Near(reward->alpha, ClassicGameNum::REWARD_ICON_ALPHA)
                       ? std::optional(State::Prize)
                       : std::nullopt;
        }
        return State::Plain;
    }

    std::unique_ptr<Engine::SoftwareRenderer> renderer;
};

TEST_F(ClassicCardLookTest, EveryNumberStandsOutFromItsSquareInEveryStateOnEveryScene) {
    for (const int32_t scene : {1, 2, 3}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Stop();
        Start(1280.0f);
        renderer.reset();
        Save().PlayerData().CloverCount = 0;
        Game().CurrentSceneId = scene;
        Open(1, BINGO_SEED);
        // The side attractions would cover the card: the puzzle boxes stay shut and each slot spin ends at once.
        Game().Dialogs.Puzzle = [] {};
        Game().Dialogs.Slots = [this] {
            runtime->GetScheduler().DelayedCall(0.1f,
                                                [] { Singleton<MyGameManager>::Instance().TryToOpenSlotsPanel(); });
        };
        Decline();
        WaitForPlay();
        Game().TimeScale(2);
        ClassicGameCard& card = static_cast<ClassicGameCard&>(*Game().gameCards.at(0));
        const std::string cardPath = runtime->PathOf(*card.Root());

        std::map<State, double> worst;
        std::map<ClassicGameNum*, int> hintedSince;
        ClassicGameNum* badCall = nullptr;
        float shake = 0.0f;
        int frame = 0;
        const auto tapSquare = [this](ClassicGameNum& square) { Tap(runtime->PathOf(*square.Root())); };
        for (; frame < 60 * 90 && worst.size() < 7 && Game().GameStatus != ENUM_GAME_STATUS::Fail; ++frame) {
            Frame();
            if (badCall) {
                shake = std::max(shake, std::abs(badCall->Root()->anchoredPosition.x));
            }
            if (Game().GameStatus != ENUM_GAME_STATUS::Playing || !CardIsQuiet(card)) {
                continue;
            }
            for (const auto& square : card.allCardNums) {
                const std::optional<State> state = StateOf(*square);
                if (!state || worst.count(*state)) {
                    continue;
                }
                const Reading reading = Read(*square);
                SCOPED_TRACE(std::string(Name(*state)) + ", number " + std::to_string(square->CardNum));
                EXPECT_GE(reading.core, 20) << "the number is drawn";
                EXPECT_GE(reading.ratio, MIN_CONTRAST);
                if (*state == State::Prize) {
                    const PixelBox icon = ToPixels(*square->rewardImg.Get());
                    const PixelBox both{std::max(icon.x0, reading.ink.x0), std::max(icon.y0, reading.ink.y0),
                                        std::min(icon.x1, reading.ink.x1), std::min(icon.y1, reading.ink.y1)};
                    EXPECT_TRUE(both.Empty()) << "the prize icon lies under the number";
                }
                worst[*state] = worst.count(*state) ? std::min(worst[*state], reading.ratio) : reading.ratio;
            }
            // Play on as a player does: once a ball is out, one tap on a number not called; every called number
            // is daubed a little after it starts to blink, once both of its blink states have been read.
            if (!badCall && !Game().ballsCreated.empty()) {
                for (const auto& square : card.allCardNums) {
                    if (!Game().CheckValidNum(square->CardNum) && square->RewardType == ENUM_REWARD::None) {
                        badCall = square.get();
                        tapSquare(*badCall);
                        break;
                    }
                }
            }
            for (const auto& square : card.allCardNums) {
                if (!square->IsHint) {
                    continue;
                }
                const int since = hintedSince.emplace(square.get(), frame).first->second;
                if (frame - since > 90 && worst.count(State::HintPeak) && worst.count(State::HintRest)) {
                    tapSquare(*square);
                }
            }
        }
        for (const State state : {State::Plain, State::Prize, State::HintPeak, State::HintRest, State::BadCall,
                                  State::Daubed, State::Lit}) {
            EXPECT_TRUE(worst.count(state)) << "no square was seen " << Name(state);
        }
        ASSERT_NE(badCall, nullptr);
        EXPECT_GT(shake, 2.0f) << "a bad call shakes its square";
        EXPECT_FALSE(badCall->badcallImg.Get()->ActiveSelf()) << "the cross shows only for a moment";
        EXPECT_EQ(badCall->Root()->anchoredPosition.x, 0.0f) << "the shaken square is back in its place";
        for (const auto& [state, ratio] : worst) {
            RecordProperty(std::string("scene") + std::to_string(scene) + " " + Name(state), std::to_string(ratio));
        }
        Shot("card-look-scene" + std::to_string(scene) + ".png");
        Ui().BackToLobby();
        Frame(2);
    }
}

// The card's art is a rim with a light panel for the numbers: drawn without its squares, the panel lies under every
// edge of every square (a bottom row that hung over the rim read as cut off), on one card and on four, on the phone's
// canvas and the tall one, on every scene.
TEST_F(ClassicCardLookTest, EverySquareSitsOnTheCardsLightPanel) {
    for (const float height : {1280.0f, 1600.0f}) {
        // One game per canvas: each round goes back to the lobby, and the next opens from there as a player's does.
        Stop();
        Start(height);
        renderer = std::make_unique<Engine::SoftwareRenderer>(720, static_cast<int>(runtime->Canvas().Size().y),
                                                              ZEMBRIN_DEFAULT_ASSET_DIR);
        for (const int32_t cards : {1, 4}) {
            for (const int32_t scene : {1, 2, 3}) {
                SCOPED_TRACE("canvas " + std::to_string(static_cast<int>(height)) + ", " + std::to_string(cards) +
                             " cards, scene " + std::to_string(scene));
                Game().CurrentSceneId = scene;
                Open(cards);
                Decline();
                WaitForPlay();
                // The pair of cards in view; with four, the first pair.
                for (size_t c = 0; c < std::min<size_t>(2, Game().gameCards.size()); ++c) {
                    ClassicGameCard& card = static_cast<ClassicGameCard&>(*Game().gameCards.at(c));
                    ASSERT_EQ(card.allCardNums.size(), 25u);
                    for (const auto& square : card.allCardNums) {
                        square->Root()->SetActive(false);
                    }
                    renderer->Render(runtime->Canvas());
                    int under = 0;
                    for (const auto& square : card.allCardNums) {
                        const PixelBox box = ToPixels(*square->Root());
                        const int midX = (box.x0 + box.x1) / 2;
                        const int midY = (box.y0 + box.y1) / 2;
                        // One pixel inside each edge of the square's box, at the edge's middle.
                        const std::pair<int, int> points[] = {
                            {midX, box.y0 + 1}, {midX, box.y1 - 2}, {box.x0 + 1, midY}, {box.x1 - 2, midY}};
                        for (const auto& [x, y] : points) {
                            const Engine::SoftwareRenderer::Rgba p = renderer->PixelAt(x, y);
                            const bool light = p.r > 220 && p.g > 220 && p.b > 200;
                            EXPECT_TRUE(light)
                                << "number " << square->CardNum << " at (" << x << ", " << y << ") lies on rgb("
                                << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << "), not on the card's panel";
                            under += light ? 1 : 0;
                        }
                    }
                    EXPECT_EQ(under, 100);
                    for (const auto& square : card.allCardNums) {
                        square->Root()->SetActive(true);
                    }
                }
                Ui().BackToLobby();
                Frame(2);
            }
        }
    }
}

} // namespace
} // namespace Zembrin
