// Reading the 90-ball room table.
#include "config/UKConfig.h"

#include "config/ConfigJson.h"

namespace Zembrin {
namespace {

// {"configs": [ {room}, ... ]} with each room's two arrays: three levels.
constexpr int MAX_DEPTH = 4;

// A list of at least OUTCOME_COUNT and at most MAX_ENTRIES numbers, each from `min` to `max`.
bool ReadNumbers(const nlohmann::json& room, const char* key, float min, float max, std::vector<float>& out,
                 std::string& why) {
    // The `end()` test comes before the iterator is dereferenced, so a room without the key is
    // refused here with a reason.
    const auto member = room.find(key);
    if (member == room.end() || !member->is_array()) {
        why = std::string("\"") + key + "\" is missing or not a list";
        return false;
    }
    // Both lists must reach OUTCOME_COUNT, so indexes 0 to 3 exist in each. They are measured
    // separately: 4 chances beside 6 prizes pass, and the extra entries are kept.
    if (member->size() < SceneConfig::OUTCOME_COUNT || member->size() > UKConfig::MAX_ENTRIES) {
        why = std::string("\"") + key + "\" has " + std::to_string(member->size()) + " entries, not " +
              std::to_string(SceneConfig::OUTCOME_COUNT) + " to " + std::to_string(UKConfig::MAX_ENTRIES);
        return false;
    }
    out.clear();
    for (const nlohmann::json& entry : *member) {
        const std::optional<float> value = ConfigJson::AsFloat(entry);
        if (!value || *value < min || *value > max) {
            why = std::string("\"") + key + "\" holds an entry that is not a number from " + std::to_string(min) +
                  " to " + std::to_string(max);
            return false;
        }
        out.push_back(*value);
    }
    return true;
}

// Fills `room` member by member and stops at the first fault, so after a false return `room` may
// be half filled and must be discarded, as Read does.
bool ReadRoom(const nlohmann::json& json, SceneConfig& room, std::string& why) {
    if (!json.is_object()) {
        why = "a room is not an object";
        return false;
    }
    for (const char* key : {"id", "bet"}) {
        if (!json.contains(key) || json.at(key).is_null()) {
            why = std::string("a room has no \"") + key + "\"";
            return false;
        }
    }
    // The id is read before the bet and the lists, because the messages below use it to name the
    // room at fault.
    if (!ConfigJson::ReadInt(json, "id", room.id, why) || !ConfigJson::ReadInt(json, "bet", room.bet, why)) {
        return false;
    }
    if (room.bet < 1 || room.bet > UKConfig::MAX_BET) {
        why = "room " + std::to_string(room.id) + " has the bet " + std::to_string(room.bet) + ", not 1 to " +
              std::to_string(UKConfig::MAX_BET);
        return false;
    }
    if (!ReadNumbers(json, "line", 0.0f, 1.0f, room.line, why) ||
        !ReadNumbers(json, "bonus", 0.0f, UKConfig::MAX_BONUS, room.bonus, why)) {
        why = "room " + std::to_string(room.id) + ": " + why;
        return false;
    }
    // A later outcome above an earlier one could never be dealt: the earlier test always wins.
    for (size_t i = 1; i < room.line.size(); ++i) {
        // Equal neighbours pass. For 0.5, 0.3, 0.3, 0.1 nothing is reported, while 0.5, 0.3, 0.4,
        // 0.1 fails with entry 2, counted from zero.
        if (room.line[i] > room.line[i - 1]) {
            why = "room " + std::to_string(room.id) + ": \"line\" increases at entry " + std::to_string(i);
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<UKConfig> UKConfig::Read(std::string_view text, std::string& why) {
    const std::optional<nlohmann::json> json = ConfigJson::Parse(text, MAX_TEXT_BYTES, MAX_DEPTH, why);
    if (!json) {
        return std::nullopt;
    }
    if (!json->is_object()) {
        why = "the room table is not an object";
        return std::nullopt;
    }
    const auto rooms = json->find("configs");
    // The order matters: the iterator may only be dereferenced once it is known not to be `end()`,
    // and the size means a number of rooms only once the value is known to be an array.
    if (rooms == json->end() || !rooms->is_array() || rooms->empty() || rooms->size() > MAX_ROOMS) {
        why = "\"configs\" is missing, not a list, empty or longer than " + std::to_string(MAX_ROOMS);
        return std::nullopt;
    }
    UKConfig table;
    for (const nlohmann::json& entry : *rooms) {
        SceneConfig room;
        // One bad room refuses the whole table. Skipping it would shift the rooms after it, so
        // that room 3 would land in configs[1], the place of room 2.
        if (!ReadRoom(entry, room, why)) {
            return std::nullopt;
        }
        table.configs.push_back(std::move(room));
    }
    return table;
}

} // namespace Zembrin
