// Writing and reading the save text of the player's record.
//
// Sections:
//   Writing      TextWriter, and the record written member by member
//   Reading      the checked readers of numbers, MemberReader, and the record read over its defaults
//   SaveText     the public functions (at the end)
#include "data/SaveText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Zembrin {

namespace {

using Json = nlohmann::ordered_json;

// ---- Writing ----

// The shortest text that reads back to exactly `value`; "0" for a value that is not finite.
void AppendFloatText(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    char text[32];
    // Without a format, to_chars gives the shortest text that reads back to the same float.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Writes the text straight into one string, member by member: the save manager writes the record in the frame
// in which it changed, so this stays clear of building a JSON tree first.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    void BeginObject() {
        Separate();
        out_ += '{';
        needComma_ = false;
    }
    void EndObject() {
        out_ += '}';
        needComma_ = true;
    }
    void BeginArray() {
        Separate();
        out_ += '[';
        needComma_ = false;
    }
    void EndArray() {
        out_ += ']';
        needComma_ = true;
    }
    // Member names are the record's own field names: plain ASCII, nothing to escape.
    void Key(std::string_view name) {
        Separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        needComma_ = false;
    }

    void Value(int32_t value) {
        Separate();
        char text[16];
        const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
        out_.append(text, result.ptr);
        needComma_ = true;
    }
    void Value(bool value) {
        Separate();
        out_ += value ? "true" : "false";
        needComma_ = true;
    }
    void Value(float value) {
        Separate();
        AppendFloatText(out_, value);
        needComma_ = true;
    }
    void Value(const std::string& value) {
        Separate();
        if (IsPlain(value)) {
            out_ += '"';
            out_ += value;
            out_ += '"';
        } else {
            // Escapes, other scripts and bytes that are not UTF-8 (written as replacement characters rather than
            // failing the save) go through the library's own writer.
            out_ += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        needComma_ = true;
    }

    template <typename T>
    void Member(std::string_view name, const T& value) {
        Key(name);
        Value(value);
    }
    void Member(std::string_view name, const std::vector<int32_t>& list) {
        Key(name);
        BeginArray();
        for (const int32_t item : list) {
            Value(item);
        }
        EndArray();
    }

private:
    void Separate() {
        if (needComma_) {
            out_ += ',';
        }
    }
    // Printable ASCII without a quote or a backslash is written as it stands.
    static bool IsPlain(std::string_view text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
                return false;
            }
        }
        return true;
    }
    std::string& out_;
    bool needComma_ = false;
};

void WriteRewardInfo(TextWriter& out, const RewardInfo& item) {
    out.BeginObject();
    out.Member("Type", static_cast<int32_t>(item.Type));
    out.Member("Count", item.Count);
    out.Member("BoxID", item.BoxID);
    out.Member("FruitID", item.FruitID);
    out.Member("PuzzleName", item.PuzzleName);
    out.EndObject();
}

void WritePuzzleData(TextWriter& out, const PuzzleData& puzzle) {
    out.BeginObject();
    out.Member("Name", puzzle.Name);
    out.Member("Count", puzzle.Count);
    out.EndObject();
}

template <typename T, typename WriteElement>
void WriteObjects(TextWriter& out, std::string_view name, const std::vector<T>& list, WriteElement writeElement) {
    out.Key(name);
    out.BeginArray();
    for (const T& item : list) {
        writeElement(out, item);
    }
    out.EndArray();
}

void WritePlayerData(TextWriter& out, const PlayerData& player) {
    out.BeginObject();
    out.Member("ShowAd", player.ShowAd);
    out.Member("moreGameAwardList", player.moreGameAwardList);
    out.Member("UserID", player.UserID);
    out.Member("Name", player.Name);
    out.Member("Level", player.Level);
    out.Member("Head", player.Head);
    out.Member("Nation", player.Nation);
    out.Member("Gender", player.Gender);
    out.Member("Exp", player.Exp);
    out.Member("ExpTotal", player.ExpTotal);
    out.Member("CreateData", player.CreateData);
    out.Member("CardTickets", player.CardTickets);
    out.Member("UKTickets", player.UKTickets);
    out.Member("Coin", player.Coin);
    out.Member("Cash", player.Cash);
    out.Member("ClassicGamePlayCount", player.ClassicGamePlayCount);
    out.Member("FruitCount", player.FruitCount);
    WriteObjects(out, "PuzzleCount", player.PuzzleCount, WritePuzzleData);
    out.Member("CloverCount", player.CloverCount);
    out.Member("SpinCount", player.SpinCount);
    out.Member("IsPayUser", player.IsPayUser);
    out.Member("PayMaxPrice", player.PayMaxPrice);
    out.EndObject();
}

void WriteAppData(TextWriter& out, const AppData& record) {
    out.BeginObject();
    out.Key("PlayerData");
    WritePlayerData(out, record.PlayerData);
    out.Member("balloonAppearTimes", record.balloonAppearTimes);
    out.Member("classicGameCount", record.classicGameCount);
    out.Member("getFruitByAdsTimes", record.getFruitByAdsTimes);
    out.Member("getCloverByAdsTimes", record.getCloverByAdsTimes);
    out.Member("lottoNumbers", record.lottoNumbers);
    out.Member("getSpinByAdsTimes", record.getSpinByAdsTimes);
    out.Key("OpenedPuzzleBoxReward");
    out.BeginObject();
    WriteObjects(out, "AllItems", record.OpenedPuzzleBoxReward.AllItems, WriteRewardInfo);
    out.EndObject();
    out.Member("dailyTaskProgress", record.dailyTaskProgress);
    out.Member("dailyPlayCount", record.dailyPlayCount);
    out.Member("DailyTaskRewardClicked", record.DailyTaskRewardClicked);
    out.Member("DailyPuzzleBubbleClicked", record.DailyPuzzleBubbleClicked);
    out.Member("freeCardStartTime", record.freeCardStartTime);
    out.Member("getCardByAdsTimes", record.getCardByAdsTimes);
    out.Member("watchAdsInStore", record.watchAdsInStore);
    out.Member("openBoxTime", record.openBoxTime);
    out.Member("watchAdsTime", record.watchAdsTime);
    out.Member("getAdsRewardCountInLobby", record.getAdsRewardCountInLobby);
    out.Member("dayOfDailyData", record.dayOfDailyData);
    if (record.spinReward.IsOwed()) {
        const PendingSpinReward& spin = record.spinReward;
        out.Key("spinReward");
        out.BeginObject();
        out.Member("Segment", spin.Segment);
        out.Member("Type", static_cast<int32_t>(spin.Type));
        out.Member("Count", spin.Count);
        out.Member("Multi", spin.Multi);
        out.Member("FruitID", spin.FruitID);
        out.Member("PuzzleName", spin.PuzzleName);
        out.Member("MultiWatched", spin.MultiWatched);
        out.EndObject();
    }
    out.EndObject();
}

// ---- Reading ----

std::optional<int32_t> AsInt(const Json& value) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(high)) {
            return static_cast<int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= low && number <= high) {
            return static_cast<int32_t>(number);
        }
    } else if (value.is_number_float()) {
        // "5.0" is accepted as 5; a real fraction is not an integer.
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && number >= static_cast<double>(low) &&
            number <= static_cast<double>(high)) {
            return static_cast<int32_t>(number);
        }
    }
    return std::nullopt;
}

// The float that a number of the text stands for. The parser gives the double nearest the text; rounding that
// double again to float is wrong for a few texts that lie almost halfway between two floats (7.038531e-26 is
// one), so the neighbours whose own shortest text reads as the same double are preferred.
float NearestFloat(double number) {
    const float rounded = static_cast<float>(number);
    const float candidates[] = {rounded, std::nextafter(rounded, -std::numeric_limits<float>::infinity()),
                                std::nextafter(rounded, std::numeric_limits<float>::infinity())};
    for (const float candidate : candidates) {
        const std::string text = SaveText::FloatText(candidate);
        double back = 0.0;
        const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), back);
        if (parsed.ec == std::errc() && back == number) {
            return candidate;
        }
    }
    return rounded;
}

std::optional<float> AsFloat(const Json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    // The largest float's shortest text lies a little above it as a double, so the range is judged after rounding.
    const float rounded = NearestFloat(number);
    if (!std::isfinite(rounded)) {
        return std::nullopt;
    }
    return rounded;
}

// Reads the members of one JSON object into fields that already hold their defaults: a missing member leaves
// the default, a member of the wrong kind leaves it too and is logged.
class MemberReader {
public:
    MemberReader(const Json& object, std::string_view where) : object_(object), where_(where) {}

    // The member, or null when it is missing. A member that is JSON null counts as missing.
    const Json* Find(const char* name) const {
        const auto found = object_.find(name);
        if (found == object_.end() || found->is_null()) {
            return nullptr;
        }
        return &*found;
    }

    void Mistyped(const char* name) const {
        Engine::Log::Warning("save text: " + std::string(where_) + "." + name + " has the wrong kind of value; " +
                             "the default is kept");
    }

    void Read(const char* name, int32_t& field) const { ReadWith(name, field, AsInt); }
    void Read(const char* name, float& field) const { ReadWith(name, field, AsFloat); }

    // A reward kind is kept by its number, even one this version of the game does not know, so that a record
    // written by a newer version loses nothing on its way through.
    void Read(const char* name, ENUM_REWARD& field) const {
        ReadWith(name, field, [](const Json& value) -> std::optional<ENUM_REWARD> {
            const std::optional<int32_t> number = AsInt(value);
            return number ? std::optional<ENUM_REWARD>(static_cast<ENUM_REWARD>(*number)) : std::nullopt;
        });
    }

    void Read(const char* name, bool& field) const {
        ReadWith(name, field, [](const Json& value) -> std::optional<bool> {
            return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
        });
    }

    void Read(const char* name, std::string& field) const {
        ReadWith(name, field, [](const Json& value) -> std::optional<std::string> {
            return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
        });
    }

    // A list with any element of the wrong kind is treated as a mistyped member as a whole.
    void Read(const char* name, std::vector<int32_t>& field) const {
        ReadWith(name, field, [](const Json& value) -> std::optional<std::vector<int32_t>> {
            if (!value.is_array()) {
                return std::nullopt;
            }
            std::vector<int32_t> list;
            list.reserve(value.size());
            for (const Json& element : value) {
                const std::optional<int32_t> number = AsInt(element);
                if (!number) {
                    return std::nullopt;
                }
                list.push_back(*number);
            }
            return list;
        });
    }

    // Reads a list of objects, each element starting from `T{}` and read by `readElement`.
    template <typename T, typename ReadElement>
    void ReadObjects(const char* name, std::vector<T>& field, ReadElement readElement) const {
        ReadWith(name, field, [&](const Json& value) -> std::optional<std::vector<T>> {
            if (!value.is_array()) {
                return std::nullopt;
            }
            std::vector<T> list;
            list.reserve(value.size());
            for (const Json& element : value) {
                if (!element.is_object()) {
                    return std::nullopt;
                }
                T item{};
                readElement(MemberReader(element, std::string(where_) + "." + name), item);
                list.push_back(std::move(item));
            }
            return list;
        });
    }

private:
    template <typename T, typename Convert>
    void ReadWith(const char* name, T& field, Convert convert) const {
        const Json* member = Find(name);
        if (member == nullptr) {
            return;
        }
        std::optional<T> value = convert(*member);
        if (value) {
            field = std::move(*value);
        } else {
            Mistyped(name);
        }
    }

    const Json& object_;
    std::string where_;
};

void ReadRewardInfo(const MemberReader& reader, RewardInfo& item) {
    reader.Read("Type", item.Type);
    reader.Read("Count", item.Count);
    reader.Read("BoxID", item.BoxID);
    reader.Read("FruitID", item.FruitID);
    reader.Read("PuzzleName", item.PuzzleName);
}

void ReadPuzzleData(const MemberReader& reader, PuzzleData& puzzle) {
    reader.Read("Name", puzzle.Name);
    reader.Read("Count", puzzle.Count);
}

// Lists indexed by a kind, a task or a bubble keep exactly their fixed length, so no later index runs past
// the end: a short list is completed from the defaults, entries beyond the length are dropped.
void FitLength(std::vector<int32_t>& list, const std::vector<int32_t>& defaults, const char* name) {
    if (list.size() > defaults.size()) {
        Engine::Log::Warning("save text: " + std::string(name) + " has " + std::to_string(list.size()) +
                             " entries; only the first " + std::to_string(defaults.size()) + " are kept");
        list.resize(defaults.size());
    }
    for (size_t i = list.size(); i < defaults.size(); ++i) {
        list.push_back(defaults[i]);
    }
}

// The puzzle counters follow the configured puzzles (the defaults' list) in their order; each takes the count
// of the first stored entry of the same name. A stored name that no configured puzzle has is dropped, since
// every reader of the list looks the puzzle's target up by name.
std::vector<PuzzleData> MatchPuzzles(const std::vector<PuzzleData>& stored, const std::vector<PuzzleData>& defaults) {
    std::vector<PuzzleData> result = defaults;
    std::vector<bool> taken(result.size(), false);
    for (const PuzzleData& entry : stored) {
        bool known = false;
        for (size_t i = 0; i < result.size(); ++i) {
            if (result[i].Name == entry.Name) {
                known = true;
                if (!taken[i]) {
                    result[i].Count = entry.Count;
                    taken[i] = true;
                } else {
                    Engine::Log::Warning("save text: puzzle \"" + entry.Name + "\" is listed twice; the first is kept");
                }
                break;
            }
        }
        if (!known) {
            Engine::Log::Warning("save text: unknown puzzle \"" + entry.Name + "\" dropped");
        }
    }
    return result;
}

void ReadPlayerData(const MemberReader& reader, PlayerData& player) {
    const PlayerData defaults = player;
    reader.Read("ShowAd", player.ShowAd);
    reader.Read("moreGameAwardList", player.moreGameAwardList);
    reader.Read("UserID", player.UserID);
    reader.Read("Name", player.Name);
    reader.Read("Level", player.Level);
    reader.Read("Head", player.Head);
    reader.Read("Nation", player.Nation);
    reader.Read("Gender", player.Gender);
    reader.Read("Exp", player.Exp);
    reader.Read("ExpTotal", player.ExpTotal);
    reader.Read("CreateData", player.CreateData);
    reader.Read("CardTickets", player.CardTickets);
    reader.Read("UKTickets", player.UKTickets);
    reader.Read("Coin", player.Coin);
    reader.Read("Cash", player.Cash);
    reader.Read("ClassicGamePlayCount", player.ClassicGamePlayCount);
    reader.Read("FruitCount", player.FruitCount);
    FitLength(player.FruitCount, defaults.FruitCount, "FruitCount");
    std::vector<PuzzleData> stored = defaults.PuzzleCount;
    reader.ReadObjects("PuzzleCount", stored, ReadPuzzleData);
    player.PuzzleCount = MatchPuzzles(stored, defaults.PuzzleCount);
    reader.Read("CloverCount", player.CloverCount);
    reader.Read("SpinCount", player.SpinCount);
    reader.Read("IsPayUser", player.IsPayUser);
    reader.Read("PayMaxPrice", player.PayMaxPrice);
}

void ReadAppData(const MemberReader& reader, AppData& record) {
    const AppData defaults = record;
    if (const Json* player = reader.Find("PlayerData")) {
        if (player->is_object()) {
            ReadPlayerData(MemberReader(*player, "PlayerData"), record.PlayerData);
        } else {
            reader.Mistyped("PlayerData");
        }
    }
    reader.Read("balloonAppearTimes", record.balloonAppearTimes);
    reader.Read("classicGameCount", record.classicGameCount);
    reader.Read("getFruitByAdsTimes", record.getFruitByAdsTimes);
    reader.Read("getCloverByAdsTimes", record.getCloverByAdsTimes);
    reader.Read("lottoNumbers", record.lottoNumbers);
    reader.Read("getSpinByAdsTimes", record.getSpinByAdsTimes);
    if (const Json* boxes = reader.Find("OpenedPuzzleBoxReward")) {
        if (boxes->is_object()) {
            MemberReader(*boxes, "OpenedPuzzleBoxReward")
                .ReadObjects("AllItems", record.OpenedPuzzleBoxReward.AllItems, ReadRewardInfo);
        } else {
            reader.Mistyped("OpenedPuzzleBoxReward");
        }
    }
    reader.Read("dailyTaskProgress", record.dailyTaskProgress);
    reader.Read("dailyPlayCount", record.dailyPlayCount);
    reader.Read("DailyTaskRewardClicked", record.DailyTaskRewardClicked);
    FitLength(record.DailyTaskRewardClicked, defaults.DailyTaskRewardClicked, "DailyTaskRewardClicked");
    reader.Read("DailyPuzzleBubbleClicked", record.DailyPuzzleBubbleClicked);
    FitLength(record.DailyPuzzleBubbleClicked, defaults.DailyPuzzleBubbleClicked, "DailyPuzzleBubbleClicked");
    reader.Read("freeCardStartTime", record.freeCardStartTime);
    reader.Read("getCardByAdsTimes", record.getCardByAdsTimes);
    reader.Read("watchAdsInStore", record.watchAdsInStore);
    reader.Read("openBoxTime", record.openBoxTime);
    reader.Read("watchAdsTime", record.watchAdsTime);
    reader.Read("getAdsRewardCountInLobby", record.getAdsRewardCountInLobby);
    reader.Read("dayOfDailyData", record.dayOfDailyData);
    if (const Json* spin = reader.Find("spinReward")) {
        if (spin->is_object()) {
            const MemberReader spinReader(*spin, "spinReward");
            spinReader.Read("Segment", record.spinReward.Segment);
            spinReader.Read("Type", record.spinReward.Type);
            spinReader.Read("Count", record.spinReward.Count);
            spinReader.Read("Multi", record.spinReward.Multi);
            spinReader.Read("FruitID", record.spinReward.FruitID);
            spinReader.Read("PuzzleName", record.spinReward.PuzzleName);
            spinReader.Read("MultiWatched", record.spinReward.MultiWatched);
        } else {
            reader.Mistyped("spinReward");
        }
    }
}

} // namespace

std::string SaveText::FloatText(float value) {
    std::string out;
    AppendFloatText(out, value);
    return out;
}

std::string SaveText::Write(const AppData& record) {
    std::string out;
    // A full record's text is under 2 KB; one allocation for the usual case.
    out.reserve(2048);
    TextWriter writer(out);
    WriteAppData(writer, record);
    return out;
}

std::optional<AppData> SaveText::Read(std::string_view text, const AppData& defaults) {
    try {
        const Json json = Json::parse(text, nullptr, false);
        if (json.is_discarded()) {
            Engine::Log::Warning("save text: not valid JSON");
            return std::nullopt;
        }
        if (!json.is_object()) {
            Engine::Log::Warning("save text: not a JSON object");
            return std::nullopt;
        }
        AppData record = defaults;
        ReadAppData(MemberReader(json, "AppData"), record);
        return record;
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("save text: could not be read: ") + error.what());
        return std::nullopt;
    }
}

} // namespace Zembrin
