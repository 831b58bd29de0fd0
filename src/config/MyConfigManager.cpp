// The built-in tables of the game's economy and the weighted prize draws.
//
// Sections:
//   (top, unmarked)   the tables of puzzles, skills, scenes and products, and loading the 90-ball tables
//   Puzzles
//   Wealth            the coin and cash coefficients and multiples
//   Power-ups
//   Slot machine
//   Puzzle boxes
//   Fruit and lotto
//   Prize wheel
//   Puzzle pieces
#include "config/MyConfigManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/InputFile.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Zembrin {
namespace {

// The four puzzles every player collects from the start; the other six join once one of these is under way.
constexpr const char* STARTER_PUZZLES[] = {"tv", "laptop", "lvBag", "phone"};
// Pieces of a starter puzzle above which the other puzzles can be won.
constexpr int32_t STARTED_PIECES = 5;

// One collectable puzzle: the key used by the player's record and the draws, the pieces that
// complete it, and the title shown for it.
struct PuzzleRow {
    const char* name;
    int32_t pieces;
    const char* title;
};
// The same ten names are written again in PuzzleList and in ROWS of PuzzleRewardWeights, and some
// in STARTER_PUZZLES, so a renamed or added puzzle has to be changed in each list by hand.
constexpr PuzzleRow PUZZLES[] = {
    {"tv", 10, "Luxury TV Collection"},       {"laptop", 10, "Laptop Collection"},
    {"lvBag", 10, "Fashion Bag Collection"},  {"phone", 10, "Smart Phone Collection"},
    {"ipad", 10, "Tablet Collection"},        {"iRobot", 10, "Sweeper Collection"},
    {"ns", 20, "Watch Collection"},           {"huicer", 20, "Camera Collection"},
    {"perfume", 20, "Headphones Collection"}, {"lipstick", 20, "Lipstick Collection"},
};

// Fetched anew on each call, so the coefficients and weights below follow the balances and piece
// counts of that moment.
PlayerData& Player() {
    return Singleton<MySaveManager>::Instance().PlayerData();
}

Engine::Vec3 Uniform(float scale) {
    return {scale, scale, scale};
}

// Sells under one product id in all three stores, so Pid gets the same value under each store's
// key.
ProductInfo Product(const char* name, const char* id, float price, int32_t count, int32_t additionalPercent) {
    ProductInfo product;
    product.Name = name;
    for (const char* store : {"AppleAppStore", "GooglePlay", "AmazonApps"}) {
        product.Pid[store] = id;
    }
    product.Price = price;
    product.Type = 0;
    product.Count = count;
    product.AdditionalPercent = additionalPercent;
    return product;
}

} // namespace

// NormalSkillList and NormalSkillWeight are parallel: the weight at a position belongs to the
// skill at that position, so an entry is added, moved or removed in both.
MyConfigManager::MyConfigManager()
    : NormalSkillList{{1, "skill_icon_free", Uniform(0.74f)},     {2, "skill_icon_coin", Uniform(0.7f)},
                      {3, "skill_icon_midcoin", Uniform(0.7f)},   {4, "skill_icon_2coin", Uniform(0.7f)},
                      {5, "skill_icon_3coin", Uniform(0.7f)},     {6, "skill_icon_ticket", Uniform(0.5f)},
                      {7, "skill_icon_midticket", Uniform(0.7f)}, {8, "skill_icon_2ticket", Uniform(0.7f)},
                      {9, "skill_icon_3ticket", Uniform(0.7f)}},
      NormalSkillWeight{150, 60, 40, 20, 10, 60, 40, 20, 10}, ClassicScenesList{{1, "1"}, {2, "2"}, {3, "3"}},
      UKScenesList{{1, "1"}, {2, "2"}, {3, "3"}}, PuzzleList{"huicer", "ipad", "iRobot",  "laptop", "lipstick",
                                                             "lvBag",  "ns",   "perfume", "phone",  "tv"},
      SlotsRewardPool{{ENUM_REWARD::Coin, "Common/icon_coin", Uniform(0.5f)},
                      {ENUM_REWARD::Cash, "Common/icon_cash", Uniform(0.67f)},
                      {ENUM_REWARD::ClassicCardTicket, "Common/icon_cardTickets", Uniform(0.5f)},
                      {ENUM_REWARD::PhonePuzzle, "Common/icon_phone", Uniform(0.5f)},
                      {ENUM_REWARD::DoubleCoin, "ClassicGame/skill_icon_2coin", Uniform(0.8f)},
                      {ENUM_REWARD::TripleCoin, "ClassicGame/skill_icon_3coin", Uniform(0.8f)},
                      {ENUM_REWARD::Add5Coin, "ClassicGame/skill_icon_5coin", Uniform(0.8f)},
                      {ENUM_REWARD::DoubleCash, "ClassicGame/skill_icon_2ticket", Uniform(0.8f)},
                      {ENUM_REWARD::TripleCash, "ClassicGame/skill_icon_3ticket", Uniform(0.8f)},
                      {ENUM_REWARD::Add5Cash, "ClassicGame/skill_icon_5ticket", Uniform(0.8f)},
                      {ENUM_REWARD::Fruit, "Common/icon_fruit", Uniform(1.0f)}},
      DailyTaskPlayCount{1, 3, 5, 15}, DailyTaskContent{"Complete a game.", "Complete 3 games.", "Complete 5 games.",
                                                        "Complete 15 games."},
      ProductInfos{Product("Starter Bundle", "com.zembrin.token.starterbundle", 0.99f, 200, 0),
                   Product("Max Token", "com.zembrin.token.maxpack", 99.99f, 10000, 50),
                   Product("Xlarge Token", "com.zembrin.token.xlargepack", 49.99f, 5000, 30),
                   Product("Large Token", "com.zembrin.token.largepack", 19.99f, 2000, 20),
                   Product("Medium Token", "com.zembrin.token.mediumpack", 9.99f, 1000, 10),
                   Product("Small Token", "com.zembrin.token.smallpack", 4.99f, 500, 5),
                   Product("Mini Token", "com.zembrin.token.minipack", 1.99f, 200, 0)} {
    // PuzzleTarget is the lookup by which IsConfiguredPuzzle and GetPuzzleTarget know a puzzle. It
    // is filled from PUZZLES, so targets are edited only there.
    for (const PuzzleRow& row : PUZZLES) {
        PuzzleTarget.emplace(row.name, row.pieces);
    }

    // The advert rewards are drawn once a run, so they stay put until the next start. Without a runtime (tools
    // that only read the tables) a fixed generator stands in.
    struct Step {
        // The wait is fixed for the step; the reward is drawn from min to max, both included, so
        // {60, 30, 39} gives 30 to 39.
        int32_t cooldown;
        int32_t min;
        int32_t max;
    };
    constexpr Step ADS_STEPS[] = {{60, 30, 39}, {180, 25, 29}, {600, 20, 24}, {1200, 15, 24}, {1200, 10, 19}};
    // DrawSource keeps a reference to the generator it is given, so this one is declared outside
    // the conditional expression below and lives until the last draw of the constructor.
    Engine::RandomGenerator fallback;
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    const DrawSource random = runtime ? DrawSource(runtime->GameRandom()) : DrawSource(fallback);
    for (const Step& step : ADS_STEPS) {
        // One draw for each step, in table order. With a runtime they advance the game's own
        // generator, so adding a step shifts every later outcome of a seeded run.
        AdsRewardInfos.push_back({step.cooldown, random.Inclusive(step.min, step.max)});
    }

    // Comes after the members are initialised because the loader compares the table's rooms with
    // UKScenesList.
    LoadUKConfig();
}

// Empties the table first and moves a new one in only after it has been read, parsed and checked
// against the ball count and the lobby's rooms. On any failure the table stays empty and the
// reason is logged.
void MyConfigManager::LoadUKConfig() {
    UKConfig = {};
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    const std::filesystem::path assetDir = runtime && !runtime->AssetDir().empty()
                                               ? runtime->AssetDir()
                                               : std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR);
    const std::filesystem::path file = assetDir / (std::string(UKConfig::RESOURCE_PATH) + ".json");
    // Read whole only when it is a regular file within the reader's cap (never waiting on a FIFO in its place).
    const Engine::InputFile::Result read = Engine::InputFile::Read(file, Zembrin::UKConfig::MAX_TEXT_BYTES);
    // Carries the reason to the single log line at the end: the reader's message first, then
    // whatever the parser or one of the checks below puts in its place.
    std::string why = read.why;
    if (read) {
        // Within this class the bare name UKConfig is the data member, so the type has to be
        // written Zembrin::UKConfig as a template argument.
        if (std::optional<Zembrin::UKConfig> table = UKConfig::Read(read.text, why)) {
            if (!Zembrin::UKConfig::CanDeal(UKBallsCount)) {
                why = "a round of " + std::to_string(UKBallsCount) + " balls cannot deal its cards; it needs " +
                      std::to_string(Zembrin::UKConfig::MIN_CALLED_BALLS) + " to " +
                      std::to_string(Zembrin::UKConfig::MAX_CALLED_BALLS);
            } else if (table->configs.size() < UKScenesList.size()) {
                // Only too few rooms are refused. The lobby lists three, so a table of two is
                // rejected while one of four is accepted.
                why = "it has " + std::to_string(table->configs.size()) + " rooms for the lobby's " +
                      std::to_string(UKScenesList.size());
            } else {
                UKConfig = std::move(*table);
                return;
            }
        }
    }
    Engine::Log::Error("MyConfigManager: the room table " + file.string() + " cannot be used (" + why +
                       "); the 90-ball rooms cannot open");
}

// ---- Puzzles ----

int32_t MyConfigManager::GetPuzzleTarget(std::string_view name) const {
    // The 0 returned for an unknown name is no usable divisor, so callers that divide by the
    // target check IsConfiguredPuzzle first, as GetPuzzleCoeff does.
    const auto found = PuzzleTarget.find(name);
    if (found == PuzzleTarget.end()) {
        Engine::Log::Error("MyConfigManager: \"" + std::string(name) + "\" is not a puzzle; it has no target");
        return 0;
    }
    return found->second;
}

std::string MyConfigManager::GetPuzzleTotalName(std::string_view name) const {
    for (const PuzzleRow& row : PUZZLES) {
        if (name == row.name) {
            return row.title;
        }
    }
    return UNKNOWN_PUZZLE_TITLE;
}

// Tells whether a name from the player's record is in PuzzleTarget, without the error that
// GetPuzzleTarget logs for an unknown one. The sums and draws below use it to pass over such
// counters.
bool MyConfigManager::IsConfiguredPuzzle(std::string_view name) const {
    if (PuzzleTarget.find(name) != PuzzleTarget.end()) {
        return true;
    }
    // The insertion succeeds only the first time a name is seen, so each unknown name is warned
    // about once, however often the weights are rebuilt.
    if (reportedPuzzles_.insert(std::string(name)).second) {
        Engine::Log::Warning("MyConfigManager: the player's record counts pieces of \"" + std::string(name) +
                             "\", which is not a puzzle of the game; that counter is skipped");
    }
    return false;
}

// The starting coefficient of a puzzle by its number of pieces; larger puzzles start higher. Upper
// bounds are included: a target of 10 falls in the band up to 12 and gives 0.8, a target of 20
// gives 0.85.
float MyConfigManager::GetCommonCoeff(float target) {
    if (target <= 3.0f) {
        return 0.2f;
    }
    if (target <= 5.0f) {
        return 0.5f;
    }
    if (target <= 9.0f) {
        return 0.7f;
    }
    if (target <= 12.0f) {
        return 0.8f;
    }
    if (target <= 29.0f) {
        return 0.85f;
    }
    if (target <= 99.0f) {
        return 0.9f;
    }
    return 0.95f;
}

// Falls with the square of the share collected, so the first pieces cost little chance and the
// last ones a lot. With a target of 10, 5 pieces give 0.8 - 0.25 = 0.55, and 9 pieces give 0.8 -
// 0.81, cut to 0. The draws thus stop favouring a puzzle before it is complete.
float MyConfigManager::GetPuzzleCoeff(std::string_view name) const {
    // Has to precede the division below, since an unknown name would have a target of 0.
    if (!IsConfiguredPuzzle(name)) {
        return 0.0f;
    }
    const int32_t target = GetPuzzleTarget(name);
    const int32_t pieces = Singleton<MySaveManager>::Instance().GetPuzzleData(name);
    const float base = GetCommonCoeff(static_cast<float>(target));
    const float share = static_cast<float>(pieces) / static_cast<float>(target);
    return std::max(base - share * share, 0.0f);
}

// Adds up the puzzles in the player's record and is not capped at 1. A record listing all ten with
// no pieces gives 6 x 0.8 + 4 x 0.85 = 8.2, which the weights built on it must allow for.
float MyConfigManager::GetPuzzleCoeff() const {
    float sum = 0.0f;
    for (const PuzzleData& puzzle : Player().PuzzleCount) {
        if (IsConfiguredPuzzle(puzzle.Name)) {
            sum += GetPuzzleCoeff(puzzle.Name);
        }
    }
    return sum;
}

// ---- Wealth ----

float MyConfigManager::GetCoinCoeff(int32_t coin) {
    // 50000 coins are a share of 0.5 and give 0.95 - 0.25 = 0.7. From about 97500 coins on the
    // result is 0, and coin prizes weighted by it drop out of the draws.
    const float share = static_cast<float>(coin) / 100000.0f;
    return std::max(0.95f - share * share, 0.0f);
}

float MyConfigManager::GetCashCoeff(float cash) {
    // The same curve as for coins on a scale of 150: 75 gives 0.7, and from about 146.2 on the
    // coefficient is 0.
    const float share = cash / 150.0f;
    const float coeff = 0.95f - share * share;
    // A cash figure that is not a number must not turn into a weight.
    return coeff > 0.0f ? coeff : 0.0f;
}

float MyConfigManager::GetCoinCoeff() {
    return GetCoinCoeff(Player().Coin);
}

float MyConfigManager::GetCashCoeff() {
    return GetCashCoeff(Player().Cash);
}

// Steps down as the balance grows. A bound belongs to the next band: 9999 coins give 20, 10000
// give 15.
int32_t MyConfigManager::GetCoinMultiple(int32_t coin) {
    if (coin < 10000) {
        return 20;
    }
    if (coin < 20000) {
        return 15;
    }
    if (coin < 40000) {
        return 10;
    }
    if (coin < 50000) {
        return 5;
    }
    if (coin < 60000) {
        return 3;
    }
    if (coin < 80000) {
        return 2;
    }
    return 1;
}

float MyConfigManager::GetCashMultiple(float cash) {
    // Bounds are exclusive here too: a balance of exactly 15 already gives 0.1.
    if (cash < 15.0f) {
        return 0.2f;
    }
    if (cash < 30.0f) {
        return 0.1f;
    }
    if (cash < 40.0f) {
        return 0.05f;
    }
    if (cash < 60.0f) {
        return 0.02f;
    }
    if (cash < 80.0f) {
        return 0.01f;
    }
    if (cash < 90.0f) {
        return 0.001f;
    }
    if (cash < 95.0f) {
        return 0.0001f;
    }
    if (cash < 100.0f) {
        return 0.000001f;
    }
    return 0.00001f;
}

// Turns a coefficient into the integer weight the draws need. With no coins the coefficient is
// 0.95, so factors of 120 and 1000 give about 114000.
int32_t MyConfigManager::CoeffWeight(float coeff, float first, float second) {
    // Multiplied in two float steps, coefficient first. Joining the two factors beforehand can
    // round differently and move the truncated weight by one.
    const float product = coeff * first;
    const float weight = product * second;
    // Written as a negation so that NaN, for which every comparison is false, ends here together
    // with zero and negative products.
    if (!(weight > 0.0f)) {
        return 0;
    }
    // Converting a float beyond the int32 range is undefined behaviour in C++, so the value is
    // capped before the cast.
    if (weight >= 2147483648.0f) { // 2^31: no int32 holds it
        return INT32_MAX;
    }
    // The fraction is cut off, so a product below 1 becomes weight 0 and its prize gets no share.
    return static_cast<int32_t>(weight);
}

// ---- Power-ups ----

SkillInfo MyConfigManager::GetRandomSkill(DrawSource random) const {
    // The weights add up to 410, so the first skill, with 150, comes up in about 37 draws of 100.
    return GetRandomItmeByWeight(NormalSkillWeight, NormalSkillList, random);
}

// ---- Slot machine ----

MyConfigManager::Weighted<ENUM_REWARD> MyConfigManager::SlotsRewardWeights(int32_t phonePuzzle, int32_t fruit) const {
    // Weights count only relative to their sum. A player with no coins, cash or phone pieces,
    // calling with both counts at 0, has about 114000 for coins, 76000 for cash, 8000 for the
    // phone piece and 286000 for the rest: 484000 in all, so coins come up about 24 times in 100.
    Weighted<ENUM_REWARD> table;
    table.Add(CoeffWeight(GetCoinCoeff(), 120.0f, 1000.0f), ENUM_REWARD::Coin);
    table.Add(CoeffWeight(GetCashCoeff(), 80.0f, 1000.0f), ENUM_REWARD::Cash);
    table.Add(60000, ENUM_REWARD::ClassicCardTicket);
    table.Add(60000, ENUM_REWARD::DoubleCoin);
    table.Add(40000, ENUM_REWARD::TripleCoin);
    table.Add(10000, ENUM_REWARD::Add5Coin);
    table.Add(50000, ENUM_REWARD::DoubleCash);
    table.Add(30000, ENUM_REWARD::TripleCash);
    table.Add(6000, ENUM_REWARD::Add5Cash);
    table.Add(20000, ENUM_REWARD::None);
    // The phone piece and the fruit each lose their weight once the caller's count reaches 2. The
    // phone piece also fades by its own coefficient, down to 0 at 9 of its 10 pieces.
    table.Add(phonePuzzle <= 1 ? CoeffWeight(GetPuzzleCoeff("phone"), 10.0f, 1000.0f) : 0, ENUM_REWARD::PhonePuzzle);
    table.Add(fruit < 2 ? 10000 : 0, ENUM_REWARD::Fruit);
    return table;
}

// Draws the kind first and then, for coins, cash and card tickets, the amount or multiplier from
// the same source. A scripted source has to supply its numbers in that order.
ENUM_REWARD MyConfigManager::GetSlotsReward(int32_t phonePuzzle, int32_t fruit, float& count, int32_t& multi,
                                            DrawSource random) const {
    count = 0.0f;
    multi = 1;
    const Weighted<ENUM_REWARD> table = SlotsRewardWeights(phonePuzzle, fruit);
    const ENUM_REWARD kind = GetRandomItmeByWeight(table.weight, table.items, random);
    switch (kind) {
    case ENUM_REWARD::PhonePuzzle:
    case ENUM_REWARD::DoubleCoin:
    case ENUM_REWARD::TripleCoin:
    case ENUM_REWARD::Add5Coin:
    case ENUM_REWARD::DoubleCash:
    case ENUM_REWARD::TripleCash:
    case ENUM_REWARD::Add5Cash:
    case ENUM_REWARD::Fruit:
        count = 1.0f;
        break;
    case ENUM_REWARD::ClassicCardTicket:
        count = 1.0f;
        // Tickets vary through the multiplier alone: the count stays 1 and 1 to 5 is drawn evenly.
        multi = random.Inclusive(1, 5);
        break;
    case ENUM_REWARD::Cash:
        count = GetSlotsCash(multi, random);
        break;
    case ENUM_REWARD::Coin:
        count = static_cast<float>(GetSlotsCoin(multi, random));
        break;
    // No prize arrives here and keeps the count of 0 and the multiplier of 1 set at the top.
    default:
        break;
    }
    return kind;
}

int32_t MyConfigManager::GetSlotsCoin(int32_t& multi, DrawSource random) {
    return GetSlotsCoin(Player().Coin, multi, random);
}

float MyConfigManager::GetSlotsCash(int32_t& multi, DrawSource random) {
    return GetSlotsCash(Player().Cash, multi, random);
}

// Takes the first band whose bound lies above the balance. With 45000 coins that is the 50000
// band: an amount from 20 to 75 and a multiplier from 1 to 4. From 100000 coins on it returns 0
// with multiplier 1 and draws nothing.
int32_t MyConfigManager::GetSlotsCoin(int32_t coin, int32_t& multi, DrawSource random) {
    struct Band {
        int32_t below;
        int32_t min;
        int32_t max;
        int32_t multiMax; // 1: no multiplier draw
    };
    // Has to stay in ascending order of bound, because the first match wins; a larger bound placed
    // earlier would hide the bands after it.
    constexpr Band BANDS[] = {{10000, 50, 200, 5}, {20000, 40, 150, 5}, {40000, 30, 100, 4},
                              {50000, 20, 75, 4},  {60000, 15, 60, 3},  {70000, 10, 40, 3},
                              {80000, 5, 30, 2},   {90000, 3, 20, 2},   {100000, 1, 10, 1}};
    multi = 1;
    for (const Band& band : BANDS) {
        if (coin < band.below) {
            const int32_t amount = random.Inclusive(band.min, band.max);
            // The multiplier is drawn after the amount, and not at all in the last band, so the
            // number of draws used depends on the balance: one at 95000 coins, two at 45000.
            if (band.multiMax > 1) {
                multi = random.Inclusive(1, band.multiMax);
            }
            return amount;
        }
    }
    return 0;
}

float MyConfigManager::GetSlotsCash(float cash, int32_t& multi, DrawSource random) {
    struct Band {
        float below;
        int32_t min;
        int32_t max;
        int32_t multiMax; // 1: no multiplier draw
    };
    // Amounts are in thousandths, so that cash can be drawn as integers: below a balance of 15 the
    // range 500 to 2000 means 0.5 to 2.0.
    constexpr Band BANDS[] = {{15.0f, 500, 2000, 5}, {30.0f, 300, 1500, 5}, {40.0f, 200, 1000, 4}, {60.0f, 100, 500, 3},
                              {80.0f, 50, 100, 3},   {90.0f, 10, 50, 2},    {95.0f, 5, 20, 1},     {100.0f, 1, 10, 1}};
    multi = 1;
    for (const Band& band : BANDS) {
        if (cash < band.below) {
            const int32_t thousandths = random.Inclusive(band.min, band.max);
            if (band.multiMax > 1) {
                multi = random.Inclusive(1, band.multiMax);
            }
            return static_cast<float>(thousandths) / 1000.0f;
        }
    }
    // Reached with a balance of 100 or more, and with NaN, which is below no bound; the multiplier
    // is then 1 and nothing has been drawn.
    return 0.0f;
}

// ---- Puzzle boxes ----

MyConfigManager::Weighted<MyConfigManager::RewardSlot> MyConfigManager::CloverRewardWeights() const {
    // Read once for all rows, so the five coin rows keep their proportions to one another whatever
    // the balance, and likewise the cash rows. With no coins the 10-coin row weighs about 285000
    // and the 100-coin row about 19000.
    const float coin = GetCoinCoeff();
    const float cash = GetCashCoeff();
    Weighted<RewardSlot> table;
    table.Add(CoeffWeight(coin, 300.0f, 1000.0f), {ENUM_REWARD::Coin, 10.0f});
    table.Add(CoeffWeight(coin, 150.0f, 1000.0f), {ENUM_REWARD::Coin, 20.0f});
    table.Add(CoeffWeight(coin, 100.0f, 1000.0f), {ENUM_REWARD::Coin, 50.0f});
    table.Add(CoeffWeight(coin, 50.0f, 1000.0f), {ENUM_REWARD::Coin, 80.0f});
    table.Add(CoeffWeight(coin, 20.0f, 1000.0f), {ENUM_REWARD::Coin, 100.0f});
    table.Add(CoeffWeight(cash, 250.0f, 1000.0f), {ENUM_REWARD::Cash, 0.01f});
    table.Add(CoeffWeight(cash, 120.0f, 1000.0f), {ENUM_REWARD::Cash, 0.05f});
    table.Add(CoeffWeight(cash, 80.0f, 1000.0f), {ENUM_REWARD::Cash, 0.1f});
    table.Add(CoeffWeight(cash, 40.0f, 1000.0f), {ENUM_REWARD::Cash, 0.2f});
    table.Add(CoeffWeight(cash, 15.0f, 1000.0f), {ENUM_REWARD::Cash, 0.5f});
    table.Add(100000, {ENUM_REWARD::ClassicCardTicket, 1.0f});
    table.Add(50000, {ENUM_REWARD::ClassicCardTicket, 2.0f});
    table.Add(0, {ENUM_REWARD::None, 1.0f});
    // Uses the sum over the player's puzzles, so this row can outweigh the others: ten puzzles
    // without a piece give 8.2 and a weight of about 820000. The row does not say which puzzle;
    // that is a separate draw, as in GetPuzzleReward.
    table.Add(CoeffWeight(GetPuzzleCoeff(), 100.0f, 1000.0f), {ENUM_REWARD::CommonPuzzle, 1.0f});
    table.Add(150000, {ENUM_REWARD::Fruit, 1.0f});
    return table;
}

// Unlike the slot machine and the wheel, a box draws no multiplier; multi is always set to 1.
ENUM_REWARD MyConfigManager::GetCloverReward(float& count, int32_t& multi, DrawSource random) const {
    count = 1.0f;
    multi = 1;
    const Weighted<RewardSlot> table = CloverRewardWeights();
    const RewardSlot slot = GetRandomItmeByWeight(table.weight, table.items, random);
    if (slot.Type == ENUM_REWARD::None) {
        return ENUM_REWARD::None; // count stays 1
    }
    count = slot.Count;
    return slot.Type;
}

// ---- Fruit and lotto ----

MyConfigManager::Weighted<int32_t> MyConfigManager::FruitRewardWeights() {
    // The position is the fruit kind, so reordering the numbers changes which fruit is rare. They
    // add up to 10697: kind 1 with 1000 comes up about 9 times in 100, kind 18 has a weight of 2,
    // and kind 29 has none.
    constexpr int32_t WEIGHTS[] = {300, 1000, 800, 30, 300, 800, 50,  1000, 500, 800, 200, 600, 100, 1000, 100,
                                   5,   500,  200, 2,  500, 600, 300, 200,  10,  100, 50,  600, 30,  20,   0};
    static_assert(std::size(WEIGHTS) == 30, "one weight per fruit kind");
    Weighted<int32_t> table;
    for (int32_t kind = 0; kind < static_cast<int32_t>(std::size(WEIGHTS)); ++kind) {
        table.Add(WEIGHTS[kind], kind);
    }
    return table;
}

int32_t MyConfigManager::GetFruitReward(DrawSource random) {
    const Weighted<int32_t> table = FruitRewardWeights();
    return GetRandomItmeByWeight(table.weight, table.items, random);
}

MyConfigManager::Weighted<int32_t> MyConfigManager::LottoResultWeights() {
    const float coin = GetCoinCoeff();
    Weighted<int32_t> table;
    // Result 0 dominates, and more so for richer players, since results 1 to 6 shrink with the
    // coin balance while 7 to 9 stay fixed. Its share is about 78 in 100 with no coins and about
    // 94 in 100 once the coin coefficient is 0.
    table.Add(8000000, 0);
    table.Add(CoeffWeight(coin, 1000.0f, 1000.0f), 1);
    table.Add(CoeffWeight(coin, 500.0f, 1000.0f), 2);
    table.Add(CoeffWeight(coin, 200.0f, 1000.0f), 3);
    table.Add(CoeffWeight(coin, 50.0f, 1000.0f), 4);
    table.Add(CoeffWeight(coin, 30.0f, 1000.0f), 5);
    table.Add(CoeffWeight(coin, 10.0f, 1000.0f), 6);
    table.Add(500000, 7);
    table.Add(20000, 8);
    table.Add(1000, 9);
    return table;
}

int32_t MyConfigManager::GetLottoResult(DrawSource random) {
    const Weighted<int32_t> table = LottoResultWeights();
    return GetRandomItmeByWeight(table.weight, table.items, random);
}

// ---- Prize wheel ----

MyConfigManager::Weighted<MyConfigManager::RewardSlot> MyConfigManager::SpinRewardWeights() const {
    // The order of the rows matters beyond this method: SpinSegmentWeights pairs each one by
    // position with SPIN_SLOT_SEGMENTS, so a moved row needs its segment moved with it.
    const float coin = GetCoinCoeff();
    const float cash = GetCashCoeff();
    Weighted<RewardSlot> table;
    table.Add(CoeffWeight(coin, 1000.0f, 1000.0f), {ENUM_REWARD::Coin, 10.0f});
    table.Add(CoeffWeight(coin, 700.0f, 1000.0f), {ENUM_REWARD::Coin, 20.0f});
    table.Add(CoeffWeight(coin, 400.0f, 1000.0f), {ENUM_REWARD::Coin, 50.0f});
    table.Add(CoeffWeight(coin, 200.0f, 1000.0f), {ENUM_REWARD::Coin, 80.0f});
    table.Add(CoeffWeight(coin, 100.0f, 1000.0f), {ENUM_REWARD::Coin, 100.0f});
    table.Add(CoeffWeight(cash, 500.0f, 1000.0f), {ENUM_REWARD::Cash, 0.01f});
    table.Add(CoeffWeight(cash, 300.0f, 1000.0f), {ENUM_REWARD::Cash, 0.05f});
    table.Add(CoeffWeight(cash, 150.0f, 1000.0f), {ENUM_REWARD::Cash, 0.1f});
    table.Add(CoeffWeight(cash, 80.0f, 1000.0f), {ENUM_REWARD::Cash, 0.2f});
    table.Add(CoeffWeight(cash, 30.0f, 1000.0f), {ENUM_REWARD::Cash, 0.5f});
    table.Add(CoeffWeight(GetPuzzleCoeff(), 200.0f, 1000.0f), {ENUM_REWARD::CommonPuzzle, 1.0f});
    table.Add(2000000, {ENUM_REWARD::None, 1.0f});
    table.Add(1000000, {ENUM_REWARD::Fruit, 1.0f});
    return table;
}

// Draws a prize without its place on the wheel; GetSpinSegment makes the same draw but returns the
// segment. Each call is a draw of its own, so calling both for one spin can give two different
// prizes.
ENUM_REWARD MyConfigManager::GetSpinReward(float& count, int32_t& multi, DrawSource random) const {
    multi = 1;
    const Weighted<RewardSlot> table = SpinRewardWeights();
    // Nothing picked gives the default slot: no prize, count 0.
    const RewardSlot slot = GetRandomItmeByWeight(table.weight, table.items, random);
    // The no-prize row carries a count of 1, so callers have to go by the returned type and not by
    // the count.
    count = slot.Count;
    if (slot.Type == ENUM_REWARD::Coin) {
        // Only the multiplier counts; the amount drawn with it is dropped (its draws still happen).
        (void)GetSlotsCoin(multi, random);
    } else if (slot.Type == ENUM_REWARD::Cash) {
        (void)GetSlotsCash(multi, random);
    }
    return slot.Type;
}

// The wheel segment of each slot of the spin draw, in the draw's order.
constexpr std::array<int32_t, MyConfigManager::SPIN_SEGMENT_COUNT> SPIN_SLOT_SEGMENTS = {5, 9, 11, 3, 7,  4, 8,
                                                                                         0, 2, 12, 1, 10, 6};

MyConfigManager::Weighted<int32_t> MyConfigManager::SpinSegmentWeights() const {
    const Weighted<RewardSlot> slots = SpinRewardWeights();
    Weighted<int32_t> table;
    // Carries each row's weight over to its segment, including weights of 0. The first row, 10
    // coins, becomes segment 5, and the no-prize row, twelfth in order, becomes segment 10.
    for (size_t i = 0; i < slots.weight.size() && i < SPIN_SLOT_SEGMENTS.size(); ++i) {
        table.Add(slots.weight[i], SPIN_SLOT_SEGMENTS[i]);
    }
    return table;
}

int32_t MyConfigManager::GetSpinSegment(int32_t& multi, DrawSource random) const {
    multi = 1;
    const Weighted<int32_t> table = SpinSegmentWeights();
    // Summed in 64 bits because CoeffWeight can return up to INT32_MAX and several such weights
    // would overflow an int32.
    int64_t sum = 0;
    for (const int32_t w : table.weight) {
        sum += w;
    }
    // With nothing to draw, the answer has to be the no-prize segment; segment 0 is the slot of
    // the 0.1 cash prize.
    if (sum <= 0) {
        return SPIN_NONE_SEGMENT;
    }
    const int32_t segment = GetRandomItmeByWeight(table.weight, table.items, random);
    // The multiplier depends on the type stored for the segment, so SpinWheelSegments has to agree
    // with the pairing of rows and segments above. Otherwise a coin slot could take its multiplier
    // from the cash bands.
    const ENUM_REWARD type = SpinWheelSegments[static_cast<size_t>(segment)].Type;
    if (type == ENUM_REWARD::Coin) {
        (void)GetSlotsCoin(multi, random);
    } else if (type == ENUM_REWARD::Cash) {
        (void)GetSlotsCash(multi, random);
    }
    return segment;
}

// ---- Puzzle pieces ----

MyConfigManager::Weighted<std::string> MyConfigManager::PuzzleRewardWeights() const {
    const MySaveManager& save = Singleton<MySaveManager>::Instance();
    bool started = false;
    for (const char* name : STARTER_PUZZLES) {
        // One starter puzzle is enough, and the bound is exclusive: the other six open at its
        // sixth piece.
        started = started || save.GetPuzzleData(name) > STARTED_PIECES;
    }
    // Holds until a puzzle is found short of nine tenths, so a record listing no known puzzle
    // leaves it true.
    bool nearlyComplete = true;
    for (const PuzzleData& puzzle : Player().PuzzleCount) {
        // Passed over before its target is asked for, which would log an error on every draw.
        if (!IsConfiguredPuzzle(puzzle.Name)) {
            continue;
        }
        // With a target of 10, 9 pieces are enough and 8 are not; with 20 it takes 18.
        if (0.9f * static_cast<float>(GetPuzzleTarget(puzzle.Name)) > static_cast<float>(puzzle.Count)) {
            nearlyComplete = false;
            break;
        }
    }
    struct Row {
        const char* name;
        float factor;
        bool needsStart;
    };
    // The factor sets how common a puzzle is for the same coefficient. Without any pieces lvBag
    // weighs about 800000 and tv about 400000; lipstick, once open, weighs about 85000.
    constexpr Row ROWS[] = {{"tv", 500.0f, false},     {"laptop", 500.0f, false}, {"lvBag", 1000.0f, false},
                            {"phone", 700.0f, false},  {"ipad", 300.0f, true},    {"iRobot", 200.0f, true},
                            {"ns", 200.0f, true},      {"huicer", 100.0f, true},  {"perfume", 100.0f, true},
                            {"lipstick", 100.0f, true}};
    Weighted<std::string> table;
    for (const Row& row : ROWS) {
        const bool open = !row.needsStart || started;
        // A puzzle that is not open yet keeps its row with weight 0, so the table has the same
        // rows in the same order for every player.
        table.Add(open ? CoeffWeight(GetPuzzleCoeff(row.name), row.factor, 1000.0f) : 0, row.name);
    }
    // The two cards enter when the puzzles have nearly run out of weight. At 18 of 20 pieces ns
    // has a coefficient of 0.85 - 0.81 = 0.04 and weighs about 8000, against 150000 for the cards
    // together.
    table.Add(nearlyComplete ? 100000 : 0, "card1");
    table.Add(nearlyComplete ? 50000 : 0, "card2");
    return table;
}

// The result can be card1 or card2 as well as a puzzle name. The cards are not in PuzzleTarget, so
// a caller has to tell them apart before asking for a target or a title.
std::string MyConfigManager::GetPuzzleReward(DrawSource random) const {
    const Weighted<std::string> table = PuzzleRewardWeights();
    return GetRandomItmeByWeight(table.weight, table.items, random);
}

} // namespace Zembrin
