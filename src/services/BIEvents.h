// The names of every analytics event the game sends, of the parameters several of them share, and of the
// sources of a wallet change, so that no caller spells one by hand.
#pragma once

namespace Zembrin::BIEvents {

// --- Events ---
inline constexpr const char* AD_TEST = "ad_test"; // "type": "A" or "B"
inline constexpr const char* LOGIN_DOWNLOAD_CONFIG = "login_download_config";
inline constexpr const char* OPEN_TO_SPLASH_PAGE = "open_to_splash_page"; // "state": the network reachability
inline constexpr const char* INTERSTITIAL_AD_POPUP = "interstitial_ad_popup";
// Ours, not in the catalogue the game inherited: a rewarded advert that failed to show ("state": "fail").
inline constexpr const char* REWARDED_AD_SHOW = "rewarded_ad_show";
inline constexpr const char* BUY_ITEMS = "buy_items"; // "goodId", "state", "pos"
inline constexpr const char* CLICK_TICKETS_STORE_BUY_BUTTON = "click_tickets_store_buy_button";
inline constexpr const char* CLICK_STORE_ADS_REWARDS = "click_store_ads_rewards";
inline constexpr const char* CLICK_LOBBY_STORE_BUTTON = "click_lobby_store_button";
inline constexpr const char* CLICK_LOBBY_TICKETS_BUTTON = "click_lobby_tickets_button";
inline constexpr const char* CLICK_LOBBY_MENU_BUTTON = "click_lobby_menu_button";
inline constexpr const char* CLICK_LOBBY_CLASSICBINGO_BUTTON = "click_lobby_classicbingo_button";
inline constexpr const char* CLICK_LOBBY_UKBINGO_BUTTON = "click_lobby_ukbingo_button";
inline constexpr const char* CLICK_LOBBY_SCENE_BUTTON = "click_lobby_scene_button"; // "scene_id", "type"
inline constexpr const char* CLICK_TO_SELECT_CARDS = "click_to_select_cards";       // "num" or "bet", "state"
inline constexpr const char* CLICK_LOBBY_BONUS_BUTTON = "click_lobby_bonus_button";
inline constexpr const char* BONUS_REWARDS_ADD_SUCCESS =
    "bonus_rewards_add_success";                                      // "award", "cnt" or "coin", "cash"
inline constexpr const char* ADD_VIDEO_REWARDS = "add_video_rewards"; // "award": "ticketsx{0}"
inline constexpr const char* CLICK_ADS_BALLON = "click_ads_ballon";
inline constexpr const char* CLICK_LOBBY_SALE_BUTTON = "click_lobby_sale_button";
inline constexpr const char* GAME_START_STATUS = "game_start_status"; // "state": "success"
inline constexpr const char* CLICK_INGAME_CHANGE_CARDS_TURN_RIGHT = "click_ingame_change_cards_turn_right";
inline constexpr const char* CLICK_ADDBALLS_ADS = "click_addballs_ads";
inline constexpr const char* CLICK_GAMESTART_PROPS_ADS = "click_gamestart_props_ads";
inline constexpr const char* CLICK_EXTRAPICK_ADS = "click_extrapick_ads";
inline constexpr const char* CLICK_ROUNDOVER_ADS_MOREREWARDS = "click_roundover_ads_morerewards";
inline constexpr const char* GAME_CARD_WINNING_MESSAGES = "game_card_winning_messages"; // "id", "tickets"
inline constexpr const char* CLICK_GAMESUMMARY_BUTTON = "click_gamesummary_button";
inline constexpr const char* CLICK_FRUITS_ADS = "click_fruits_ads";
inline constexpr const char* CLICK_COLLECTION_ADS = "click_collection_ads";
inline constexpr const char* CLICK_SPINBONUS_ADS = "click_spinbonus_ads";
inline constexpr const char* GET_DAILYTASK_REWARDS = "get_dailytask_rewards";                 // "coin"
inline constexpr const char* CLICK_MOREGAME_GAME_INTERFACE = "click_moregame_game_interface"; // "id"
inline constexpr const char* CLICK_MENU_FEEDBACK_BUTTON = "click_menu_feedback_button";
inline constexpr const char* CLICK_MENU_RATE_US_BUTTON = "click_menu_rate_us_button";
inline constexpr const char* CLICK_MENU_SOUNDS_SWITCH = "click_menu_sounds_switch";
inline constexpr const char* CLICK_MENU_MUSIC_SWITCH = "click_menu_music_switch";
inline constexpr const char* CLICK_TO_CLOSE_MENU_PAGE = "click_to_close_menu_page";
inline constexpr const char* USER_TICKETS_USE = "user_tickets_use"; // the wallet change, see below

// --- The common parameters every event carries ---
inline constexpr const char* PARAM_AD_TEST = "ad_test";
inline constexpr const char* PARAM_EVENT_TIME = "event_time";
inline constexpr const char* PARAM_USER_ID = "user_id";
inline constexpr const char* PARAM_DEVICE_ID = "device_id";
inline constexpr const char* PARAM_OS = "os";
inline constexpr const char* PARAM_VERSION = "version";

// --- Parameters several events share ---
inline constexpr const char* PARAM_TYPE = "type";
inline constexpr const char* PARAM_STATE = "state";
inline constexpr const char* PARAM_SOURCE = "source";
inline constexpr const char* PARAM_COIN_CHANGE = "coinChange";
inline constexpr const char* PARAM_NOW_COIN = "nowCoin";
inline constexpr const char* PARAM_CASH_CHANGE = "cashChange";
inline constexpr const char* PARAM_NOW_CASH = "nowCash";
inline constexpr const char* PARAM_COIN = "coin"; // "get_dailytask_rewards": the coins taken

// --- "user_tickets_use": the currencies and where a change came from ---
inline constexpr const char* CURRENCY_COIN = "coin";
inline constexpr const char* CURRENCY_CASH = "cash";
inline constexpr const char* SOURCE_MORE_GAME = "moreGame";
inline constexpr const char* SOURCE_ADD_BALL = "addBall";
inline constexpr const char* SOURCE_GET_REWARD = "getReward";
inline constexpr const char* SOURCE_DAILY_GIFT = "dailyGift";
inline constexpr const char* SOURCE_LOTTO_PANEL = "lottoPanel";
inline constexpr const char* SOURCE_PUZZLE_PANEL = "puzzlePanel";
inline constexpr const char* SOURCE_SLOTS_PANEL = "slotsPanel";
inline constexpr const char* SOURCE_SPIN = "spin";
inline constexpr const char* SOURCE_TASK = "task";

} // namespace Zembrin::BIEvents
