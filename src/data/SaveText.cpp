// Writing and reading the save text of the player's record.
//
// Sections:
//   Writing      TextWriter, and the record written member by member
//   Reading      the checked readers of numbers, MemberReader, and the record read over its defaults
//   SaveText     the public functions (at the end)
#include "data/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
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
    out.Member("lottoDrawResult", record.lottoDrawResult);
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

// Each reader below gives the value, or nothing for a value of the wrong kind; `clipped` is set when a number
// had to be brought into the field's range (a count beyond 32 bits keeps the largest count there is).

std::optional<int32_t> AsInt(const Json& value, bool& clipped) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(high)) {
            return static_cast<int32_t>(number);
        }
        clipped = true;
        return static_cast<int32_t>(high);
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        clipped = number < low || number > high;
        return static_cast<int32_t>(std::clamp(number, low, high));
    }
    if (value.is_number_float()) {
        // "5.0" is accepted as 5; a real fraction is not an integer.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) {
            return std::nullopt;
        }
        if (number < static_cast<double>(low) || number > static_cast<double>(high)) {
            clipped = true;
            return static_cast<int32_t>(number < 0 ? low : high);
        }
        return static_cast<int32_t>(number);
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

std::optional<float> AsFloat(const Json& value, bool& clipped) {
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
        clipped = true;
        return number < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    return rounded;
}

// A reward kind is kept by its number, even one this version of the game does not know, so that a record
// written by a newer version loses nothing on its way through.
std::optional<ENUM_REWARD> AsReward(const Json& value, bool& clipped) {
    const std::optional<int32_t> number = AsInt(value, clipped);
    return number ? std::optional<ENUM_REWARD>(static_cast<ENUM_REWARD>(*number)) : std::nullopt;
}

std::optional<bool> AsBool(const Json& value, bool&) {
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

std::optional<std::string> AsString(const Json& value, bool&) {
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

// Reads the members of one JSON object into fields that already hold their defaults: a missing member leaves
// the default; a member of the wrong kind leaves it too. Whatever of the text the record cannot keep is logged
// and listed in `losses`.
class MemberReader {
public:
    MemberReader(const Json& object, std::string where, std::vector<std::string>& losses)
        : object_(object), where_(std::move(where)), losses_(losses) {}

    // The member, or null when it is missing. A member that is JSON null counts as missing.
    const Json* Find(const char* name) const {
        const auto found = object_.find(name);
        if (found == object_.end() || found->is_null()) {
            return nullptr;
        }
        return &*found;
    }

    void Lost(std::string_view name, std::string_view what) const {
        std::string line = where_ + "." + std::string(name) + " " + std::string(what);
        Engine::Log::Warning("save text: " + line);
        losses_.push_back(std::move(line));
    }
    void Mistyped(std::string_view name) const { Lost(name, "has the wrong kind of value; the default is kept"); }

    void Read(const char* name, int32_t& field) const { ReadWith(name, field, AsInt); }
    void Read(const char* name, float& field) const { ReadWith(name, field, AsFloat); }
    void Read(const char* name, ENUM_REWARD& field) const { ReadWith(name, field, AsReward); }
    void Read(const char* name, bool& field) const { ReadWith(name, field, AsBool); }
    void Read(const char* name, std::string& field) const { ReadWith(name, field, AsString); }

    // A list of numbers. With `byIndex` the position is what an entry means (a fruit kind, a task, a bubble),
    // so a bad entry takes the default of its position; otherwise (identifiers) a bad entry is left out. Either
    // way the other entries are kept.
    void Read(const char* name, std::vector<int32_t>& field, bool byIndex) const {
        const Json* member = Find(name);
        if (member == nullptr) {
            return;
        }
        if (!member->is_array()) {
            Mistyped(name);
            return;
        }
        std::vector<int32_t> list;
        list.reserve(member->size());
        for (size_t i = 0; i < member->size(); ++i) {
            bool clipped = false;
            const std::optional<int32_t> number = AsInt((*member)[i], clipped);
            const std::string entry = std::string(name) + "[" + std::to_string(i) + "]";
            if (number) {
                list.push_back(*number);
                if (clipped) {
                    Lost(entry, "is out of range; the nearest value is kept");
                }
            } else if (byIndex) {
                list.push_back(i < field.size() ? field[i] : 0);
                Lost(entry, "has the wrong kind of value; the default is kept");
            } else {
                Lost(entry, "has the wrong kind of value; it is left out");
            }
        }
        field = std::move(list);
    }

    // Reads a list of objects, each element starting from `T{}` and read by `readElement`; an element that is
    // not an object is left out, the others are kept.
    template <typename T, typename ReadElement>
    void ReadObjects(const char* name, std::vector<T>& field, ReadElement readElement) const {
        const Json* member = Find(name);
        if (member == nullptr) {
            return;
        }
        if (!member->is_array()) {
            Mistyped(name);
            return;
        }
        std::vector<T> list;
        list.reserve(member->size());
        for (size_t i = 0; i < member->size(); ++i) {
            const std::string entry = std::string(name) + "[" + std::to_string(i) + "]";
            if (!(*member)[i].is_object()) {
                Lost(entry, "is not an object; it is left out");
                continue;
            }
            T item{};
            readElement(MemberReader((*member)[i], where_ + "." + entry, losses_), item);
            list.push_back(std::move(item));
        }
        field = std::move(list);
    }

    // A count or a balance never reads below zero.
    template <typename T>
    void NotNegative(const char* name, T& field) const {
        if (field < T{}) {
            Lost(name, "is negative; 0 is kept");
            field = T{};
        }
    }

    const std::string& Where() const { return where_; }
    std::vector<std::string>& Losses() const { return losses_; }

private:
    template <typename T, typename Convert>
    void ReadWith(const char* name, T& field, Convert convert) const {
        const Json* member = Find(name);
        if (member == nullptr) {
            return;
        }
        bool clipped = false;
        std::optional<T> value = convert(*member, clipped);
        if (!value) {
            Mistyped(name);
            return;
        }
        field = std::move(*value);
        if (clipped) {
            Lost(name, "is out of range; the nearest value is kept");
        }
    }

    const Json& object_;
    std::string where_;
    std::vector<std::string>& losses_;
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
    reader.NotNegative("Count", puzzle.Count);
}

// Lists indexed by a kind, a task or a bubble keep exactly their fixed length, so no later index runs past
// the end: a short list is completed from the defaults; entries beyond the length are dropped.
void FitLength(const MemberReader& reader, std::vector<int32_t>& list, const std::vector<int32_t>& defaults,
               const char* name) {
    if (list.size() > defaults.size()) {
        reader.Lost(name, "has " + std::to_string(list.size()) + " entries; only the first " +
                              std::to_string(defaults.size()) + " are kept");
        list.resize(defaults.size());
    }
    for (size_t i = list.size(); i < defaults.size(); ++i) {
        list.push_back(defaults[i]);
    }
}

// The puzzle counters follow the configured puzzles (the defaults' list) in their order; each takes the count
// of the first stored entry of the same name. A stored name that no configured puzzle has is kept after them,
// in its stored order, so a puzzle this version does not know loses nothing (the draws and the screens look
// only at configured names).
std::vector<PuzzleData> MatchPuzzles(const MemberReader& reader, const std::vector<PuzzleData>& stored,
                                     const std::vector<PuzzleData>& defaults) {
    std::vector<PuzzleData> result = defaults;
    std::vector<bool> taken(result.size(), false);
    for (const PuzzleData& entry : stored) {
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&](const PuzzleData& puzzle) { return puzzle.Name == entry.Name; });
        if (same == result.end()) {
            result.push_back(entry);
            taken.push_back(true);
            continue;
        }
        const auto index = static_cast<size_t>(same - result.begin());
        if (taken[index]) {
            reader.Lost("PuzzleCount", "lists \"" + entry.Name + "\" twice; the first is kept");
        } else {
            same->Count = entry.Count;
            taken[index] = true;
        }
    }
    return result;
}

void ReadPlayerData(const MemberReader& reader, PlayerData& player) {
    const PlayerData defaults = player;
    reader.Read("ShowAd", player.ShowAd);
    reader.Read("moreGameAwardList", player.moreGameAwardList, false);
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
    reader.NotNegative("CardTickets", player.CardTickets);
    reader.Read("UKTickets", player.UKTickets);
    reader.NotNegative("UKTickets", player.UKTickets);
    reader.Read("Coin", player.Coin);
    reader.NotNegative("Coin", player.Coin);
    reader.Read("Cash", player.Cash);
    reader.NotNegative("Cash", player.Cash);
    reader.Read("ClassicGamePlayCount", player.ClassicGamePlayCount);
    reader.NotNegative("ClassicGamePlayCount", player.ClassicGamePlayCount);
    reader.Read("FruitCount", player.FruitCount, true);
    FitLength(reader, player.FruitCount, defaults.FruitCount, "FruitCount");
    for (size_t i = 0; i < player.FruitCount.size(); ++i) {
        reader.NotNegative(("FruitCount[" + std::to_string(i) + "]").c_str(), player.FruitCount[i]);
    }
    std::vector<PuzzleData> stored = defaults.PuzzleCount;
    reader.ReadObjects("PuzzleCount", stored, ReadPuzzleData);
    player.PuzzleCount = MatchPuzzles(reader, stored, defaults.PuzzleCount);
    reader.Read("CloverCount", player.CloverCount);
    reader.NotNegative("CloverCount", player.CloverCount);
    reader.Read("SpinCount", player.SpinCount);
    reader.NotNegative("SpinCount", player.SpinCount);
    reader.Read("IsPayUser", player.IsPayUser);
    reader.Read("PayMaxPrice", player.PayMaxPrice);
}

// Reads a counter of the day (or of the player's life), which never goes below zero.
void ReadCount(const MemberReader& reader, const char* name, int32_t& field) {
    reader.Read(name, field);
    reader.NotNegative(name, field);
}

void ReadAppData(const MemberReader& reader, AppData& record) {
    const AppData defaults = record;
    if (const Json* player = reader.Find("PlayerData")) {
        if (player->is_object()) {
            ReadPlayerData(MemberReader(*player, "PlayerData", reader.Losses()), record.PlayerData);
        } else {
            reader.Mistyped("PlayerData");
        }
    }
    ReadCount(reader, "balloonAppearTimes", record.balloonAppearTimes);
    ReadCount(reader, "classicGameCount", record.classicGameCount);
    ReadCount(reader, "getFruitByAdsTimes", record.getFruitByAdsTimes);
    ReadCount(reader, "getCloverByAdsTimes", record.getCloverByAdsTimes);
    reader.Read("lottoNumbers", record.lottoNumbers);
    reader.Read("lottoDrawResult", record.lottoDrawResult);
    ReadCount(reader, "getSpinByAdsTimes", record.getSpinByAdsTimes);
    if (const Json* boxes = reader.Find("OpenedPuzzleBoxReward")) {
        if (boxes->is_object()) {
            MemberReader(*boxes, "OpenedPuzzleBoxReward", reader.Losses())
                .ReadObjects("AllItems", record.OpenedPuzzleBoxReward.AllItems, ReadRewardInfo);
        } else {
            reader.Mistyped("OpenedPuzzleBoxReward");
        }
    }
    ReadCount(reader, "dailyTaskProgress", record.dailyTaskProgress);
    ReadCount(reader, "dailyPlayCount", record.dailyPlayCount);
    reader.Read("DailyTaskRewardClicked", record.DailyTaskRewardClicked, true);
    FitLength(reader, record.DailyTaskRewardClicked, defaults.DailyTaskRewardClicked, "DailyTaskRewardClicked");
    reader.Read("DailyPuzzleBubbleClicked", record.DailyPuzzleBubbleClicked, true);
    FitLength(reader, record.DailyPuzzleBubbleClicked, defaults.DailyPuzzleBubbleClicked, "DailyPuzzleBubbleClicked");
    reader.Read("freeCardStartTime", record.freeCardStartTime);
    ReadCount(reader, "getCardByAdsTimes", record.getCardByAdsTimes);
    ReadCount(reader, "watchAdsInStore", record.watchAdsInStore);
    reader.Read("openBoxTime", record.openBoxTime);
    reader.Read("watchAdsTime", record.watchAdsTime);
    ReadCount(reader, "getAdsRewardCountInLobby", record.getAdsRewardCountInLobby);
    reader.Read("dayOfDailyData", record.dayOfDailyData);
    if (const Json* spin = reader.Find("spinReward")) {
        if (spin->is_object()) {
            const MemberReader spinReader(*spin, "spinReward", reader.Losses());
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

std::optional<AppData> SaveText::Read(std::string_view text, const AppData& defaults,
                                      std::vector<std::string>* losses) {
    std::vector<std::string> found;
    std::vector<std::string>& lost = losses ? *losses : found;
    // A record nests four levels; a text nested far deeper is refused before it is parsed.
    if (Engine::JsonLimits::NestingDepth(text) > Engine::JsonLimits::MAX_DEPTH) {
        Engine::Log::Warning("save text: nested deeper than any record");
        return std::nullopt;
    }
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
        ReadAppData(MemberReader(json, "AppData", lost), record);
        return record;
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("save text: could not be read: ") + error.what());
        return std::nullopt;
    }
}

} // namespace Zembrin
