// Reading the remote configuration defensively.
#include "config/configConfig.h"

#include "config/ConfigJson.h"
#include "engine/core/Log.h"

namespace Zembrin {
namespace {

// {"MoreGame": [ {..} ]}: three levels; a little room for members the game does not read.
constexpr int MAX_DEPTH = 8;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool ReadGame(const nlohmann::json& json, MoreGameDefine& game, std::string& why) {
    if (!json.is_object()) {
        why = "a \"MoreGame\" entry is not an object";
        return false;
    }
    // The chain stops at the first member that fails, so `why` keeps the reason for that one and
    // the members after it stay at their defaults.
    return ConfigJson::ReadInt(json, "Id", game.Id, why) &&
           ConfigJson::ReadString(json, "name", configConfig::MAX_NAME_BYTES, game.name, why) &&
           ConfigJson::ReadString(json, "content", configConfig::MAX_CONTENT_BYTES, game.content, why) &&
           ConfigJson::ReadString(json, "openLink", configConfig::MAX_LINK_BYTES, game.openLink, why) &&
           ConfigJson::ReadString(json, "localIcon", configConfig::MAX_LINK_BYTES, game.localIcon, why) &&
           ConfigJson::ReadString(json, "remoteIcon", configConfig::MAX_LINK_BYTES, game.remoteIcon, why) &&
           ConfigJson::ReadInt(json, "award", game.award, why) &&
           ConfigJson::ReadInt(json, "isOpen", game.isOpen, why) && ConfigJson::ReadInt(json, "sort", game.sort, why);
}

bool ReadTest(const nlohmann::json& json, ABTestDefine& test, std::string& why) {
    if (!json.is_object()) {
        why = "an \"ABTest\" entry is not an object";
        return false;
    }
    if (!ConfigJson::ReadString(json, "Id", configConfig::MAX_NAME_BYTES, test.Id, why) ||
        !ConfigJson::ReadString(json, "Key", configConfig::MAX_NAME_BYTES, test.Key, why) ||
        !ConfigJson::ReadInt(json, "Rate_A", test.Rate_A, why) ||
        !ConfigJson::ReadInt(json, "Rate_B", test.Rate_B, why)) {
        return false;
    }
    // Each rate is checked on its own, with 0 and MAX_RATE both accepted. This runs after all four
    // members are read, so the message can name the test by its Key.
    for (int32_t rate : {test.Rate_A, test.Rate_B}) {
        if (rate < 0 || rate > configConfig::MAX_RATE) {
            why = "the A/B test \"" + test.Key + "\" has the rate " + std::to_string(rate) + ", not 0 to " +
                  std::to_string(configConfig::MAX_RATE);
            return false;
        }
    }
    return true;
}

// The list under `key`: absent or null is an empty list; anything but an array of at most `max` entries fails.
const nlohmann::json* ListOf(const nlohmann::json& json, const char* key, size_t max, std::string& why) {
    // The empty list is static because its address is returned and must outlive the call.
    // Otherwise the pointer leads into `json`, so the caller has to keep the parsed document alive
    // while it walks the list.
    static const nlohmann::json EMPTY = nlohmann::json::array();
    const auto member = json.find(key);
    if (member == json.end() || member->is_null()) {
        return &EMPTY;
    }
    if (!member->is_array()) {
        why = std::string("\"") + key + "\" is not a list";
        return nullptr;
    }
    if (member->size() > max) {
        why = std::string("\"") + key + "\" has " + std::to_string(member->size()) + " entries, more than " +
              std::to_string(max);
        return nullptr;
    }
    return &*member;
}

} // namespace

// Works in two passes: first every byte must be printable ASCII outside the listed quotes,
// brackets, backslash and backtick, then the link must begin with one of the three schemes. An
// empty link passes the first loop untouched and is refused by the second.
bool configConfig::IsOpenableLink(std::string_view link) {
    for (char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned value makes the range test plain: a space (0x20) and control characters
        // fall below it, while DEL and the bytes of any non-ASCII character fall above. Such
        // characters must arrive percent-encoded.
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') {
            return false;
        }
    }
    for (std::string_view scheme : {"https://", "market://", "itms-apps://"}) {
        if (StartsWithIgnoringCase(link, scheme) && link.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

std::optional<configConfig> configConfig::Read(std::string_view text, std::string& why) {
    const std::optional<nlohmann::json> json = ConfigJson::Parse(text, MAX_TEXT_BYTES, MAX_DEPTH, why);
    if (!json) {
        return std::nullopt;
    }
    if (!json->is_object()) {
        why = "the configuration is not an object";
        return std::nullopt;
    }
    // At least one of the two lists must be present and not null, so an unrelated object such as
    // {"error": 1} is refused instead of passing as an empty configuration. An empty list does
    // count as present.
    const bool named = (json->contains("MoreGame") && !json->at("MoreGame").is_null()) ||
                       (json->contains("ABTest") && !json->at("ABTest").is_null());
    if (!named) {
        why = "the object has neither \"MoreGame\" nor \"ABTest\"";
        return std::nullopt;
    }
    const nlohmann::json* games = ListOf(*json, "MoreGame", MAX_GAMES, why);
    // The tests are looked up only if the games were found in order; otherwise a second failure
    // could overwrite the reason already in `why`.
    const nlohmann::json* tests = games ? ListOf(*json, "ABTest", MAX_TESTS, why) : nullptr;
    if (!games || !tests) {
        return std::nullopt;
    }

    configConfig config;
    for (const nlohmann::json& entry : *games) {
        MoreGameDefine game;
        // An entry that cannot be read fails the whole configuration, whereas one that reads well
        // but has an unusable link or award is only dropped with a warning, and the others stay.
        if (!ReadGame(entry, game, why)) {
            return std::nullopt;
        }
        if (!IsOpenableLink(game.openLink)) {
            Engine::Log::Warning("config: the advertised game " + std::to_string(game.Id) +
                                 " is dropped: its link is not an https page or a store link");
            continue;
        }
        if (game.award < 0 || game.award > MAX_AWARD) {
            Engine::Log::Warning("config: the advertised game " + std::to_string(game.Id) + " is dropped: its award " +
                                 std::to_string(game.award) + " is outside 0 to " + std::to_string(MAX_AWARD));
            continue;
        }
        config.MoreGame.push_back(std::move(game));
    }
    for (const nlohmann::json& entry : *tests) {
        ABTestDefine test;
        // Tests are not dropped one by one: a single rate out of range discards the result,
        // including the games already collected.
        if (!ReadTest(entry, test, why)) {
            return std::nullopt;
        }
        config.ABTest.push_back(std::move(test));
    }
    // Both lists may be empty here, for instance when every game was dropped and no tests were
    // given, so callers must not count on a first entry.
    return config;
}

} // namespace Zembrin
