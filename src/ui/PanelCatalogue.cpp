// The rows of the screen catalogue.
#include "ui/PanelCatalogue.h"

#include <algorithm>
#include <array>

namespace Zembrin {
namespace {

using L = UI_CANVAS_TYPE;

// Rows of one class must keep their main row first, because Find returns the first match and
// KeptOnBackToLobby and IsSideGame read their flags from that row alone. ClassicGamePanel shows
// it: Find gives the GamePanel_1Card row, never the two-card row, the card or the ball, so those
// two flags would have no effect if set only on a later row. Designated initialisers must follow
// the field order of PanelEntry, and a field left out takes the default declared there:
// LoadingPanel names four fields and so ends up not preloaded, not kept, not a side game, not a
// part, and built.
constexpr std::array CATALOGUE = std::to_array<PanelEntry>({
    // --- lobby (assets/Panels, Panels/Lobby, Panels/MoreGame, the shop) ---
    {.className = "PrivacyPanel",
     .templatePath = "Panels/PrivacyPanel",
     .layer = L::Popup,
     .opensFrom = "at the first start, until the terms are accepted",
     .closeBy = "tap btn_close"},
    {.className = "LoadingPanel",
     .templatePath = "Panels/LoginPanel",
     .layer = L::Popup,
     .opensFrom = "at every start once the terms are accepted"},
    {.className = "LobbyPanel",
     .templatePath = "Panels/Lobby/LobbyPanel",
     .layer = L::Background,
     .opensFrom = "by the loading screen",
     .keptOnBackToLobby = true,
     .preloaded = true},
    {.className = "TopPanel",
     .templatePath = "Panels/Lobby/TopPanel",
     .layer = L::Top,
     .opensFrom = "by the loading screen, with the lobby",
     .keptOnBackToLobby = true,
     .preloaded = true},
    {.className = "ShopPanel",
     .templatePath = "Panels/Peripherals/ShopPanel",
     .layer = L::Top,
     .opensFrom = "the top bar's shop button",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "MoreGamePanel",
     .templatePath = "Panels/MoreGame/MoreGamePanel",
     .layer = L::Popup,
     .opensFrom = "the lobby's more-games button",
     .closeBy = "tap btn_close",
     .preloaded = true},

    // --- the shared dialogs (Panels/Dialog) ---
    {.className = "PayoutsPanel",
     .templatePath = "Panels/Dialog/PayoutsPanel",
     .layer = L::Top,
     .opensFrom = "at the end of a round of either variant",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "PromotionPanel",
     .templatePath = "Panels/Dialog/PromotionPanel",
     .layer = L::Top,
     .opensFrom = "the lobby's starter-offer button",
     .closeBy = "key back",
     .preloaded = true},
    {.className = "RewardPanel",
     .templatePath = "Panels/Dialog/RewardPanel",
     .layer = L::Top,
     .opensFrom = "a prize of the lobby or a side game",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "RewardPanel1",
     .templatePath = "Panels/Dialog/RewardPanel1",
     .layer = L::Top,
     .opensFrom = "a video offer of the lobby",
     .closeBy = "tap btn_no",
     .preloaded = true},
    {.className = "RewardPanel2",
     .templatePath = "Panels/Dialog/RewardPanel2",
     .layer = L::Top,
     .opensFrom = "a prize received",
     .preloaded = true},
    {.className = "TipsPanel",
     .templatePath = "Panels/Dialog/TipsPanel",
     .layer = L::Balloon,
     .opensFrom = "any message",
     .closeBy = "tap btn_no",
     .preloaded = true},

    // --- the classic variant (Panels/ClassicGame and its dialogs) ---
    {.className = "ClassicGamePanel",
     .templatePath = "Panels/ClassicGame/GamePanel_1Card",
     .layer = L::Normal,
     .opensFrom = "the lobby's Play button with one card",
     .closeBy = "tap Top/AutoDaubPanel/node_main/btn_close;wait 3;key back;tap Top/GamePause/node_main/btn_yes",
     .preloaded = true},
    {.className = "ClassicGamePanel",
     .templatePath = "Panels/ClassicGame/GamePanel_2Card",
     .layer = L::Normal,
     .opensFrom = "the lobby's Play button with two or four cards",
     .closeBy = "tap Top/AutoDaubPanel/node_main/btn_close;wait 3;key back;tap Top/GamePause/node_main/btn_yes",
     .preloaded = true},
    {.className = "ClassicGamePanel",
     .templatePath = "Items/ClassicGame/Card1",
     .layer = L::Normal,
     .opensFrom = "a card of the classic round",
     .preloaded = true,
     .part = true},
    {.className = "ClassicGamePanel",
     .templatePath = "Items/GameBall",
     .layer = L::Normal,
     .opensFrom = "a called ball of the classic round",
     .preloaded = true,
     .part = true},
    {.className = "AddBallPanel",
     .templatePath = "Panels/ClassicGame/AddBall",
     .layer = L::Top,
     .opensFrom = "when a classic round's last ball has run out",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "AutoDaubPanel",
     .templatePath = "Panels/Dialog/AutoDaubPanel",
     .layer = L::Top,
     .opensFrom = "before a classic round starts",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "GamePausePanel",
     .templatePath = "Panels/Dialog/GamePause",
     .layer = L::Top,
     .opensFrom = "the back key or the quit button in a classic round",
     .closeBy = "tap btn_no",
     .preloaded = true},
    {.className = "GetCardByAdsPanel",
     .templatePath = "Panels/Dialog/GetCardByAdsPanel",
     .layer = L::Top,
     .opensFrom = "the Play button with too few card tickets",
     .closeBy = "tap btn_close",
     .preloaded = true},

    // --- the 90-ball variant (Panels/UKGame) ---
    {.className = "UKMainPanel",
     .templatePath = "Panels/UKGame/Common/UKMain",
     .layer = L::Normal,
     .opensFrom = "a 90-ball room of the lobby",
     .preloaded = true,
     .built = false},
    {.className = "UKMainPanel",
     .templatePath = "Panels/UKGame/UK1/UKBuyCard",
     .layer = L::Normal,
     .opensFrom = "the purchase view of room 1",
     .preloaded = true,
     .part = true,
     .built = false},
    {.className = "UKMainPanel",
     .templatePath = "Panels/UKGame/UK2/UKBuyCard",
     .layer = L::Normal,
     .opensFrom = "the purchase view of room 2",
     .preloaded = true,
     .part = true,
     .built = false},
    {.className = "UKMainPanel",
     .templatePath = "Panels/UKGame/UK3/UKBuyCard",
     .layer = L::Normal,
     .opensFrom = "the purchase view of room 3",
     .preloaded = true,
     .part = true,
     .built = false},
    {.className = "UKJackpot",
     .templatePath = "Panels/UKGame/Common/JackpotBonus",
     .layer = L::Popup,
     .opensFrom = "a 90-ball card completed within 30 balls",
     .built = false},

    // --- the side attractions (Panels/Peripherals) ---
    {.className = "PeripheralsEntrancePanel",
     .templatePath = "Panels/Peripherals/PeripheralsEntrancePanel",
     .layer = L::Popup,
     .opensFrom = "by the lobby, once, and kept",
     .keptOnBackToLobby = true,
     .built = false},
    {.className = "SlotsPanel",
     .templatePath = "Panels/Peripherals/SlotsPanel",
     .layer = L::Top,
     .opensFrom = "a bingo of the classic round",
     .preloaded = true},
    {.className = "PuzzlePanel",
     .templatePath = "Panels/Peripherals/PuzzlePanel",
     .layer = L::Popup,
     .opensFrom = "the clover counter or the puzzle entrance",
     .closeBy = "key back",
     .preloaded = true,
     .sideGame = true},
    {.className = "BubblePanel",
     .templatePath = "Panels/Peripherals/BubblePanel",
     .layer = L::Popup,
     .opensFrom = "the bubbles entrance",
     .preloaded = true,
     .sideGame = true,
     .built = false},
    {.className = "FruitPanel",
     .templatePath = "Panels/Peripherals/FruitPanel",
     .layer = L::Popup,
     .opensFrom = "the fruit entrance",
     .preloaded = true,
     .sideGame = true,
     .built = false},
    {.className = "LottoPanel",
     .templatePath = "Panels/Peripherals/LottoPanel",
     .layer = L::Popup,
     .opensFrom = "the lotto entrance",
     .closeBy = "key back",
     .preloaded = true,
     .sideGame = true},
    {.className = "SpinPanel",
     .templatePath = "Panels/Peripherals/SpinPanel",
     .layer = L::Top,
     .opensFrom = "the prize-wheel entrance",
     .preloaded = true,
     .sideGame = true,
     .built = false},
    {.className = "TaskPanel",
     .templatePath = "Panels/Peripherals/TaskPanel",
     .layer = L::Top,
     .opensFrom = "the daily-tasks entrance",
     .preloaded = true,
     .sideGame = true,
     .built = false},

    // --- settings (Panels/Setting) ---
    {.className = "SettingPanel",
     .templatePath = "Panels/Setting/SettingPanel",
     .layer = L::Top,
     .opensFrom = "the top bar's settings button",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "SettingPanel",
     .templatePath = "Panels/Setting/SettingPanelInGame",
     .layer = L::Top,
     .opensFrom = "the settings button while buying 90-ball cards",
     .preloaded = true},
    {.className = "HelpPanel",
     .templatePath = "Panels/Setting/HelpPanel",
     .layer = L::Top,
     .opensFrom = "the settings' help button",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "LanguageSelectPanel",
     .templatePath = "Panels/Setting/LanguageSelectPanel",
     .layer = L::Top,
     .opensFrom = "the settings' language button",
     .closeBy = "tap btn_close",
     .preloaded = true},
    {.className = "RateUsPanel",
     .templatePath = "Panels/Setting/RateUsPanel",
     .layer = L::Top,
     .opensFrom = "the settings' rating button",
     .closeBy = "tap btn_close",
     .preloaded = true},
});

} // namespace

namespace PanelCatalogue {

// Hands out a view of the table without copying it. The table is a constant with static storage,
// so the span, its entries and their text stay valid for the whole run and callers may keep them.
// Parts and rows with built set to false are included, so a caller that wants only screens it can
// open has to filter on those flags itself.
std::span<const PanelEntry> All() {
    return CATALOGUE;
}

// Scans from the top and compares the whole name, case included: UKMain finds nothing, while
// UKMainPanel finds the row of Panels/UKGame/Common/UKMain, which stands before the purchase views
// of that class. The pointer leads into the static table, so callers may keep it and must not free
// it. To reach the other templates of a class, walk All instead.
const PanelEntry* Find(std::string_view className) {
    const auto it = std::find_if(CATALOGUE.begin(), CATALOGUE.end(),
                                 [className](const PanelEntry& entry) { return entry.className == className; });
    // The end iterator refers to no row and must not be dereferenced, so a miss is turned into
    // null before any address is taken. KeptOnBackToLobby and IsSideGame rely on that null.
    return it == CATALOGUE.end() ? nullptr : &*it;
}

// Answers from the first row of the class. A name without a row gives false, so a new panel counts
// as one to close until its row sets the flag.
bool KeptOnBackToLobby(std::string_view className) {
    const PanelEntry* entry = Find(className);
    // The null test has to come first: the short circuit keeps a class without a row from being
    // read through a null pointer.
    return entry && entry->keptOnBackToLobby;
}

// The flag decides, not the template's folder: ShopPanel and SlotsPanel also have templates under
// Panels/Peripherals, yet both give false, while PuzzlePanel gives true. A new side game therefore
// needs the flag in the first row of its class. An unknown name gives false.
bool IsSideGame(std::string_view className) {
    const PanelEntry* entry = Find(className);
    return entry && entry->sideGame;
}

// Works by row rather than by class, so a class with several templates contributes each preloaded
// one: SettingPanel gives both SettingPanel and SettingPanelInGame. The vector is built anew on
// each call, but the views in it point at the table's text and stay valid after the vector is
// gone.
std::vector<std::string_view> PreloadedTemplates() {
    std::vector<std::string_view> paths;
    for (const PanelEntry& entry : CATALOGUE) {
        // Only this flag counts. BubblePanel goes in although its built flag is false, and so do
        // preloaded parts, while PrivacyPanel and UKJackpot stay out. Nothing removes duplicates,
        // so two preloaded rows naming the same template would list it twice.
        if (entry.preloaded) {
            paths.push_back(entry.templatePath);
        }
    }
    // The screens' templates first, then the parts, each in path order.
    std::sort(paths.begin(), paths.end(), [](std::string_view a, std::string_view b) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test that does not scan the rest of the path.
        const bool panelA = a.rfind("Panels/", 0) == 0;
        const bool panelB = b.rfind("Panels/", 0) == 0;
        return panelA != panelB ? panelA : a < b;
    });
    return paths;
}

} // namespace PanelCatalogue
} // namespace Zembrin
