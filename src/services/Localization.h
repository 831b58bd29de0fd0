// The texts in the player's language: the table of the current language, looking keys up (with escapes and
// format arguments), and the localized labels on screen, which follow every change of language and give the two
// Chinese languages their own fonts.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/LocalizationTable.h"
#include "services/LocalizedText.h"
#include "services/TextFormat.h"

namespace Zembrin::Engine {
class Node;
}

namespace Zembrin {

class Localization {
public:
    // Languages are numbers; these are the ones the game has tables for.
    static constexpr int UNSPECIFIED = 0; // means the default
    static constexpr int CHINESE_SIMPLIFIED = 8;
    static constexpr int CHINESE_TRADITIONAL = 9;
    static constexpr int ENGLISH = 14;
    static constexpr int FRENCH = 18;
    static constexpr int GERMAN = 20;
    static constexpr int ITALIAN = 26;
    static constexpr int SPANISH = 45;
    static constexpr int TURKISH = 48;
    static constexpr int DEFAULT_LANGUAGE = ENGLISH;
    static constexpr std::array<int, 8> LANGUAGES = {
        CHINESE_SIMPLIFIED, CHINESE_TRADITIONAL, ENGLISH, FRENCH, GERMAN, ITALIAN, SPANISH, TURKISH};

    // The font resources the two Chinese languages show every label in.
    static constexpr const char* CHINESE_SIMPLIFIED_FONT = "Fonts/hanticuyuanjianti";
    static constexpr const char* CHINESE_TRADITIONAL_FONT = "Fonts/fangzhengcuyuanfanti";
    // The folder of the tables under the asset folder.
    static constexpr const char* TABLE_FOLDER = "Localization";
    // What a missing key and a format that cannot be applied show, followed by the details.
    static constexpr const char* NO_KEY = "[No Key]";
    static constexpr const char* FORMAT_ERROR = "[Error]";

    // The table's file name without ".xml" ("English", "ChineseSimplified"); empty for a language without one.
    static std::string_view TableName(int language);
    // The code of the language panel ("en", "zh_t"), and the language of a code (UNSPECIFIED when unknown).
    static std::string_view LanguageCode(int language);
    static int LanguageOfCode(std::string_view code);
    // Where a language's table lives under an asset folder; empty for a language without one.
    static std::filesystem::path TableFile(const std::filesystem::path& assetDir, int language);

    // Stores the number under "Setting.Language", loads that language's table and refreshes every label.
    // UNSPECIFIED loads the default. A language whose table cannot be read (or that has none) is logged as
    // "Non-existent Language:" and its name, and English is loaded in its place so the game always has texts;
    // the result is then false.
    bool SetLanguage(int language);
    // The language whose texts are showing. Before any SetLanguage the stored "Setting.Language" is loaded first.
    int CurrentLanguage();
    static constexpr int DefaultLanguage() { return DEFAULT_LANGUAGE; }

    // The key's text with its escapes resolved; "[No Key]" and the key (with a warning) when the table has none.
    std::string GetText(std::string_view key);
    // The key's text used as a composite format ("+{0}", "{0}/{1}") filled with `args`. When the format cannot
    // be applied: "[Error]" followed by the key, the text, the arguments and the reason, separated by commas.
    std::string GetText(std::string_view key, std::span<const TextFormat::Arg> args);
    std::string GetText(std::string_view key, std::initializer_list<TextFormat::Arg> args) {
        return GetText(key, std::span<const TextFormat::Arg>(args.begin(), args.size()));
    }
    bool HasKey(std::string_view key);

    // The font a label shows in the current language: a Chinese font, or the label's own.
    std::string_view FontFor(std::string_view ownFont);

    // How the current language writes numbers: "1,000.5" in English and Chinese, "1 000,5" in French (with a
    // no-break space), "1.000,5" in German, Italian, Spanish and Turkish.
    TextFormat::NumberStyle NumberStyle();
    static TextFormat::NumberStyle NumberStyleOf(int language);
    // A whole number in groups of three digits ("12,345"; "12 345", "12.345").
    std::string FormatCount(int64_t value);
    // An amount with up to three decimals, in groups ("1,234.5"; "1 234,5", "1.234,5").
    std::string FormatAmount(float value);

    // Makes `node` a localized label (or changes the one it is) and shows it at once. The first call remembers
    // the node's font as its own. An empty key leaves the node's text and font as they are.
    void SetLabel(Engine::Node& node, std::string key, std::vector<TextFormat::Arg> args = {});
    // New arguments for a label (made with an empty key when the node is none yet), shown at once.
    void SetLabelArgs(Engine::Node& node, std::vector<TextFormat::Arg> args);
    // Stops treating `node` as a label and gives it its own font back; its text stays.
    void RemoveLabel(Engine::Node& node);
    // The label of `node`, or null.
    const LocalizedText* FindLabel(const Engine::Node& node) const;
    // Shows every label again (a screen calls it for its own tree when it starts); destroyed labels are dropped.
    void RefreshLabels();
    void RefreshLabelsUnder(const Engine::Node& root);
    // The labels whose nodes still exist.
    size_t LabelCount();

private:
    // Loads `language`'s table into the map; false (logged) when it cannot be read.
    bool Load(int language);
    void EnsureLoaded();
    void Show(LocalizedText& label);
    void DropDeadLabels();

    std::optional<int> current_;
    LocalizationTable table_;
    std::unordered_map<const Engine::Node*, LocalizedText> labels_;
};

} // namespace Zembrin
