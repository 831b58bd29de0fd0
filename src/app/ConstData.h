// The game's string constants: the keys of the preference store, the names of the events on the bus, and the
// keys of the localized texts (each key's value is its own name; the localization fills in the text).
//
// Sections:
//   Keys of the preference store
//   Names of the events on the bus
//   Keys of the localized texts
//   Added keys
#pragma once

#include <array>
#include <string_view>

namespace Zembrin::ConstData {

// --- Keys of the preference store ---
inline constexpr const char* PLAYERPREFS_LOCAL_DATA = "PLAYERPREFS_LOCAL_DATA"; // the player's save text
// From here on the constant's name and the text stored on the device differ. The string is what
// the preference store looks up, so the constant can be renamed freely, but a changed string no
// longer finds what an earlier run saved under the old one, and that setting then reads as unset.
inline constexpr const char* PLAYERPREFS_SELECTED_LANGUAGE = "ZembrinPlayerPrefsSelectedLanguage";
// Sound and music have a key each, so storing one switch leaves the other as it was.
inline constexpr const char* PLAYERPREFS_SOUND = "ZembrinPlayerPrefsSound";
inline constexpr const char* PLAYERPREFS_MUSIC = "ZembrinPlayerPrefsMusic";
// The two variants remember their last choice under separate keys, so a visit to a 90-ball room
// does not overwrite what was picked for the classic game. The second index differs in kind: a
// card index here, a bet index for UK.
inline constexpr const char* PLAYERPREFS_LAST_CLASSIC_SCENE_INDEX = "ZembrinLastClassicSceneIndex";
inline constexpr const char* PLAYERPREFS_LAST_CLASSIC_CARD_INDEX = "ZembrinLastClassicCardIndex";
inline constexpr const char* PLAYERPREFS_LAST_UK_SCENE_INDEX = "ZembrinLastUKSceneIndex";
inline constexpr const char* PLAYERPREFS_LAST_UK_BET_INDEX = "ZembrinLastUKBetIndex";
inline constexpr const char* PLAYERPREFS_SWITCH_MODE_TIPS = "ZembrinSwitchModeTips";
inline constexpr const char* PLAYERPREFS_SLOTS_COUNT = "ZembrinSlotsCount";
// Named for the classic game alone: the keys above and below hold no matching time scale for the
// 90-ball rounds.
inline constexpr const char* PLAYERPREFS_CLASSIC_GAME_TIME_SCALE = "ZembrinClassicGameTimeScale";

// Keys the game reads by their literal text.
inline constexpr const char* PREFS_KEY_AGREED = "zembrin_agreed";       // 1 once privacy and terms are accepted
// This is the start of a key, not a whole one. With the date behind it each calendar day has a key
// of its own, so a new day starts unset without yesterday's entry having to be cleared first.
inline constexpr const char* PREFS_KEY_DAILY_GIFT = "dailyGift";        // prefix of dailyGift_<year>_<month>_<day>
// Position and count describe the same ring of log files, so they have to be reset or moved
// together; clearing one alone leaves the pair contradicting each other.
inline constexpr const char* PREFS_KEY_LOG_FILE_INDEX = "LogFileIndex"; // log-file ring position
inline constexpr const char* PREFS_KEY_LOG_COUNT = "LogCount";          // log-file ring count
// Separate from PLAYERPREFS_SELECTED_LANGUAGE above: they are two entries in the store, and
// writing one does not change the other. Code that changes or clears the language has to consider
// both.
inline constexpr const char* PREFS_KEY_SETTING_LANGUAGE = "Setting.Language"; // the localization's own choice

// --- Names of the events on the bus ---
inline constexpr const char* EVENTS_ON_APPLICATION_PAUSE = "EventsOnApplicationPause";
// The sender and the listener of an event meet through this text. A misspelled literal still
// compiles and just names another event, while a misspelled constant stops the build, so use the
// constant on both sides.
inline constexpr const char* EVENTS_ON_BACKKEY_DOWN = "EventsOnBackkeyDown";
inline constexpr const char* EVENTS_ON_LOADING_STEP = "EventsOnLoadingStep";
inline constexpr const char* EVENTS_ON_UPDATE_PLAYER_WEALTH = "EventsOnUpdatePlayerWealth";
inline constexpr const char* EVENTS_ON_SCENE_CHANGE = "EventsOnSceneChange";
inline constexpr const char* EVENTS_ON_GAMEBALL_COUNTDOWN = "EventsOnGameBallCountdown";
inline constexpr const char* EVENTS_ON_START_REWARD_FLY = "EventsOnStartRewardFly";
// This value is in capitals with underscores, unlike the EventsOn... strings around it. Code that
// writes the event out as a literal has to copy this form: "EventsOnUKBingo" would be a different
// event.
inline constexpr const char* EVENTS_ON_UK_BINGO = "EVENTS_ON_UK_BINGO";
// The constant says PERIPHERAL and the string says Peripherals. The string is the event's real
// name, so take it from here and do not derive it from the constant.
inline constexpr const char* EVENTS_ON_PERIPHERAL_OPEN = "EventsOnPeripheralsOpen";
inline constexpr const char* EVENTS_ON_UPDATE_ENTRANCE_STATUS = "EventsOnUpdateEntranceStatus";
inline constexpr const char* EVENTS_ON_PAY_SUCCESS = "EventsOnPaySuccess";
// Events the game names by their literal text.
inline constexpr const char* EVENTS_CLOSE_PANEL = "ClosePanel";           // [string: the closed panel's class]
// Because the game also writes these names out as literals, changing a string here is not enough:
// the places that spell it out have to change with it, or the two sides stop meeting.
inline constexpr const char* EVENTS_MORE_GAME_UPDATE = "MoreGame_Update"; // the more-games list changed
inline constexpr const char* EVENTS_UK_RESUME_BALL = "UKResumeBall";      // the 90-ball jackpot dialog closed
// The player chose another language (no values): what writes numbers in the language's way writes them again.
inline constexpr const char* EVENTS_ON_LANGUAGE_CHANGED = "EventsOnLanguageChanged";

// --- Keys of the localized texts ---
inline constexpr const char* FIRST_PAGE_BUTTON_PLAY = "FIRST_PAGE_BUTTON_PLAY";
// For a text key, four things must agree: the constant's name, its string, its entry in one of the
// two key lists and the entry in each language's table. A key left out of the lists still
// compiles, since the lists take their length from their contents, but a check that walks them
// then passes over it.
inline constexpr const char* FIRST_PAGE_BUTTON_CONTACT = "FIRST_PAGE_BUTTON_CONTACT";
// These name the steps of loading. The messages for a step that takes too long or a damaged file
// came later and stand with the added keys, as LOADING_TIMEOUT_TXT and LOADING_DAMAGED_TXT.
inline constexpr const char* LOADING_CONFIG_CHECK = "LOADING_CONFIG_CHECK";
inline constexpr const char* LOADING_VERIFY_CHECK = "LOADING_VERIFY_CHECK";
inline constexpr const char* LOADING_GAME_DATA = "LOADING_GAME_DATA";
inline constexpr const char* LOADING_JOINING_SCENE = "LOADING_JOINING_SCENE";
inline constexpr const char* RES_DOWNLOAD_NO_WIFI = "RES_DOWNLOAD_NO_WIFI";
inline constexpr const char* RES_DOWNLOAD_START = "RES_DOWNLOAD_START";
// There is no underscore after DOWNLOAD in this key, so a search for the prefix "RES_DOWNLOAD_"
// finds the rest of the group but misses this one.
inline constexpr const char* RES_DOWNLOADING = "RES_DOWNLOADING";
inline constexpr const char* RES_DOWNLOAD_SUCCESS = "RES_DOWNLOAD_SUCCESS";
// A failed download has two keys, one forcible and one optional, so the two cases can be worded
// differently. Pick by the kind of download that failed; the compiler cannot tell them apart.
inline constexpr const char* RES_DOWNLOAD_FORCIBLE_FAIL = "RES_DOWNLOAD_FORCIBLE_FAIL";
inline constexpr const char* RES_DOWNLOAD_OPTIONAL_FAIL = "RES_DOWNLOAD_OPTIONAL_FAIL";
inline constexpr const char* RES_DOWNLOAD_RETRY = "RES_DOWNLOAD_RETRY";
inline constexpr const char* RES_DOWNLOAD_SKIP = "RES_DOWNLOAD_SKIP";
inline constexpr const char* LOBBY_MODE_TIPS = "LOBBY_MODE_TIPS";
inline constexpr const char* LOBBY_SCENE_COLLECTION_COMPLETED = "LOBBY_SCENE_COLLECTION_COMPLETED";
inline constexpr const char* LOBBY_TITLE_BONUS_COLLECT = "LOBBY_TITLE_BONUS_COLLECT";
inline constexpr const char* LOBBY_TITLE_COMING = "LOBBY_TITLE_COMING";
inline constexpr const char* LOBBY_BUTTON_STORE = "LOBBY_BUTTON_STORE";
inline constexpr const char* LOBBY_TXT_PREPARING = "LOBBY_TXT_PREPARING";
// A complete key in its own right, and also the beginning of the next two. Look keys up by their
// whole text: a match by prefix would confuse the three.
inline constexpr const char* LOBBY_ADS_DETAIL = "LOBBY_ADS_DETAIL";
inline constexpr const char* LOBBY_ADS_DETAIL_TXT_1 = "LOBBY_ADS_DETAIL_TXT_1";
inline constexpr const char* LOBBY_ADS_DETAIL_TXT_2 = "LOBBY_ADS_DETAIL_TXT_2";
// The balloon's offer has a full set of its own. Rewording LOBBY_ADS_DETAIL_TXT_1 therefore leaves
// LOBBY_BALLOON_ADS_DETAIL_TXT_1 as it was, and a change meant for both has to be made twice in
// each language.
inline constexpr const char* LOBBY_BALLOON_ADS_TITLE = "LOBBY_BALLOON_ADS_TITLE";
inline constexpr const char* LOBBY_BALLOON_ADS_DETAIL_TXT_1 = "LOBBY_BALLOON_ADS_DETAIL_TXT_1";
inline constexpr const char* LOBBY_BALLOON_ADS_DETAIL_TXT_2 = "LOBBY_BALLOON_ADS_DETAIL_TXT_2";
inline constexpr const char* LOBBY_BALLOON_ADS_BTN_1 = "LOBBY_BALLOON_ADS_BTN_1";
inline constexpr const char* LOBBY_BALLOON_ADS_BTN_2 = "LOBBY_BALLOON_ADS_BTN_2";
inline constexpr const char* HOURLY_BONUS_TITLE = "HOURLY_BONUS_TITLE";
inline constexpr const char* HOURLY_BONUS_TXT_1 = "HOURLY_BONUS_TXT_1";
inline constexpr const char* HOURLY_BONUS_TXT_2 = "HOURLY_BONUS_TXT_2";
inline constexpr const char* HOURLY_BONUS_BUTTON = "HOURLY_BONUS_BUTTON";
inline constexpr const char* VIDEO_BONUS_TITLE = "VIDEO_BONUS_TITLE";
// This group has a plain TXT and a TXT_1 but no TXT_2, while VIDEO_REWARDS below has TXT_1 and
// TXT_2 and no plain one. The numbering cannot be assumed, so name the constant instead of
// building the key from a prefix and a number.
inline constexpr const char* VIDEO_BONUS_TXT = "VIDEO_BONUS_TXT";
inline constexpr const char* VIDEO_BONUS_TXT_1 = "VIDEO_BONUS_TXT_1";
inline constexpr const char* VIDEO_BONUS_BUTTON = "VIDEO_BONUS_BUTTON";
inline constexpr const char* VIDEO_REWARDS_TITLE = "VIDEO_REWARDS_TITLE";
inline constexpr const char* VIDEO_REWARDS_TXT_1 = "VIDEO_REWARDS_TXT_1";
inline constexpr const char* VIDEO_REWARDS_TXT_2 = "VIDEO_REWARDS_TXT_2";
inline constexpr const char* VIDEO_REWARDS_BUTTON = "VIDEO_REWARDS_BUTTON";
inline constexpr const char* VIDEO_NOT_PREPARED = "VIDEO_NOT_PREPARED";
// FORMATE is part of the key here and in the other keys that end this way, down to
// COUNTDOWN_SECONDS_FORMATE. The tables are looked up by the exact string, so an entry spelled
// FORMAT would not be found. Changing the spelling means changing the constant and the tables of
// all languages together.
inline constexpr const char* STORE_COST_FORMATE = "STORE_COST_FORMATE";
inline constexpr const char* STORE_TICKETS_ADDITION_TXT_1 = "STORE_TICKETS_ADDITION_TXT_1";
inline constexpr const char* STORE_TICKETS_ADDITION_TXT_2 = "STORE_TICKETS_ADDITION_TXT_2";
inline constexpr const char* STORE_TICKETS_ADDITION_TXT_3 = "STORE_TICKETS_ADDITION_TXT_3";
inline constexpr const char* STORE_TICKETS_ADDITION_TXT_4 = "STORE_TICKETS_ADDITION_TXT_4";
inline constexpr const char* STORE_CREDIT_ADDITION_FORMATE = "STORE_CREDIT_ADDITION_FORMATE";
inline constexpr const char* STORE_BUTTON_BACK = "STORE_BUTTON_BACK";
inline constexpr const char* STORE_ITEM_NOT_READY = "STORE_ITEM_NOT_READY";
inline constexpr const char* STORE_GET_FREE_CASH_BTN = "STORE_GET_FREE_CASH_BTN";
inline constexpr const char* SETTINGS_TITLE = "SETTINGS_TITLE";
// ON and OFF name no particular setting, unlike the sounds, music and notification labels below,
// so a new wording shows wherever a switch uses the pair.
inline constexpr const char* SETTINGS_ON = "SETTINGS_ON";
inline constexpr const char* SETTINGS_OFF = "SETTINGS_OFF";
inline constexpr const char* SETTINGS_SOUNDS_TXT = "SETTINGS_SOUNDS_TXT";
inline constexpr const char* SETTINGS_MUSIC_TXT = "SETTINGS_MUSIC_TXT";
inline constexpr const char* SETTINGS_NOTIFICATION_TXT = "SETTINGS_NOTIFICATION_TXT";
inline constexpr const char* SETTINGS_BUTTON_LANGUAGE_TXT = "SETTINGS_BUTTON_LANGUAGE_TXT";
inline constexpr const char* SETTINGS_LANGUAGE_TITLE = "SETTINGS_LANGUAGE_TITLE";
inline constexpr const char* SETTINGS_BUTTON_RATE_TXT = "SETTINGS_BUTTON_RATE_TXT";
inline constexpr const char* SETTINGS_BUTTON_FEEDBACK_TXT = "SETTINGS_BUTTON_FEEDBACK_TXT";
inline constexpr const char* SETTINGS_BUTTON_HELP_TXT = "SETTINGS_BUTTON_HELP_TXT";
inline constexpr const char* SETTINGS_BUTTON_CLEAR_TXT = "SETTINGS_BUTTON_CLEAR_TXT";
// The link that goes with this one, SETTINGS_BUTTON_TERMS_TXT, is among the added keys. A check of
// ALL_TEXT_KEYS alone therefore covers the privacy button but not the terms button.
inline constexpr const char* SETTINGS_BUTTON_PRIVACY_TXT = "SETTINGS_BUTTON_PRIVACY_TXT";
inline constexpr const char* SETTINGS_USER_ID_FORMATE = "SETTINGS_USER_ID_FORMATE";
inline constexpr const char* SETTINGS_VERSION_FORMATE = "SETTINGS_VERSION_FORMATE";
inline constexpr const char* SETTINGS_BACK_TO_LOBBY = "SETTINGS_BACK_TO_LOBBY";
inline constexpr const char* SETTINGS_QUIT_GAME = "SETTINGS_QUIT_GAME";
inline constexpr const char* HELP_PAGE_TITLE = "HELP_PAGE_TITLE";
inline constexpr const char* HELP_PAGE_TIPS_1_TITLE = "HELP_PAGE_TIPS_1_TITLE";
inline constexpr const char* HELP_PAGE_TIPS_1_TXT = "HELP_PAGE_TIPS_1_TXT";
inline constexpr const char* HELP_PAGE_TIPS_2_TITLE = "HELP_PAGE_TIPS_2_TITLE";
inline constexpr const char* HELP_PAGE_TIPS_2_TXT = "HELP_PAGE_TIPS_2_TXT";
inline constexpr const char* HELP_PAGE_TIPS_3_TITLE = "HELP_PAGE_TIPS_3_TITLE";
inline constexpr const char* HELP_PAGE_TIPS_3_TXT = "HELP_PAGE_TIPS_3_TXT";
inline constexpr const char* HELP_PAGE_TIPS_4_TITLE = "HELP_PAGE_TIPS_4_TITLE";
inline constexpr const char* HELP_PAGE_TIPS_4_TXT = "HELP_PAGE_TIPS_4_TXT";
// Tip 5 has a text but no title. A loop that builds "HELP_PAGE_TIPS_" + n + "_TITLE" for 1 to 5
// would ask for HELP_PAGE_TIPS_5_TITLE, which is not declared; it has to stop at 4 for titles and
// at 5 for texts.
inline constexpr const char* HELP_PAGE_TIPS_5_TXT = "HELP_PAGE_TIPS_5_TXT";
// The suffix is a two-letter country code, so a caller holding a code can form the key by
// appending it, as "FR" gives NATIONALITY_FR. This works just for the codes listed: "PL" would
// give NATIONALITY_PL, which has no constant here and no place in ALL_TEXT_KEYS, so a code from
// outside needs a check first.
inline constexpr const char* NATIONALITY_DZ = "NATIONALITY_DZ";
inline constexpr const char* NATIONALITY_AR = "NATIONALITY_AR";
inline constexpr const char* NATIONALITY_AU = "NATIONALITY_AU";
inline constexpr const char* NATIONALITY_BR = "NATIONALITY_BR";
inline constexpr const char* NATIONALITY_CA = "NATIONALITY_CA";
inline constexpr const char* NATIONALITY_CL = "NATIONALITY_CL";
inline constexpr const char* NATIONALITY_CN = "NATIONALITY_CN";
inline constexpr const char* NATIONALITY_CO = "NATIONALITY_CO";
inline constexpr const char* NATIONALITY_DK = "NATIONALITY_DK";
inline constexpr const char* NATIONALITY_EG = "NATIONALITY_EG";
inline constexpr const char* NATIONALITY_FI = "NATIONALITY_FI";
inline constexpr const char* NATIONALITY_FR = "NATIONALITY_FR";
inline constexpr const char* NATIONALITY_DE = "NATIONALITY_DE";
inline constexpr const char* NATIONALITY_GR = "NATIONALITY_GR";
inline constexpr const char* NATIONALITY_IN = "NATIONALITY_IN";
inline constexpr const char* NATIONALITY_ID = "NATIONALITY_ID";
inline constexpr const char* NATIONALITY_IR = "NATIONALITY_IR";
inline constexpr const char* NATIONALITY_IE = "NATIONALITY_IE";
inline constexpr const char* NATIONALITY_IL = "NATIONALITY_IL";
inline constexpr const char* NATIONALITY_IT = "NATIONALITY_IT";
inline constexpr const char* NATIONALITY_JP = "NATIONALITY_JP";
inline constexpr const char* NATIONALITY_KZ = "NATIONALITY_KZ";
inline constexpr const char* NATIONALITY_KP = "NATIONALITY_KP";
inline constexpr const char* NATIONALITY_LY = "NATIONALITY_LY";
inline constexpr const char* NATIONALITY_MU = "NATIONALITY_MU";
inline constexpr const char* NATIONALITY_MX = "NATIONALITY_MX";
inline constexpr const char* NATIONALITY_MN = "NATIONALITY_MN";
inline constexpr const char* NATIONALITY_MA = "NATIONALITY_MA";
inline constexpr const char* NATIONALITY_NA = "NATIONALITY_NA";
inline constexpr const char* NATIONALITY_NZ = "NATIONALITY_NZ";
inline constexpr const char* NATIONALITY_NO = "NATIONALITY_NO";
inline constexpr const char* NATIONALITY_PT = "NATIONALITY_PT";
inline constexpr const char* NATIONALITY_RU = "NATIONALITY_RU";
inline constexpr const char* NATIONALITY_ZA = "NATIONALITY_ZA";
inline constexpr const char* NATIONALITY_ES = "NATIONALITY_ES";
inline constexpr const char* NATIONALITY_SE = "NATIONALITY_SE";
inline constexpr const char* NATIONALITY_CH = "NATIONALITY_CH";
inline constexpr const char* NATIONALITY_TH = "NATIONALITY_TH";
inline constexpr const char* NATIONALITY_NL = "NATIONALITY_NL";
inline constexpr const char* NATIONALITY_TR = "NATIONALITY_TR";
inline constexpr const char* NATIONALITY_UA = "NATIONALITY_UA";
// The key uses UK, while the two-letter code in ISO 3166 is GB. A code taken from a device's
// locale has to be mapped first, as NATIONALITY_GB is not declared.
inline constexpr const char* NATIONALITY_UK = "NATIONALITY_UK";
inline constexpr const char* NATIONALITY_US = "NATIONALITY_US";
inline constexpr const char* NATIONALITY_VE = "NATIONALITY_VE";
inline constexpr const char* NATIONALITY_VN = "NATIONALITY_VN";
// Up to VN the entries run by English country name, from DZ to VN; from here on they were added
// without that order. The list is not sorted by code either, so search it from end to end and do
// not rely on a position.
inline constexpr const char* NATIONALITY_UN = "NATIONALITY_UN";
inline constexpr const char* NATIONALITY_IS = "NATIONALITY_IS";
inline constexpr const char* NATIONALITY_UY = "NATIONALITY_UY";
inline constexpr const char* NATIONALITY_RS = "NATIONALITY_RS";
inline constexpr const char* NATIONALITY_SG = "NATIONALITY_SG";
inline constexpr const char* NATIONALITY_BE = "NATIONALITY_BE";
inline constexpr const char* NATIONALITY_CU = "NATIONALITY_CU";
inline constexpr const char* PROFILE_TITLE = "PROFILE_TITLE";
// The joined line and the joined date are two keys with nearly the same name. Both are plain const
// char*, so swapping them compiles and shows the wrong text.
inline constexpr const char* PROFILE_TXT_JOINED_FORMATE = "PROFILE_TXT_JOINED_FORMATE";
inline constexpr const char* PROFILE_TXT_JOINED_DATE = "PROFILE_TXT_JOINED_DATE";
inline constexpr const char* PROFILE_SELECT_AVATAR_TITLE = "PROFILE_SELECT_AVATAR_TITLE";
inline constexpr const char* PROFILE_COLLECTION_COMPLETED = "PROFILE_COLLECTION_COMPLETED";
// The key is spelled PRPFILE in the constant, the string and the list alike, so it does not turn
// up in a search for "PROFILE_". A table entry has to use this same spelling to be found.
inline constexpr const char* PRPFILE_CHANGE_NAME = "PRPFILE_CHANGE_NAME";
inline constexpr const char* PROFILE_EXP_MAX = "PROFILE_EXP_MAX";
inline constexpr const char* PROFILE_BUTTON_OK = "PROFILE_BUTTON_OK";
// Collection texts come in separate sets: this general one, BUY_CARD_COLLECTION_ for the purchase
// view, and CLASSIC_COLLECTION_ and UK_COLLECTION_ further down. Each set has its own entries in
// the tables, so a reworded term has to be followed through all of them.
inline constexpr const char* COLLECTION_TITLE = "COLLECTION_TITLE";
// COMPLECTE is the key's exact spelling and has to be repeated as it stands in the tables.
inline constexpr const char* COLLECTION_COMPLECTE_REWARD = "COLLECTION_COMPLECTE_REWARD";
inline constexpr const char* BUY_CARD_TXT = "BUY_CARD_TXT";
inline constexpr const char* BUY_CARD_BET_TXT = "BUY_CARD_BET_TXT";
inline constexpr const char* BUY_CARD_ROOM_STATUS_1 = "BUY_CARD_ROOM_STATUS_1";
inline constexpr const char* BUY_CARD_ROOM_STATUS_2 = "BUY_CARD_ROOM_STATUS_2";
inline constexpr const char* BUY_CARD_ROOM_STATUS_3 = "BUY_CARD_ROOM_STATUS_3";
// The four results of a 90-ball card are named in four places: here, in GAMESUMMARY_, in
// ROOMINFO_PAYTABLE_ and in UK_WINNING_ among the added keys. A translation that changes what one
// line or a house is called has to change it in all four, or the same win carries different names
// from screen to screen.
inline constexpr const char* BUY_CARD_1_LINE = "BUY_CARD_1_LINE";
inline constexpr const char* BUY_CARD_2_LINE = "BUY_CARD_2_LINE";
inline constexpr const char* BUY_CARD_HOUSE = "BUY_CARD_HOUSE";
inline constexpr const char* BUY_CARD_JACKPOT = "BUY_CARD_JACKPOT";
inline constexpr const char* BUY_CARD_PAYOUTS_TITLE = "BUY_CARD_PAYOUTS_TITLE";
inline constexpr const char* BUY_CARD_COLLECTION_TITLE = "BUY_CARD_COLLECTION_TITLE";
inline constexpr const char* BUY_CARD_COLLECTION_MISSION = "BUY_CARD_COLLECTION_MISSION";
inline constexpr const char* BUY_CARD_COLLECTION_TXT_1 = "BUY_CARD_COLLECTION_TXT_1";
inline constexpr const char* BUY_CARD_COLLECTION_TXT_2 = "BUY_CARD_COLLECTION_TXT_2";
inline constexpr const char* BUY_CARD_COLLECTION_TXT_3 = "BUY_CARD_COLLECTION_TXT_3";
// ADD, COLLECT, COLLECTED and COMPLETED are four different texts that differ by a few letters.
// Since they share one type, a mix-up is not caught by the build and appears only on screen.
inline constexpr const char* BUY_CARD_COLLECTION_ADD = "BUY_CARD_COLLECTION_ADD";
inline constexpr const char* BUY_CARD_COLLECTION_COLLECT = "BUY_CARD_COLLECTION_COLLECT";
inline constexpr const char* BUY_CARD_COLLECTION_COLLECTED = "BUY_CARD_COLLECTION_COLLECTED";
inline constexpr const char* BUY_CARD_COLLECTION_COMPLETED = "BUY_CARD_COLLECTION_COMPLETED";
// Title, text and button of one message: GOT without a suffix is the text between GOT_TITLE and
// GOT_OK, not a prefix waiting for an ending.
inline constexpr const char* BUY_CARD_COLLECTION_GOT_TITLE = "BUY_CARD_COLLECTION_GOT_TITLE";
inline constexpr const char* BUY_CARD_COLLECTION_GOT = "BUY_CARD_COLLECTION_GOT";
inline constexpr const char* BUY_CARD_COLLECTION_GOT_OK = "BUY_CARD_COLLECTION_GOT_OK";
inline constexpr const char* BUY_CARD_COLLECTION_COMPLETED_TITLE = "BUY_CARD_COLLECTION_COMPLETED_TITLE";
inline constexpr const char* BUY_CARD_COLLECTION_COMPLETED_TXT = "BUY_CARD_COLLECTION_COMPLETED_TXT";
inline constexpr const char* BUY_CARD_HIGHERBET_UNLOCK_TXT = "BUY_CARD_HIGHERBET_UNLOCK_TXT";
inline constexpr const char* BUY_CARD_HIGHERBET_UNLOCK_BTN = "BUY_CARD_HIGHERBET_UNLOCK_BTN";
inline constexpr const char* NEW_BET_UNLOCK_TXT = "NEW_BET_UNLOCK_TXT";
inline constexpr const char* NEW_CARDS_UNLOCK_TXT = "NEW_CARDS_UNLOCK_TXT";
inline constexpr const char* NEW_THINGS_UNLOCK_TRY_TXT = "NEW_THINGS_UNLOCK_TRY_TXT";
inline constexpr const char* NEW_BET_UNLOCK_TIPS = "NEW_BET_UNLOCK_TIPS";
// Not the same set as UNLOCK_NEW_SCENE_ further down, though the words are the same in another
// order. This one has a PLAY and a STAY button; the other has a single BTN and a RESTORE_BTN.
inline constexpr const char* NEW_SCENE_UNLOCK_TITLE = "NEW_SCENE_UNLOCK_TITLE";
inline constexpr const char* NEW_SCENE_UNLOCK_TXT = "NEW_SCENE_UNLOCK_TXT";
inline constexpr const char* NEW_SCENE_UNLOCK_BUTTON_PLAY = "NEW_SCENE_UNLOCK_BUTTON_PLAY";
inline constexpr const char* NEW_SCENE_UNLOCK_BUTTON_STAY = "NEW_SCENE_UNLOCK_BUTTON_STAY";
inline constexpr const char* MAX_BET_USED_TIPS = "MAX_BET_USED_TIPS";
inline constexpr const char* MAX_LEVEL_TXT = "MAX_LEVEL_TXT";
inline constexpr const char* MAX_LEVEL_MAX = "MAX_LEVEL_MAX";
inline constexpr const char* GAMEIN_WINNING_MESSAGE_TXT = "GAMEIN_WINNING_MESSAGE_TXT";
inline constexpr const char* GAMEIN_BALLS_LEFT_TXT = "GAMEIN_BALLS_LEFT_TXT";
inline constexpr const char* GAMEIN_WINNING_MESSAGE_ME = "GAMEIN_WINNING_MESSAGE_ME";
inline constexpr const char* GAMEIN_GIVE_CARDS_TXT = "GAMEIN_GIVE_CARDS_TXT";
inline constexpr const char* GAMESUMMARY_PAYOUTS = "GAMESUMMARY_PAYOUTS";
inline constexpr const char* GAMESUMMARY_1_LINE = "GAMESUMMARY_1_LINE";
inline constexpr const char* GAMESUMMARY_2_LINE = "GAMESUMMARY_2_LINE";
inline constexpr const char* GAMESUMMARY_HOUSE = "GAMESUMMARY_HOUSE";
inline constexpr const char* GAMESUMMARY_JACKPOT = "GAMESUMMARY_JACKPOT";
inline constexpr const char* GAMESUMMARY_BUTTON_CONTINUE = "GAMESUMMARY_BUTTON_CONTINUE";
// Three of the summary's buttons have close names: CLAIMMORE, COLLECTONLY and, below the video
// bonus texts, COLLECT. They are separate entries and may be worded differently in each language.
inline constexpr const char* GAMESUMMARY_CLAIMMORE_BTN = "GAMESUMMARY_CLAIMMORE_BTN";
inline constexpr const char* GAMESUMMARY_COLLECTONLY_BTN = "GAMESUMMARY_COLLECTONLY_BTN";
inline constexpr const char* GAMESUMMARY_VIDEOBONUS_TITLE = "GAMESUMMARY_VIDEOBONUS_TITLE";
inline constexpr const char* GAMESUMMARY_VIDEOBONUS_TXT = "GAMESUMMARY_VIDEOBONUS_TXT";
inline constexpr const char* GAMESUMMARY_COLLECT_BTN = "GAMESUMMARY_COLLECT_BTN";
inline constexpr const char* GAMESUMMARY_EXP_UP_TXT = "GAMESUMMARY_EXP_UP_TXT";
inline constexpr const char* GAMESUMMARY_NEXT_ROUND_CONFIRM = "GAMESUMMARY_NEXT_ROUND_CONFIRM";
inline constexpr const char* LEVELUP_TITLE = "LEVELUP_TITLE";
inline constexpr const char* LEVELUP_BUTTON_COLLECT = "LEVELUP_BUTTON_COLLECT";
inline constexpr const char* LEVELUP_REWARDS_TXT = "LEVELUP_REWARDS_TXT";
inline constexpr const char* LEVELUP_REWARDS_ADS_BTN = "LEVELUP_REWARDS_ADS_BTN";
inline constexpr const char* LEVELUP_REWARDS_CONTINUE_BTN = "LEVELUP_REWARDS_CONTINUE_BTN";
// The same four endings (title, two texts, button) return under SUMMARY_ADS_MOREREWARDS_ at the
// end of this section. The sets are independent, so a change to the level-up offer does not reach
// the summary's.
inline constexpr const char* LEVELUP_ADS_MOREREWARDS_TITLE = "LEVELUP_ADS_MOREREWARDS_TITLE";
inline constexpr const char* LEVELUP_ADS_MOREREWARDS_TXT_1 = "LEVELUP_ADS_MOREREWARDS_TXT_1";
inline constexpr const char* LEVELUP_ADS_MOREREWARDS_TXT_2 = "LEVELUP_ADS_MOREREWARDS_TXT_2";
inline constexpr const char* LEVELUP_ADS_MOREREWARDS_BTN = "LEVELUP_ADS_MOREREWARDS_BTN";
inline constexpr const char* ROOMINFO_TITLE = "ROOMINFO_TITLE";
inline constexpr const char* ROOMINFO_RULE_1 = "ROOMINFO_RULE_1";
inline constexpr const char* ROOMINFO_RULE_2 = "ROOMINFO_RULE_2";
inline constexpr const char* ROOMINFO_PAYTABLE_TITLE = "ROOMINFO_PAYTABLE_TITLE";
// The pay table goes from the jackpot down to one line, while BUY_CARD_, GAMESUMMARY_ and
// UK_WINNING_ go from one line up to the jackpot. Code that walks one of these groups by position
// cannot reuse the same index for another.
inline constexpr const char* ROOMINFO_PAYTABLE_JACKPOT = "ROOMINFO_PAYTABLE_JACKPOT";
inline constexpr const char* ROOMINFO_PAYTABLE_JACKPOT_TXT = "ROOMINFO_PAYTABLE_JACKPOT_TXT";
inline constexpr const char* ROOMINFO_PAYTABLE_HOUSE = "ROOMINFO_PAYTABLE_HOUSE";
inline constexpr const char* ROOMINFO_PAYTABLE_HOUSE_TXT = "ROOMINFO_PAYTABLE_HOUSE_TXT";
// Written 2LINE without an underscore, where the other groups have 2_LINE. Swapping the prefix of
// GAMESUMMARY_2_LINE therefore does not give this key: ROOMINFO_PAYTABLE_2_LINE does not exist.
inline constexpr const char* ROOMINFO_PAYTABLE_2LINE = "ROOMINFO_PAYTABLE_2LINE";
inline constexpr const char* ROOMINFO_PAYTABLE_2LINE_TXT = "ROOMINFO_PAYTABLE_2LINE_TXT";
inline constexpr const char* ROOMINFO_PAYTABLE_1LINE = "ROOMINFO_PAYTABLE_1LINE";
inline constexpr const char* ROOMINFO_PAYTABLE_1LINE_TXT = "ROOMINFO_PAYTABLE_1LINE_TXT";
inline constexpr const char* PROMOTION_END_IN_TXT = "PROMOTION_END_IN_TXT";
inline constexpr const char* PROMOTION_ONLY_TXT = "PROMOTION_ONLY_TXT";
inline constexpr const char* PROMOTION_BUTTON_BUY_NOW = "PROMOTION_BUTTON_BUY_NOW";
inline constexpr const char* PROMOTION_PAGE_NORMAL_TITLE = "PROMOTION_PAGE_NORMAL_TITLE";
inline constexpr const char* PROMOTION_PAGE_NORMAL_TXT = "PROMOTION_PAGE_NORMAL_TXT";
inline constexpr const char* PROMOTION_PAGE_NORMAL_MORE = "PROMOTION_PAGE_NORMAL_MORE";
// The general message box. The box for a purchase that cannot start has its own title and button,
// MSGBOX_INFO_TITLE and MSGBOX_INFO_OK, so changing MSGBOX_DEFAULT_OK leaves that box's button
// alone.
inline constexpr const char* MSGBOX_DEFAULT_TITLE = "MSGBOX_DEFAULT_TITLE";
inline constexpr const char* MSGBOX_DEFAULT_TITLE_ATTENTION = "MSGBOX_DEFAULT_TITLE_ATTENTION";
inline constexpr const char* MSGBOX_DEFAULT_YES = "MSGBOX_DEFAULT_YES";
inline constexpr const char* MSGBOX_DEFAULT_NO = "MSGBOX_DEFAULT_NO";
inline constexpr const char* MSGBOX_DEFAULT_CANCEL = "MSGBOX_DEFAULT_CANCEL";
inline constexpr const char* MSGBOX_DEFAULT_OK = "MSGBOX_DEFAULT_OK";
inline constexpr const char* SKIP_SUMMARY_TXT = "SKIP_SUMMARY_TXT";
inline constexpr const char* VERSION_EXPIRED_TXT = "VERSION_EXPIRED_TXT";
inline constexpr const char* VERSION_EXPIRED_BUTTON = "VERSION_EXPIRED_BUTTON";
inline constexpr const char* PAY_ERROR_TXT = "PAY_ERROR_TXT";
inline constexpr const char* PAY_FEEDBACK_TXT = "PAY_FEEDBACK_TXT";
inline constexpr const char* DISABLED_ACCOUNT_TXT = "DISABLED_ACCOUNT_TXT";
// Easily confused with the added key NOT_ENOUGH_TICKETS_TXT, which has the same words in another
// order and is the text of the purchase message box. The two are looked up separately.
inline constexpr const char* TICKETS_NOT_ENOUGH_TXT = "TICKETS_NOT_ENOUGH_TXT";
inline constexpr const char* TICKETS_NOT_ENOUGH_MORE_TXT = "TICKETS_NOT_ENOUGH_MORE_TXT";
// One of three questions about leaving. LOBBY_LEAVE_GAME_TXT is asked before the game quits from
// the lobby, and UK_LEAVE_ROOM_TXT in the 90-ball purchase view, where no cards are at stake yet;
// a warning about losing cards would be out of place in those two.
inline constexpr const char* LEAVE_GAME_TXT = "LEAVE_GAME_TXT";
inline constexpr const char* NO_NETWORK_TXT = "NO_NETWORK_TXT";
// The names are numbered from 1 to 4, so a caller that counts scenes from 0 has to add one: 0
// gives SCENE_NAME_1 and 3 gives SCENE_NAME_4. There is no fifth name, although the classic
// collections below are numbered for six scenes.
inline constexpr const char* SCENE_NAME_1 = "SCENE_NAME_1";
inline constexpr const char* SCENE_NAME_2 = "SCENE_NAME_2";
inline constexpr const char* SCENE_NAME_3 = "SCENE_NAME_3";
inline constexpr const char* SCENE_NAME_4 = "SCENE_NAME_4";
inline constexpr const char* RATE_US_TITLE = "RATE_US_TITLE";
inline constexpr const char* RATE_US_TXT = "RATE_US_TXT";
inline constexpr const char* RATE_US_LATER = "RATE_US_LATER";
inline constexpr const char* RATE_US_NOW = "RATE_US_NOW";
inline constexpr const char* CLEAR_DATA_PAGE_TITLE = "CLEAR_DATA_PAGE_TITLE";
inline constexpr const char* CLEAR_DATA_PAGE_TXT = "CLEAR_DATA_PAGE_TXT";
inline constexpr const char* CLEAR_DATA_PAGE_BUTTON_CLEAR = "CLEAR_DATA_PAGE_BUTTON_CLEAR";
inline constexpr const char* CLEAR_DATA_PAGE_BUTTON_CANCEL = "CLEAR_DATA_PAGE_BUTTON_CANCEL";
inline constexpr const char* UK_BINGO_TITLE = "UK_BINGO_TITLE";
inline constexpr const char* UK_COLLECTION_REWARDS_COLLECT_BTN = "UK_COLLECTION_REWARDS_COLLECT_BTN";
// The free piece has three keys: this one for the purchase view, UK_COLLECTION_GET_FREE_PIECE
// without BUYCARD, and CLASSIC_COLLECTION_GET_FREE_PIECE for the classic game.
inline constexpr const char* UK_COLLECTION_BUYCARD_GET_FREE_PIECE = "UK_COLLECTION_BUYCARD_GET_FREE_PIECE";
inline constexpr const char* UK_COLLECTION_GET_FREE_PIECE = "UK_COLLECTION_GET_FREE_PIECE";
inline constexpr const char* CLASSIC_BINGO_TITLE = "CLASSIC_BINGO_TITLE";
// The classic game names its wins by how many bingos a card has, in falling order: multiple,
// double, single. This set and CLASSIC_SUMMARY_ have no jackpot entry, while CLASSIC_WINNING_ and
// CLASSIC_ROOMINFO_ do, so a jackpot key cannot be formed from these two prefixes.
inline constexpr const char* CLASSIC_BUYCARD_MULTIPLE = "CLASSIC_BUYCARD_MULTIPLE";
inline constexpr const char* CLASSIC_BUYCARD_DOUBLE = "CLASSIC_BUYCARD_DOUBLE";
inline constexpr const char* CLASSIC_BUYCARD_SINGLE = "CLASSIC_BUYCARD_SINGLE";
inline constexpr const char* CLASSIC_WINNING_JACKPOT = "CLASSIC_WINNING_JACKPOT";
inline constexpr const char* CLASSIC_WINNING_MULTIPLE = "CLASSIC_WINNING_MULTIPLE";
inline constexpr const char* CLASSIC_WINNING_DOUBLE = "CLASSIC_WINNING_DOUBLE";
inline constexpr const char* CLASSIC_WINNING_SINGLE = "CLASSIC_WINNING_SINGLE";
inline constexpr const char* CLASSIC_SUMMARY_MULTIPLE = "CLASSIC_SUMMARY_MULTIPLE";
inline constexpr const char* CLASSIC_SUMMARY_DOUBLE = "CLASSIC_SUMMARY_DOUBLE";
inline constexpr const char* CLASSIC_SUMMARY_SINGLE = "CLASSIC_SUMMARY_SINGLE";
inline constexpr const char* CLASSIC_NOPAYOUTS_TITLE = "CLASSIC_NOPAYOUTS_TITLE";
inline constexpr const char* CLASSIC_NOPAYOUTS_TXT_1 = "CLASSIC_NOPAYOUTS_TXT_1";
inline constexpr const char* CLASSIC_NOPAYOUTS_TXT_2 = "CLASSIC_NOPAYOUTS_TXT_2";
inline constexpr const char* CLASSIC_NOPAYOUTS_BTN = "CLASSIC_NOPAYOUTS_BTN";
// Here each win has a _TITLE and a _TXT. The 90-ball room's ROOMINFO_PAYTABLE_ keys keep the title
// in the bare name, as in ROOMINFO_PAYTABLE_HOUSE, so code shared by both rooms cannot add the
// same endings to both prefixes.
inline constexpr const char* CLASSIC_ROOMINFO_TITLE = "CLASSIC_ROOMINFO_TITLE";
inline constexpr const char* CLASSIC_ROOMINFO_WINNINGPATTERNS = "CLASSIC_ROOMINFO_WINNINGPATTERNS";
inline constexpr const char* CLASSIC_ROOMINFO_JACKPOT_TITLE = "CLASSIC_ROOMINFO_JACKPOT_TITLE";
inline constexpr const char* CLASSIC_ROOMINFO_JACKPOT_TXT = "CLASSIC_ROOMINFO_JACKPOT_TXT";
inline constexpr const char* CLASSIC_ROOMINFO_MULTIPLE_TITLE = "CLASSIC_ROOMINFO_MULTIPLE_TITLE";
inline constexpr const char* CLASSIC_ROOMINFO_MULTIPLE_TXT = "CLASSIC_ROOMINFO_MULTIPLE_TXT";
inline constexpr const char* CLASSIC_ROOMINFO_DOUBLE_TITLE = "CLASSIC_ROOMINFO_DOUBLE_TITLE";
inline constexpr const char* CLASSIC_ROOMINFO_DOUBLE_TXT = "CLASSIC_ROOMINFO_DOUBLE_TXT";
inline constexpr const char* CLASSIC_ROOMINFO_SINGLE_TITLE = "CLASSIC_ROOMINFO_SINGLE_TITLE";
inline constexpr const char* CLASSIC_ROOMINFO_SINGLE_TXT = "CLASSIC_ROOMINFO_SINGLE_TXT";
// ADDBALL in one word and ADD_BALL in two, further down, are separate sets with similar endings.
// This one names its buttons SKIP_BTN and ADD_BTN, the other BTN_1 and BTN_2. The added key
// CLASSIC_ADDBALL_NO_COINS follows the spelling used here.
inline constexpr const char* CLASSIC_ADDBALL_TITLE = "CLASSIC_ADDBALL_TITLE";
inline constexpr const char* CLASSIC_ADDBALL_TXT = "CLASSIC_ADDBALL_TXT";
inline constexpr const char* CLASSIC_ADDBALL_TIMELEFT = "CLASSIC_ADDBALL_TIMELEFT";
inline constexpr const char* CLASSIC_ADDBALL_SKIP_BTN = "CLASSIC_ADDBALL_SKIP_BTN";
inline constexpr const char* CLASSIC_ADDBALL_ADD_BTN = "CLASSIC_ADDBALL_ADD_BTN";
inline constexpr const char* CLASSIC_CARDS_BUY_TIPS = "CLASSIC_CARDS_BUY_TIPS";
inline constexpr const char* CLASSIC_COLLECTION_TITLE = "CLASSIC_COLLECTION_TITLE";
inline constexpr const char* CLASSIC_COLLECTION_REWARDS = "CLASSIC_COLLECTION_REWARDS";
inline constexpr const char* CLASSIC_COLLECTION_TXT = "CLASSIC_COLLECTION_TXT";
// Each of the six scenes has the same pair: one named collection and one COMING text. A second
// collection for a scene needs its own constant, list entry and table texts, since no scene has a
// COLLECTION_2 yet.
inline constexpr const char* CLASSIC_SCENE_1_COLLECTION_1 = "CLASSIC_SCENE_1_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_1_COLLECTION_COMING = "CLASSIC_SCENE_1_COLLECTION_COMING";
inline constexpr const char* CLASSIC_SCENE_2_COLLECTION_1 = "CLASSIC_SCENE_2_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_2_COLLECTION_COMING = "CLASSIC_SCENE_2_COLLECTION_COMING";
inline constexpr const char* CLASSIC_SCENE_3_COLLECTION_1 = "CLASSIC_SCENE_3_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_3_COLLECTION_COMING = "CLASSIC_SCENE_3_COLLECTION_COMING";
inline constexpr const char* CLASSIC_SCENE_4_COLLECTION_1 = "CLASSIC_SCENE_4_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_4_COLLECTION_COMING = "CLASSIC_SCENE_4_COLLECTION_COMING";
inline constexpr const char* CLASSIC_SCENE_5_COLLECTION_1 = "CLASSIC_SCENE_5_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_5_COLLECTION_COMING = "CLASSIC_SCENE_5_COLLECTION_COMING";
inline constexpr const char* CLASSIC_SCENE_6_COLLECTION_1 = "CLASSIC_SCENE_6_COLLECTION_1";
inline constexpr const char* CLASSIC_SCENE_6_COLLECTION_COMING = "CLASSIC_SCENE_6_COLLECTION_COMING";
// Belongs to no scene, unlike the six COLLECTION_COMING keys above it, and is spelled COMINGSOON
// in one word.
inline constexpr const char* CLASSIC_COLLECTION_COMINGSOON = "CLASSIC_COLLECTION_COMINGSOON";
inline constexpr const char* CLASSIC_ADD_BALL_TITLE = "CLASSIC_ADD_BALL_TITLE";
inline constexpr const char* CLASSIC_ADD_BALL_TXT = "CLASSIC_ADD_BALL_TXT";
inline constexpr const char* CLASSIC_ADD_BALL_TIMELEFT = "CLASSIC_ADD_BALL_TIMELEFT";
inline constexpr const char* CLASSIC_ADD_BALL_BTN_1 = "CLASSIC_ADD_BALL_BTN_1";
inline constexpr const char* CLASSIC_ADD_BALL_BTN_2 = "CLASSIC_ADD_BALL_BTN_2";
inline constexpr const char* CLASSIC_SUMMARY_ADS_BTN = "CLASSIC_SUMMARY_ADS_BTN";
inline constexpr const char* CLASSIC_SUMMARY_CONTINUE_BTN = "CLASSIC_SUMMARY_CONTINUE_BTN";
inline constexpr const char* CLASSIC_COLLECTION_REWARDS_COLLECT_BTN = "CLASSIC_COLLECTION_REWARDS_COLLECT_BTN";
inline constexpr const char* CLASSIC_COLLECTION_GET_FREE_PIECE = "CLASSIC_COLLECTION_GET_FREE_PIECE";
inline constexpr const char* REMOVE_ADS_PAGE_TITLE = "REMOVE_ADS_PAGE_TITLE";
inline constexpr const char* REMOVE_ADS_PAGE_TXT_1 = "REMOVE_ADS_PAGE_TXT_1";
inline constexpr const char* REMOVE_ADS_PAGE_TXT_2 = "REMOVE_ADS_PAGE_TXT_2";
inline constexpr const char* REMOVE_ADS_PAGE_BTN = "REMOVE_ADS_PAGE_BTN";
inline constexpr const char* REMOVE_ADS_STORE_TXT = "REMOVE_ADS_STORE_TXT";
inline constexpr const char* UNLOCK_NEW_SCENE_TITLE = "UNLOCK_NEW_SCENE_TITLE";
inline constexpr const char* UNLOCK_NEW_SCENE_TXT = "UNLOCK_NEW_SCENE_TXT";
inline constexpr const char* UNLOCK_NEW_SCENE_BTN = "UNLOCK_NEW_SCENE_BTN";
inline constexpr const char* UNLOCK_NEW_SCENE_RESTORE_BTN = "UNLOCK_NEW_SCENE_RESTORE_BTN";
inline constexpr const char* FREE_HINT_GET_TITLE = "FREE_HINT_GET_TITLE";
inline constexpr const char* FREE_HINT_GET_TXT = "FREE_HINT_GET_TXT";
inline constexpr const char* FREE_HINT_GET_BTN_1 = "FREE_HINT_GET_BTN_1";
inline constexpr const char* FREE_HINT_GET_BTN_2 = "FREE_HINT_GET_BTN_2";
// The texts for buying auto-daub in the store. The separate offer on the classic screen uses
// AUTODAUB_OFFER_TXT and AUTODAUB_OFFER_BTN from the added keys.
inline constexpr const char* AUTODAUB_STORE_TITLE = "AUTODAUB_STORE_TITLE";
inline constexpr const char* AUTODAUB_STORE_HRS_TXT = "AUTODAUB_STORE_HRS_TXT";
inline constexpr const char* AUTODAUB_STORE_BUY_BTN = "AUTODAUB_STORE_BUY_BTN";
inline constexpr const char* SUMMARY_ADS_MOREREWARDS_TITLE = "SUMMARY_ADS_MOREREWARDS_TITLE";
inline constexpr const char* SUMMARY_ADS_MOREREWARDS_TXT_1 = "SUMMARY_ADS_MOREREWARDS_TXT_1";
inline constexpr const char* SUMMARY_ADS_MOREREWARDS_TXT_2 = "SUMMARY_ADS_MOREREWARDS_TXT_2";
// The last key that ALL_TEXT_KEYS covers. The two lists are checked apart, so a key declared
// further down belongs in ADDED_TEXT_KEYS and should not be entered in both.
inline constexpr const char* SUMMARY_ADS_MOREREWARDS_BTN = "SUMMARY_ADS_MOREREWARDS_BTN";

// Every text key, so the localization tables can be checked against the game.
inline constexpr auto ALL_TEXT_KEYS = std::to_array<std::string_view>({
    FIRST_PAGE_BUTTON_PLAY,
    FIRST_PAGE_BUTTON_CONTACT,
    LOADING_CONFIG_CHECK,
    LOADING_VERIFY_CHECK,
    LOADING_GAME_DATA,
    LOADING_JOINING_SCENE,
    RES_DOWNLOAD_NO_WIFI,
    RES_DOWNLOAD_START,
    RES_DOWNLOADING,
    RES_DOWNLOAD_SUCCESS,
    RES_DOWNLOAD_FORCIBLE_FAIL,
    RES_DOWNLOAD_OPTIONAL_FAIL,
    RES_DOWNLOAD_RETRY,
    RES_DOWNLOAD_SKIP,
    LOBBY_MODE_TIPS,
    LOBBY_SCENE_COLLECTION_COMPLETED,
    LOBBY_TITLE_BONUS_COLLECT,
    LOBBY_TITLE_COMING,
    LOBBY_BUTTON_STORE,
    LOBBY_TXT_PREPARING,
    LOBBY_ADS_DETAIL,
    LOBBY_ADS_DETAIL_TXT_1,
    LOBBY_ADS_DETAIL_TXT_2,
    LOBBY_BALLOON_ADS_TITLE,
    LOBBY_BALLOON_ADS_DETAIL_TXT_1,
    LOBBY_BALLOON_ADS_DETAIL_TXT_2,
    LOBBY_BALLOON_ADS_BTN_1,
    LOBBY_BALLOON_ADS_BTN_2,
    HOURLY_BONUS_TITLE,
    HOURLY_BONUS_TXT_1,
    HOURLY_BONUS_TXT_2,
    HOURLY_BONUS_BUTTON,
    VIDEO_BONUS_TITLE,
    VIDEO_BONUS_TXT,
    VIDEO_BONUS_TXT_1,
    VIDEO_BONUS_BUTTON,
    VIDEO_REWARDS_TITLE,
    VIDEO_REWARDS_TXT_1,
    VIDEO_REWARDS_TXT_2,
    VIDEO_REWARDS_BUTTON,
    VIDEO_NOT_PREPARED,
    STORE_COST_FORMATE,
    STORE_TICKETS_ADDITION_TXT_1,
    STORE_TICKETS_ADDITION_TXT_2,
    STORE_TICKETS_ADDITION_TXT_3,
    STORE_TICKETS_ADDITION_TXT_4,
    STORE_CREDIT_ADDITION_FORMATE,
    STORE_BUTTON_BACK,
    STORE_ITEM_NOT_READY,
    STORE_GET_FREE_CASH_BTN,
    SETTINGS_TITLE,
    SETTINGS_ON,
    SETTINGS_OFF,
    SETTINGS_SOUNDS_TXT,
    SETTINGS_MUSIC_TXT,
    SETTINGS_NOTIFICATION_TXT,
    SETTINGS_BUTTON_LANGUAGE_TXT,
    SETTINGS_LANGUAGE_TITLE,
    SETTINGS_BUTTON_RATE_TXT,
    SETTINGS_BUTTON_FEEDBACK_TXT,
    SETTINGS_BUTTON_HELP_TXT,
    SETTINGS_BUTTON_CLEAR_TXT,
    SETTINGS_BUTTON_PRIVACY_TXT,
    SETTINGS_USER_ID_FORMATE,
    SETTINGS_VERSION_FORMATE,
    SETTINGS_BACK_TO_LOBBY,
    SETTINGS_QUIT_GAME,
    HELP_PAGE_TITLE,
    HELP_PAGE_TIPS_1_TITLE,
    HELP_PAGE_TIPS_1_TXT,
    HELP_PAGE_TIPS_2_TITLE,
    HELP_PAGE_TIPS_2_TXT,
    HELP_PAGE_TIPS_3_TITLE,
    HELP_PAGE_TIPS_3_TXT,
    HELP_PAGE_TIPS_4_TITLE,
    HELP_PAGE_TIPS_4_TXT,
    HELP_PAGE_TIPS_5_TXT,
    NATIONALITY_DZ,
    NATIONALITY_AR,
    NATIONALITY_AU,
    NATIONALITY_BR,
    NATIONALITY_CA,
    NATIONALITY_CL,
    NATIONALITY_CN,
    NATIONALITY_CO,
    NATIONALITY_DK,
    NATIONALITY_EG,
    NATIONALITY_FI,
    NATIONALITY_FR,
    NATIONALITY_DE,
    NATIONALITY_GR,
    NATIONALITY_IN,
    NATIONALITY_ID,
    NATIONALITY_IR,
    NATIONALITY_IE,
    NATIONALITY_IL,
    NATIONALITY_IT,
    NATIONALITY_JP,
    NATIONALITY_KZ,
    NATIONALITY_KP,
    NATIONALITY_LY,
    NATIONALITY_MU,
    NATIONALITY_MX,
    NATIONALITY_MN,
    NATIONALITY_MA,
    NATIONALITY_NA,
    NATIONALITY_NZ,
    NATIONALITY_NO,
    NATIONALITY_PT,
    NATIONALITY_RU,
    NATIONALITY_ZA,
    NATIONALITY_ES,
    NATIONALITY_SE,
    NATIONALITY_CH,
    NATIONALITY_TH,
    NATIONALITY_NL,
    NATIONALITY_TR,
    NATIONALITY_UA,
    NATIONALITY_UK,
    NATIONALITY_US,
    NATIONALITY_VE,
    NATIONALITY_VN,
    NATIONALITY_UN,
    NATIONALITY_IS,
    NATIONALITY_UY,
    NATIONALITY_RS,
    NATIONALITY_SG,
    NATIONALITY_BE,
    NATIONALITY_CU,
    PROFILE_TITLE,
    PROFILE_TXT_JOINED_FORMATE,
    PROFILE_TXT_JOINED_DATE,
    PROFILE_SELECT_AVATAR_TITLE,
    PROFILE_COLLECTION_COMPLETED,
    PRPFILE_CHANGE_NAME,
    PROFILE_EXP_MAX,
    PROFILE_BUTTON_OK,
    COLLECTION_TITLE,
    COLLECTION_COMPLECTE_REWARD,
    BUY_CARD_TXT,
    BUY_CARD_BET_TXT,
    BUY_CARD_ROOM_STATUS_1,
    BUY_CARD_ROOM_STATUS_2,
    BUY_CARD_ROOM_STATUS_3,
    BUY_CARD_1_LINE,
    BUY_CARD_2_LINE,
    BUY_CARD_HOUSE,
    BUY_CARD_JACKPOT,
    BUY_CARD_PAYOUTS_TITLE,
    BUY_CARD_COLLECTION_TITLE,
    BUY_CARD_COLLECTION_MISSION,
    BUY_CARD_COLLECTION_TXT_1,
    BUY_CARD_COLLECTION_TXT_2,
    BUY_CARD_COLLECTION_TXT_3,
    BUY_CARD_COLLECTION_ADD,
    BUY_CARD_COLLECTION_COLLECT,
    BUY_CARD_COLLECTION_COLLECTED,
    BUY_CARD_COLLECTION_COMPLETED,
    BUY_CARD_COLLECTION_GOT_TITLE,
    BUY_CARD_COLLECTION_GOT,
    BUY_CARD_COLLECTION_GOT_OK,
    BUY_CARD_COLLECTION_COMPLETED_TITLE,
    BUY_CARD_COLLECTION_COMPLETED_TXT,
    BUY_CARD_HIGHERBET_UNLOCK_TXT,
    BUY_CARD_HIGHERBET_UNLOCK_BTN,
    NEW_BET_UNLOCK_TXT,
    NEW_CARDS_UNLOCK_TXT,
    NEW_THINGS_UNLOCK_TRY_TXT,
    NEW_BET_UNLOCK_TIPS,
    NEW_SCENE_UNLOCK_TITLE,
    NEW_SCENE_UNLOCK_TXT,
    NEW_SCENE_UNLOCK_BUTTON_PLAY,
    NEW_SCENE_UNLOCK_BUTTON_STAY,
    MAX_BET_USED_TIPS,
    MAX_LEVEL_TXT,
    MAX_LEVEL_MAX,
    GAMEIN_WINNING_MESSAGE_TXT,
    GAMEIN_BALLS_LEFT_TXT,
    GAMEIN_WINNING_MESSAGE_ME,
    GAMEIN_GIVE_CARDS_TXT,
    GAMESUMMARY_PAYOUTS,
    GAMESUMMARY_1_LINE,
    GAMESUMMARY_2_LINE,
    GAMESUMMARY_HOUSE,
    GAMESUMMARY_JACKPOT,
    GAMESUMMARY_BUTTON_CONTINUE,
    GAMESUMMARY_CLAIMMORE_BTN,
    GAMESUMMARY_COLLECTONLY_BTN,
    GAMESUMMARY_VIDEOBONUS_TITLE,
    GAMESUMMARY_VIDEOBONUS_TXT,
    GAMESUMMARY_COLLECT_BTN,
    GAMESUMMARY_EXP_UP_TXT,
    GAMESUMMARY_NEXT_ROUND_CONFIRM,
    LEVELUP_TITLE,
    LEVELUP_BUTTON_COLLECT,
    LEVELUP_REWARDS_TXT,
    LEVELUP_REWARDS_ADS_BTN,
    LEVELUP_REWARDS_CONTINUE_BTN,
    LEVELUP_ADS_MOREREWARDS_TITLE,
    LEVELUP_ADS_MOREREWARDS_TXT_1,
    LEVELUP_ADS_MOREREWARDS_TXT_2,
    LEVELUP_ADS_MOREREWARDS_BTN,
    ROOMINFO_TITLE,
    ROOMINFO_RULE_1,
    ROOMINFO_RULE_2,
    ROOMINFO_PAYTABLE_TITLE,
    ROOMINFO_PAYTABLE_JACKPOT,
    ROOMINFO_PAYTABLE_JACKPOT_TXT,
    ROOMINFO_PAYTABLE_HOUSE,
    ROOMINFO_PAYTABLE_HOUSE_TXT,
    ROOMINFO_PAYTABLE_2LINE,
    ROOMINFO_PAYTABLE_2LINE_TXT,
    ROOMINFO_PAYTABLE_1LINE,
    ROOMINFO_PAYTABLE_1LINE_TXT,
    PROMOTION_END_IN_TXT,
    PROMOTION_ONLY_TXT,
    PROMOTION_BUTTON_BUY_NOW,
    PROMOTION_PAGE_NORMAL_TITLE,
    PROMOTION_PAGE_NORMAL_TXT,
    PROMOTION_PAGE_NORMAL_MORE,
    MSGBOX_DEFAULT_TITLE,
    MSGBOX_DEFAULT_TITLE_ATTENTION,
    MSGBOX_DEFAULT_YES,
    MSGBOX_DEFAULT_NO,
    MSGBOX_DEFAULT_CANCEL,
    MSGBOX_DEFAULT_OK,
    SKIP_SUMMARY_TXT,
    VERSION_EXPIRED_TXT,
    VERSION_EXPIRED_BUTTON,
    PAY_ERROR_TXT,
    PAY_FEEDBACK_TXT,
    DISABLED_ACCOUNT_TXT,
    TICKETS_NOT_ENOUGH_TXT,
    TICKETS_NOT_ENOUGH_MORE_TXT,
    LEAVE_GAME_TXT,
    NO_NETWORK_TXT,
    SCENE_NAME_1,
    SCENE_NAME_2,
    SCENE_NAME_3,
    SCENE_NAME_4,
    RATE_US_TITLE,
    RATE_US_TXT,
    RATE_US_LATER,
    RATE_US_NOW,
    CLEAR_DATA_PAGE_TITLE,
    CLEAR_DATA_PAGE_TXT,
    CLEAR_DATA_PAGE_BUTTON_CLEAR,
    CLEAR_DATA_PAGE_BUTTON_CANCEL,
    UK_BINGO_TITLE,
    UK_COLLECTION_REWARDS_COLLECT_BTN,
    UK_COLLECTION_BUYCARD_GET_FREE_PIECE,
    UK_COLLECTION_GET_FREE_PIECE,
    CLASSIC_BINGO_TITLE,
    CLASSIC_BUYCARD_MULTIPLE,
    CLASSIC_BUYCARD_DOUBLE,
    CLASSIC_BUYCARD_SINGLE,
    CLASSIC_WINNING_JACKPOT,
    CLASSIC_WINNING_MULTIPLE,
    CLASSIC_WINNING_DOUBLE,
    CLASSIC_WINNING_SINGLE,
    CLASSIC_SUMMARY_MULTIPLE,
    CLASSIC_SUMMARY_DOUBLE,
    CLASSIC_SUMMARY_SINGLE,
    CLASSIC_NOPAYOUTS_TITLE,
    CLASSIC_NOPAYOUTS_TXT_1,
    CLASSIC_NOPAYOUTS_TXT_2,
    CLASSIC_NOPAYOUTS_BTN,
    CLASSIC_ROOMINFO_TITLE,
    CLASSIC_ROOMINFO_WINNINGPATTERNS,
    CLASSIC_ROOMINFO_JACKPOT_TITLE,
    CLASSIC_ROOMINFO_JACKPOT_TXT,
    CLASSIC_ROOMINFO_MULTIPLE_TITLE,
    CLASSIC_ROOMINFO_MULTIPLE_TXT,
    CLASSIC_ROOMINFO_DOUBLE_TITLE,
    CLASSIC_ROOMINFO_DOUBLE_TXT,
    CLASSIC_ROOMINFO_SINGLE_TITLE,
    CLASSIC_ROOMINFO_SINGLE_TXT,
    CLASSIC_ADDBALL_TITLE,
    CLASSIC_ADDBALL_TXT,
    CLASSIC_ADDBALL_TIMELEFT,
    CLASSIC_ADDBALL_SKIP_BTN,
    CLASSIC_ADDBALL_ADD_BTN,
    CLASSIC_CARDS_BUY_TIPS,
    CLASSIC_COLLECTION_TITLE,
    CLASSIC_COLLECTION_REWARDS,
    CLASSIC_COLLECTION_TXT,
    CLASSIC_SCENE_1_COLLECTION_1,
    CLASSIC_SCENE_1_COLLECTION_COMING,
    CLASSIC_SCENE_2_COLLECTION_1,
    CLASSIC_SCENE_2_COLLECTION_COMING,
    CLASSIC_SCENE_3_COLLECTION_1,
    CLASSIC_SCENE_3_COLLECTION_COMING,
    CLASSIC_SCENE_4_COLLECTION_1,
    CLASSIC_SCENE_4_COLLECTION_COMING,
    CLASSIC_SCENE_5_COLLECTION_1,
    CLASSIC_SCENE_5_COLLECTION_COMING,
    CLASSIC_SCENE_6_COLLECTION_1,
    CLASSIC_SCENE_6_COLLECTION_COMING,
    CLASSIC_COLLECTION_COMINGSOON,
    CLASSIC_ADD_BALL_TITLE,
    CLASSIC_ADD_BALL_TXT,
    CLASSIC_ADD_BALL_TIMELEFT,
    CLASSIC_ADD_BALL_BTN_1,
    CLASSIC_ADD_BALL_BTN_2,
    CLASSIC_SUMMARY_ADS_BTN,
    CLASSIC_SUMMARY_CONTINUE_BTN,
    CLASSIC_COLLECTION_REWARDS_COLLECT_BTN,
    CLASSIC_COLLECTION_GET_FREE_PIECE,
    REMOVE_ADS_PAGE_TITLE,
    REMOVE_ADS_PAGE_TXT_1,
    REMOVE_ADS_PAGE_TXT_2,
    REMOVE_ADS_PAGE_BTN,
    REMOVE_ADS_STORE_TXT,
    UNLOCK_NEW_SCENE_TITLE,
    UNLOCK_NEW_SCENE_TXT,
    UNLOCK_NEW_SCENE_BTN,
    UNLOCK_NEW_SCENE_RESTORE_BTN,
    FREE_HINT_GET_TITLE,
    FREE_HINT_GET_TXT,
    FREE_HINT_GET_BTN_1,
    FREE_HINT_GET_BTN_2,
    AUTODAUB_STORE_TITLE,
    AUTODAUB_STORE_HRS_TXT,
    AUTODAUB_STORE_BUY_BTN,
    SUMMARY_ADS_MOREREWARDS_TITLE,
    SUMMARY_ADS_MOREREWARDS_TXT_1,
    SUMMARY_ADS_MOREREWARDS_TXT_2,
    SUMMARY_ADS_MOREREWARDS_BTN,
});

// --- Added keys ---
// Texts the game shows in English without a key of their own get one here, so that every language reads its own
// text. The English table holds each text exactly as the game has always shown it.
// The message box of a purchase that cannot start: "Info", "Not enough cards" or "Not enough tickets", "OK".
inline constexpr const char* MSGBOX_INFO_TITLE = "MSGBOX_INFO_TITLE";
// Kept apart from MSGBOX_DEFAULT_OK, so this box can go on showing its text as it is when the
// general box is reworded.
inline constexpr const char* MSGBOX_INFO_OK = "MSGBOX_INFO_OK";
// Cards and tickets have whole sentences of their own instead of one sentence with a {0} for the
// missing item. That lets a language inflect the noun or change the word order, which a filled-in
// word would not allow.
inline constexpr const char* NOT_ENOUGH_CARDS_TXT = "NOT_ENOUGH_CARDS_TXT";
inline constexpr const char* NOT_ENOUGH_TICKETS_TXT = "NOT_ENOUGH_TICKETS_TXT";
// Reward dialogs, slots, puzzle boxes and daily tasks: "Collect", "No,Thanks"; the slot machine's video button:
// "Spin" after a loss, "Extra prizes" after a win.
inline constexpr const char* REWARD_BUTTON_COLLECT = "REWARD_BUTTON_COLLECT";
// The English text has no space after its comma, in keeping with the rule above that the table
// holds what the game has always shown. Tidying it in the table changes what players see.
inline constexpr const char* REWARD_BUTTON_NO_THANKS = "REWARD_BUTTON_NO_THANKS";
// The same button switches between these two by the result of the last spin, so both texts have to
// fit the same width in each language.
inline constexpr const char* SLOTS_BUTTON_SPIN = "SLOTS_BUTTON_SPIN";
inline constexpr const char* SLOTS_BUTTON_EXTRA_PRIZES = "SLOTS_BUTTON_EXTRA_PRIZES";
// The lobby's more-games entrance: "Free Bonus! ".
inline constexpr const char* LOBBY_MORE_GAME_TXT = "LOBBY_MORE_GAME_TXT";
// The four daily tasks ("Complete a game." to "Complete 15 games."), a finished task's "Complete", and
// "Refreshes in:" before the time left.
inline constexpr const char* DAILY_TASK_CONTENT_1 = "DAILY_TASK_CONTENT_1";
// The number of games is written into each task's sentence and is not a {0} filled in at run time.
// Changing how many games a task asks for therefore means changing its text in all the tables too,
// or the task shows the old number.
inline constexpr const char* DAILY_TASK_CONTENT_2 = "DAILY_TASK_CONTENT_2";
inline constexpr const char* DAILY_TASK_CONTENT_3 = "DAILY_TASK_CONTENT_3";
inline constexpr const char* DAILY_TASK_CONTENT_4 = "DAILY_TASK_CONTENT_4";
inline constexpr const char* DAILY_TASK_COMPLETE = "DAILY_TASK_COMPLETE";
// The time left is placed after this text, so a translation has to read well with the time at its
// end; there is no {0} to move it elsewhere in the sentence.
inline constexpr const char* DAILY_TASK_REFRESHES_IN = "DAILY_TASK_REFRESHES_IN";
// More games: a paid entry's "Play", and the award panel's "Reward Collection" and its line.
inline constexpr const char* MORE_GAME_PLAY_BTN = "MORE_GAME_PLAY_BTN";
inline constexpr const char* MORE_GAME_REWARD_TITLE = "MORE_GAME_REWARD_TITLE";
inline constexpr const char* MORE_GAME_REWARD_TXT = "MORE_GAME_REWARD_TXT";
// The puzzle collections' titles, by puzzle name ("tv" is "Luxury TV Collection"), the title of a name outside
// the table ("Camera"), and " x1 puzzle" after a title.
inline constexpr const char* PUZZLE_TITLE_TV = "PUZZLE_TITLE_TV";
// A puzzle finds its title by its name, as "tv" finds PUZZLE_TITLE_TV. A new puzzle needs a
// constant here, a list entry and table texts; without them it falls back to PUZZLE_TITLE_OTHER
// and is shown as "Camera" whatever it pictures.
inline constexpr const char* PUZZLE_TITLE_LAPTOP = "PUZZLE_TITLE_LAPTOP";
inline constexpr const char* PUZZLE_TITLE_LVBAG = "PUZZLE_TITLE_LVBAG";
inline constexpr const char* PUZZLE_TITLE_PHONE = "PUZZLE_TITLE_PHONE";
inline constexpr const char* PUZZLE_TITLE_IPAD = "PUZZLE_TITLE_IPAD";
inline constexpr const char* PUZZLE_TITLE_IROBOT = "PUZZLE_TITLE_IROBOT";
inline constexpr const char* PUZZLE_TITLE_NS = "PUZZLE_TITLE_NS";
// HUICER is the key's spelling in the constant, the string and the list, and the tables have to
// match it.
inline constexpr const char* PUZZLE_TITLE_HUICER = "PUZZLE_TITLE_HUICER";
inline constexpr const char* PUZZLE_TITLE_PERFUME = "PUZZLE_TITLE_PERFUME";
inline constexpr const char* PUZZLE_TITLE_LIPSTICK = "PUZZLE_TITLE_LIPSTICK";
inline constexpr const char* PUZZLE_TITLE_OTHER = "PUZZLE_TITLE_OTHER";
// The text goes straight behind a title, and its leading space is what separates them: "Luxury TV
// Collection" and " x1 puzzle" give "Luxury TV Collection x1 puzzle". If a table or an editor
// trims the space, the words run together.
inline constexpr const char* PUZZLE_REWARD_PIECE = "PUZZLE_REWARD_PIECE";
// The 90-ball winning list: "1 Line", "2 Line", "House", "Jackpot".
inline constexpr const char* UK_WINNING_1_LINE = "UK_WINNING_1_LINE";
// Unlike BUY_CARD_2_LINE and the other earlier sets, this group is checked through
// ADDED_TEXT_KEYS.
inline constexpr const char* UK_WINNING_2_LINE = "UK_WINNING_2_LINE";
inline constexpr const char* UK_WINNING_HOUSE = "UK_WINNING_HOUSE";
inline constexpr const char* UK_WINNING_JACKPOT = "UK_WINNING_JACKPOT";
// A countdown in seconds: "{0}s".
inline constexpr const char* COUNTDOWN_SECONDS_FORMATE = "COUNTDOWN_SECONDS_FORMATE";
// settings: the link to the terms-of-service page, "Terms of Service".
inline constexpr const char* SETTINGS_BUTTON_TERMS_TXT = "SETTINGS_BUTTON_TERMS_TXT";

// The privacy gate: its title, its text, the two page buttons and the acceptance; the loading screen's message when
// a step does not arrive in time, and its retry button.
inline constexpr const char* PRIVACY_TITLE = "PRIVACY_TITLE";
// The gate's long text; the terms and the privacy policy themselves are on the pages that the next
// two buttons open.
inline constexpr const char* PRIVACY_TXT = "PRIVACY_TXT";
inline constexpr const char* PRIVACY_BUTTON_TERMS = "PRIVACY_BUTTON_TERMS";
// PRIVACY appears twice because the first is the screen and the second the page: this button opens
// the privacy page, and PRIVACY_BUTTON_TERMS opens the terms.
inline constexpr const char* PRIVACY_BUTTON_PRIVACY = "PRIVACY_BUTTON_PRIVACY";
// Accepting is what the preference key PREFS_KEY_AGREED records, as 1. The two page buttons above
// are for reading and are not an acceptance.
inline constexpr const char* PRIVACY_BUTTON_ACCEPT = "PRIVACY_BUTTON_ACCEPT";
inline constexpr const char* LOADING_TIMEOUT_TXT = "LOADING_TIMEOUT_TXT";
// Goes with the timeout message above, where trying again can help.
inline constexpr const char* LOADING_BUTTON_RETRY = "LOADING_BUTTON_RETRY";
// The loading screen's message when a game file it loads is damaged or missing; {0} is the file's resource path.
inline constexpr const char* LOADING_DAMAGED_TXT = "LOADING_DAMAGED_TXT";

// The classic screen and its dialogs.
inline constexpr const char* CLASSIC_ROUND_OVER = "CLASSIC_ROUND_OVER";
inline constexpr const char* CLASSIC_AUTODAUB_ON = "CLASSIC_AUTODAUB_ON";
// READY and GO are two keys, so the start can show them one after the other and each language can
// word them on their own.
inline constexpr const char* CLASSIC_START_READY = "CLASSIC_START_READY";
inline constexpr const char* CLASSIC_START_GO = "CLASSIC_START_GO";
inline constexpr const char* AUTODAUB_OFFER_TXT = "AUTODAUB_OFFER_TXT";
inline constexpr const char* AUTODAUB_OFFER_BTN = "AUTODAUB_OFFER_BTN";
inline constexpr const char* GETCARD_ADS_TITLE = "GETCARD_ADS_TITLE";
inline constexpr const char* GETCARD_ADS_TXT = "GETCARD_ADS_TXT";
inline constexpr const char* GETCARD_ADS_LEFT = "GETCARD_ADS_LEFT";
// Spelled ADDBALL like the first set of add-a-ball texts, not ADD_BALL like the second, so look
// for its neighbours under CLASSIC_ADDBALL_.
inline constexpr const char* CLASSIC_ADDBALL_NO_COINS = "CLASSIC_ADDBALL_NO_COINS";

// Puzzle boxes: the banner's line above the collections' pictures, and the hint for a box tapped with no clover.
inline constexpr const char* PUZZLE_BOX_GRAND_PRIZES = "PUZZLE_BOX_GRAND_PRIZES";
// A hint for a tap that does nothing for lack of clover, so it should tell the player what is
// missing and not read as an error.
inline constexpr const char* PUZZLE_BOX_NO_CLOVER = "PUZZLE_BOX_NO_CLOVER";

// Bubbles: the screen's title, the line above the bubbles, and what shows once all six are taken today.
inline constexpr const char* BUBBLE_TITLE = "BUBBLE_TITLE";
inline constexpr const char* BUBBLE_HINT = "BUBBLE_HINT";
inline constexpr const char* BUBBLE_ALL_TAKEN = "BUBBLE_ALL_TAKEN";
// The fruit collection: its title, the free fruit's button, the line in its place once today's is taken, the
// redeem button and its note, and the title over a free fruit.
inline constexpr const char* FRUIT_TITLE = "FRUIT_TITLE";
// The button and FRUIT_FREE_TOMORROW take turns in the same place: the button while today's fruit
// is still free, the line once it is taken. Both have to fit the same space.
inline constexpr const char* FRUIT_FREE_BUTTON = "FRUIT_FREE_BUTTON";
inline constexpr const char* FRUIT_FREE_TOMORROW = "FRUIT_FREE_TOMORROW";
inline constexpr const char* FRUIT_REDEEM_BUTTON = "FRUIT_REDEEM_BUTTON";
inline constexpr const char* FRUIT_REDEEM_TIPS = "FRUIT_REDEEM_TIPS";
inline constexpr const char* FRUIT_REWARD_TITLE = "FRUIT_REWARD_TITLE";

// The store: a purchase that went through but could not be saved on the device.
inline constexpr const char* PAY_NOT_SAVED_TXT = "PAY_NOT_SAVED_TXT";
// The summary's offer to double the round's pay for a video, and the lobby's question before the game quits.
inline constexpr const char* SUMMARY_ADS_DOUBLE_TXT = "SUMMARY_ADS_DOUBLE_TXT";
// The title and text of the question before the game quits. They are separate from LEAVE_GAME_TXT
// among the earlier keys, so a change to one does not reach the other.
inline constexpr const char* LOBBY_LEAVE_GAME_TITLE = "LOBBY_LEAVE_GAME_TITLE";
inline constexpr const char* LOBBY_LEAVE_GAME_TXT = "LOBBY_LEAVE_GAME_TXT";
// The side-feature entrances: the names under the daily tasks', the bubbles', the prize wheel's and the lotto's
// pictures ("Tasks", "Bubbles", "Spin", "Lotto"); the daily tasks' title ("Daily Tasks").
inline constexpr const char* ENTRANCE_TASKS = "ENTRANCE_TASKS";
inline constexpr const char* ENTRANCE_BUBBLES = "ENTRANCE_BUBBLES";
// The prize wheel's entrance. The slot machine's button SLOTS_BUTTON_SPIN is also "Spin" in
// English, but a language may need a noun under a picture and a verb on a button, so the two
// should not be merged.
inline constexpr const char* ENTRANCE_SPIN = "ENTRANCE_SPIN";
inline constexpr const char* ENTRANCE_LOTTO = "ENTRANCE_LOTTO";
// The title of the screen itself, "Daily Tasks"; ENTRANCE_TASKS is the shorter "Tasks" that has to
// fit under a picture.
inline constexpr const char* DAILY_TASK_TITLE = "DAILY_TASK_TITLE";
// The prize wheel: its title, the caption of the spin counter, the no-prize segment, and the hints with no spin
// left (a video refills them, or none is left today).
inline constexpr const char* SPIN_TITLE = "SPIN_TITLE";
inline constexpr const char* SPIN_COUNT_TITLE = "SPIN_COUNT_TITLE";
inline constexpr const char* SPIN_SEGMENT_NONE = "SPIN_SEGMENT_NONE";
// The two hints with no spin left are not interchangeable. This one is for when a video still
// brings new spins; SPIN_NO_SPINS_TIPS is for when the day has none left, and showing this one
// then would promise spins that a video cannot give.
inline constexpr const char* SPIN_REFILL_TIPS = "SPIN_REFILL_TIPS";
inline constexpr const char* SPIN_NO_SPINS_TIPS = "SPIN_NO_SPINS_TIPS";

// What a player sees and touches: the bingo's display, the slot machine's title, state and result, the lobby's
// labels, the gift box's wait, and the sandbox advert and purchase overlays.
inline constexpr const char* CLASSIC_BINGO_DOUBLE = "CLASSIC_BINGO_DOUBLE";         // "Double bingo!"
inline constexpr const char* CLASSIC_BINGO_FULL_HOUSE = "CLASSIC_BINGO_FULL_HOUSE"; // "Full house!"
inline constexpr const char* SLOTS_TITLE = "SLOTS_TITLE";                           // "Lucky Slots"
inline constexpr const char* SLOTS_SPINNING = "SLOTS_SPINNING";                     // "Spinning..."
// {0} takes the symbol's name from the SLOTS_SYMBOL_ keys: with "Coins" the text reads "3 x
// Coins!". The 3 is part of the text, so it holds for three of a kind and nothing else.
inline constexpr const char* SLOTS_RESULT_THREE = "SLOTS_RESULT_THREE";             // "3 x {0}!"
// Used with the names of the boosts: "x2 Coins" in place of {0} gives "x2 Coins on your cards!". A
// symbol's translation has to read well both here and in SLOTS_RESULT_THREE.
inline constexpr const char* SLOTS_RESULT_BOOST = "SLOTS_RESULT_BOOST";             // "{0} on your cards!"
inline constexpr const char* SLOTS_RESULT_LOSS = "SLOTS_RESULT_LOSS";               // "No luck this time"
// Two offers of a video that depend on the result: spinning again, and multiplying a prize already
// won. They match the button's two texts, SLOTS_BUTTON_SPIN and SLOTS_BUTTON_EXTRA_PRIZES, so the
// line and the button have to be chosen together.
inline constexpr const char* SLOTS_RESPIN_OFFER = "SLOTS_RESPIN_OFFER";             // "Watch a video to spin again"
inline constexpr const char* SLOTS_MULTI_OFFER = "SLOTS_MULTI_OFFER";               // "... multiply your prize ..."
// The slot machine's symbols by name, for its result: "Coins", "x2 Coins", "+5 Cash".
inline constexpr const char* SLOTS_SYMBOL_COIN = "SLOTS_SYMBOL_COIN";
inline constexpr const char* SLOTS_SYMBOL_CASH = "SLOTS_SYMBOL_CASH";
inline constexpr const char* SLOTS_SYMBOL_CARD = "SLOTS_SYMBOL_CARD";
inline constexpr const char* SLOTS_SYMBOL_PUZZLE = "SLOTS_SYMBOL_PUZZLE";
inline constexpr const char* SLOTS_SYMBOL_FRUIT = "SLOTS_SYMBOL_FRUIT";
// Coins and cash are the two symbols with boosts, each with a double, a triple and a plus five.
// Cards, puzzles and fruit have the plain name alone, so a key such as SLOTS_SYMBOL_DOUBLE_CARD
// does not exist.
inline constexpr const char* SLOTS_SYMBOL_DOUBLE_COIN = "SLOTS_SYMBOL_DOUBLE_COIN";
inline constexpr const char* SLOTS_SYMBOL_TRIPLE_COIN = "SLOTS_SYMBOL_TRIPLE_COIN";
// ADD5 is an amount added, not a factor: its text begins with "+5", where DOUBLE begins with "x2".
// The 5 stands in the text, so another amount needs new wording in all the tables.
inline constexpr const char* SLOTS_SYMBOL_ADD5_COIN = "SLOTS_SYMBOL_ADD5_COIN";
inline constexpr const char* SLOTS_SYMBOL_DOUBLE_CASH = "SLOTS_SYMBOL_DOUBLE_CASH";
inline constexpr const char* SLOTS_SYMBOL_TRIPLE_CASH = "SLOTS_SYMBOL_TRIPLE_CASH";
inline constexpr const char* SLOTS_SYMBOL_ADD5_CASH = "SLOTS_SYMBOL_ADD5_CASH";
// The lobby: the card-ticket counter's and the card-count stepper's labels, the round's price on the Play button
// ("1 card ticket", "{0} card tickets"), and the gift box's and the video reward's labels with the gift box's wait.
inline constexpr const char* LOBBY_CARD_TICKETS_LABEL = "LOBBY_CARD_TICKETS_LABEL";
inline constexpr const char* LOBBY_CARD_COUNT_LABEL = "LOBBY_CARD_COUNT_LABEL";
// The price of one card has a sentence without a {0}, and LOBBY_PLAY_COST_MANY takes the number: 1
// reads "1 card ticket" and 3 reads "3 card tickets". These two forms are all there are, so a
// language with more plural forms has to word the second to suit any larger number.
inline constexpr const char* LOBBY_PLAY_COST_ONE = "LOBBY_PLAY_COST_ONE";
inline constexpr const char* LOBBY_PLAY_COST_MANY = "LOBBY_PLAY_COST_MANY";
inline constexpr const char* LOBBY_GIFT_LABEL = "LOBBY_GIFT_LABEL";
// Stands in for the gift box's label while the box cannot be opened yet, so it should stay about
// as short as LOBBY_GIFT_LABEL.
inline constexpr const char* LOBBY_GIFT_WAIT = "LOBBY_GIFT_WAIT";
inline constexpr const char* LOBBY_VIDEO_LABEL = "LOBBY_VIDEO_LABEL";
// The sandbox advert's and purchase's overlay texts (the engine asks for them through its text hook).
inline constexpr const char* SANDBOX_AD_TITLE = "SANDBOX_AD_TITLE";
inline constexpr const char* SANDBOX_AD_BODY = "SANDBOX_AD_BODY";
// The countdown to the reward and, two keys below, the countdown to the end are separate texts,
// with REWARD_EARNED between them for a reward already reached.
inline constexpr const char* SANDBOX_AD_REWARD_IN = "SANDBOX_AD_REWARD_IN";
inline constexpr const char* SANDBOX_AD_REWARD_EARNED = "SANDBOX_AD_REWARD_EARNED";
inline constexpr const char* SANDBOX_AD_ENDS_IN = "SANDBOX_AD_ENDS_IN";
inline constexpr const char* SANDBOX_AD_THANKS = "SANDBOX_AD_THANKS";
inline constexpr const char* SANDBOX_AD_CLOSE = "SANDBOX_AD_CLOSE";
inline constexpr const char* SANDBOX_BANNER = "SANDBOX_BANNER";
// From here the texts belong to the sandbox purchase, not the advert. They have their own buy and
// cancel buttons, while the advert has a single close button.
inline constexpr const char* SANDBOX_STORE_MARK = "SANDBOX_STORE_MARK";
inline constexpr const char* SANDBOX_STORE_BODY = "SANDBOX_STORE_BODY";
inline constexpr const char* SANDBOX_STORE_BUY = "SANDBOX_STORE_BUY";
inline constexpr const char* SANDBOX_STORE_CANCEL = "SANDBOX_STORE_CANCEL";

// The 90-ball room: the card's badge after the numbers it still needs ("to go"), the jackpot dialog's title and
// line, and the give-up dialog's question in the purchase view, where no cards are at stake yet.
inline constexpr const char* UK_TOGO_TXT = "UK_TOGO_TXT";
// The 90-ball room's own jackpot dialog; the lotto's jackpot has LOTTO_JACKPOT_TITLE and
// LOTTO_JACKPOT_TXT. Closing this dialog is what the event EVENTS_UK_RESUME_BALL reports.
inline constexpr const char* UK_JACKPOT_TITLE = "UK_JACKPOT_TITLE";
inline constexpr const char* UK_JACKPOT_TXT = "UK_JACKPOT_TXT";
// Asked before any cards are at stake, so the wording should not warn of a loss; LEAVE_GAME_TXT is
// a separate text.
inline constexpr const char* UK_LEAVE_ROOM_TXT = "UK_LEAVE_ROOM_TXT";
// the lotto
inline constexpr const char* LOTTO_JACKPOT_TITLE = "LOTTO_JACKPOT_TITLE";
inline constexpr const char* LOTTO_NEXT_DRAW = "LOTTO_NEXT_DRAW";
// The lotto has two pages, normal and special, and each label is a key of its own, so a page's
// name does not have to be put together from parts.
inline constexpr const char* LOTTO_PAGE_NORMAL = "LOTTO_PAGE_NORMAL";
inline constexpr const char* LOTTO_PAGE_SPECIAL = "LOTTO_PAGE_SPECIAL";
inline constexpr const char* LOTTO_TICKET_TITLE = "LOTTO_TICKET_TITLE";
// Shown about a ticket already handed in; LOTTO_BUTTON_SUBMIT is the button that hands it in, and
// LOTTO_TIPS_INCOMPLETE is for a ticket that is not filled in yet. The three follow the ticket's
// state and should not be swapped.
inline constexpr const char* LOTTO_TICKET_SUBMITTED = "LOTTO_TICKET_SUBMITTED";
inline constexpr const char* LOTTO_BUTTON_SUBMIT = "LOTTO_BUTTON_SUBMIT";
inline constexpr const char* LOTTO_TIPS_INCOMPLETE = "LOTTO_TIPS_INCOMPLETE";
// The heading of a win. LOTTO_JACKPOT_TITLE above is the jackpot's standing title and says nothing
// about having won it.
inline constexpr const char* LOTTO_JACKPOT_WON = "LOTTO_JACKPOT_WON";
// A translation has to keep the {0}; without it the text still shows, but the amount won is
// missing.
inline constexpr const char* LOTTO_JACKPOT_TXT = "LOTTO_JACKPOT_TXT"; // {0}: the jackpot's cash
inline constexpr const char* LOTTO_NO_PRIZE_TXT = "LOTTO_NO_PRIZE_TXT";
// A lotto text added after this one also needs an entry in the lotto group of ADDED_TEXT_KEYS
// below. The order inside that list need not follow the declarations, as the settings and store
// groups there show.
inline constexpr const char* LOTTO_DRAW_TITLE = "LOTTO_DRAW_TITLE";

// Every added key, checked against the tables like ALL_TEXT_KEYS.
inline constexpr auto ADDED_TEXT_KEYS = std::to_array<std::string_view>({
    MSGBOX_INFO_TITLE,      MSGBOX_INFO_OK,          NOT_ENOUGH_CARDS_TXT,      NOT_ENOUGH_TICKETS_TXT,
    REWARD_BUTTON_COLLECT,  REWARD_BUTTON_NO_THANKS, SLOTS_BUTTON_SPIN,         SLOTS_BUTTON_EXTRA_PRIZES,
    LOBBY_MORE_GAME_TXT,    DAILY_TASK_CONTENT_1,    DAILY_TASK_CONTENT_2,      DAILY_TASK_CONTENT_3,
    DAILY_TASK_CONTENT_4,   DAILY_TASK_COMPLETE,     DAILY_TASK_REFRESHES_IN,   MORE_GAME_PLAY_BTN,
    MORE_GAME_REWARD_TITLE, MORE_GAME_REWARD_TXT,    PUZZLE_TITLE_TV,           PUZZLE_TITLE_LAPTOP,
    PUZZLE_TITLE_LVBAG,     PUZZLE_TITLE_PHONE,      PUZZLE_TITLE_IPAD,         PUZZLE_TITLE_IROBOT,
    PUZZLE_TITLE_NS,        PUZZLE_TITLE_HUICER,     PUZZLE_TITLE_PERFUME,      PUZZLE_TITLE_LIPSTICK,
    PUZZLE_TITLE_OTHER,     PUZZLE_REWARD_PIECE,     UK_WINNING_1_LINE,         UK_WINNING_2_LINE,
    UK_WINNING_HOUSE,       UK_WINNING_JACKPOT,      COUNTDOWN_SECONDS_FORMATE,
    // privacy gate and loading screen
    PRIVACY_TITLE, PRIVACY_TXT, PRIVACY_BUTTON_TERMS, PRIVACY_BUTTON_PRIVACY, PRIVACY_BUTTON_ACCEPT,
    LOADING_TIMEOUT_TXT, LOADING_BUTTON_RETRY, LOADING_DAMAGED_TXT,
    // the classic screen
    CLASSIC_ROUND_OVER,
    CLASSIC_AUTODAUB_ON,
    CLASSIC_START_READY,
    CLASSIC_START_GO,
    AUTODAUB_OFFER_TXT,
    AUTODAUB_OFFER_BTN,
    GETCARD_ADS_TITLE,
    GETCARD_ADS_TXT,
    GETCARD_ADS_LEFT,
    CLASSIC_ADDBALL_NO_COINS,
    // puzzle boxes
    PUZZLE_BOX_GRAND_PRIZES, PUZZLE_BOX_NO_CLOVER,
    // bubbles and the fruit collection
    BUBBLE_TITLE, BUBBLE_HINT, BUBBLE_ALL_TAKEN, FRUIT_TITLE, FRUIT_FREE_BUTTON, FRUIT_FREE_TOMORROW,
    FRUIT_REDEEM_BUTTON, FRUIT_REDEEM_TIPS, FRUIT_REWARD_TITLE,
    // the store
    PAY_NOT_SAVED_TXT,
    // the prize wheel
    SPIN_TITLE, SPIN_COUNT_TITLE, SPIN_SEGMENT_NONE, SPIN_REFILL_TIPS, SPIN_NO_SPINS_TIPS,
    // settings
    SETTINGS_BUTTON_TERMS_TXT,
    // the summary and the lobby
    SUMMARY_ADS_DOUBLE_TXT, LOBBY_LEAVE_GAME_TITLE, LOBBY_LEAVE_GAME_TXT,
    // side-feature entrances and daily tasks
    ENTRANCE_TASKS, ENTRANCE_BUBBLES, ENTRANCE_SPIN, ENTRANCE_LOTTO, DAILY_TASK_TITLE,
    // the bingo's display, the slot machine, the lobby's labels, the sandbox overlays
    CLASSIC_BINGO_DOUBLE, CLASSIC_BINGO_FULL_HOUSE, SLOTS_TITLE, SLOTS_SPINNING, SLOTS_RESULT_THREE,
    SLOTS_RESULT_BOOST, SLOTS_RESULT_LOSS, SLOTS_RESPIN_OFFER, SLOTS_MULTI_OFFER, SLOTS_SYMBOL_COIN, SLOTS_SYMBOL_CASH,
    SLOTS_SYMBOL_CARD, SLOTS_SYMBOL_PUZZLE, SLOTS_SYMBOL_FRUIT, SLOTS_SYMBOL_DOUBLE_COIN, SLOTS_SYMBOL_TRIPLE_COIN,
    SLOTS_SYMBOL_ADD5_COIN, SLOTS_SYMBOL_DOUBLE_CASH, SLOTS_SYMBOL_TRIPLE_CASH, SLOTS_SYMBOL_ADD5_CASH,
    LOBBY_CARD_TICKETS_LABEL, LOBBY_CARD_COUNT_LABEL, LOBBY_PLAY_COST_ONE, LOBBY_PLAY_COST_MANY, LOBBY_GIFT_LABEL,
    LOBBY_GIFT_WAIT, LOBBY_VIDEO_LABEL, SANDBOX_AD_TITLE, SANDBOX_AD_BODY, SANDBOX_AD_REWARD_IN,
    SANDBOX_AD_REWARD_EARNED, SANDBOX_AD_ENDS_IN, SANDBOX_AD_THANKS, SANDBOX_AD_CLOSE, SANDBOX_BANNER,
    SANDBOX_STORE_MARK, SANDBOX_STORE_BODY, SANDBOX_STORE_BUY, SANDBOX_STORE_CANCEL,
    // the 90-ball room
    UK_TOGO_TXT, UK_JACKPOT_TITLE, UK_JACKPOT_TXT, UK_LEAVE_ROOM_TXT,
    // the lotto
    LOTTO_JACKPOT_TITLE, LOTTO_NEXT_DRAW, LOTTO_PAGE_NORMAL, LOTTO_PAGE_SPECIAL, LOTTO_TICKET_TITLE,
    LOTTO_TICKET_SUBMITTED, LOTTO_BUTTON_SUBMIT, LOTTO_TIPS_INCOMPLETE, LOTTO_JACKPOT_WON, LOTTO_JACKPOT_TXT,
    LOTTO_NO_PRIZE_TXT, LOTTO_DRAW_TITLE,
});

} // namespace Zembrin::ConstData
