// The current language's table, the look-ups, and the labels that follow the language.
#include "services/Localization.h"

#include <utility>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"

namespace Zembrin {
namespace {

struct LanguageInfo {
    int number;
    std::string_view table;
    std::string_view code;
};

// One row per language with a table. Rows are searched by number or code, never indexed, as the
// numbers have gaps (8, 9, 14, 18 and so on). A new language needs a row here as well as its
// constant and its place in `LANGUAGES`.
constexpr std::array<LanguageInfo, 8> LANGUAGE_INFO = {{
    {Localization::CHINESE_SIMPLIFIED, "ChineseSimplified", "zh"},
    {Localization::CHINESE_TRADITIONAL, "ChineseTraditional", "zh_t"},
    {Localization::ENGLISH, "English", "en"},
    {Localization::FRENCH, "French", "fr"},
    {Localization::GERMAN, "German", "de"},
    {Localization::ITALIAN, "Italian", "it"},
    {Localization::SPANISH, "Spanish", "es"},
    {Localization::TURKISH, "Turkish", "tr"},
}};

// Null for `UNSPECIFIED` and for any number without a row, which the callers turn into an empty
// name.
const LanguageInfo* InfoOf(int language) {
    for (const LanguageInfo& info : LANGUAGE_INFO) {
        if (info.number == language) {
            return &info;
        }
    }
    return nullptr;
}

// The name a log line gives a language: its table name, or its number when it has none.
std::string NameOf(int language) {
    const std::string_view table = Localization::TableName(language);
    return table.empty() ? std::to_string(language) : std::string(table);
}

} // namespace

std::string_view Localization::TableName(int language) {
    const LanguageInfo* info = InfoOf(language);
    return info ? info->table : std::string_view();
}

std::string_view Localization::LanguageCode(int language) {
    const LanguageInfo* info = InfoOf(language);
    return info ? info->code : std::string_view();
}

int Localization::LanguageOfCode(std::string_view code) {
    for (const LanguageInfo& info : LANGUAGE_INFO) {
        // The whole code must match, case included: "zh" and "zh_t" stay distinct, and "EN" gives
        // `UNSPECIFIED`.
        if (info.code == code) {
            return info.number;
        }
    }
    return UNSPECIFIED;
}

std::filesystem::path Localization::TableFile(const std::filesystem::path& assetDir, int language) {
    const std::string_view table = TableName(language);
    // The empty path tells `Load` that there is nothing to read. For `ENGLISH` the result ends in
    // "Localization/English.xml".
    if (table.empty()) {
        return {};
    }
    return assetDir / TABLE_FOLDER / (std::string(table) + ".xml");
}

bool Localization::Load(int language) {
    // This reason stands when the language has no file to try.
    std::string reason = "the game has no table for it";
    std::optional<LocalizationTable> loaded;
    const std::filesystem::path file = TableFile(Engine::Runtime::Get().AssetDir(), language);
    if (!file.empty()) {
        loaded = LocalizationTable::Load(file, &reason);
    }
    if (!loaded) {
        Engine::Log::Error("Non-existent Language:" + NameOf(language) + " (" + reason + ")");
        return false;
    }
    // Table and language change together and only after a successful read, so a failed load leaves
    // the previous pair in force. Choosing a substitute is left to the callers.
    table_ = std::move(*loaded);
    current_ = language;
    return true;
}

// The first text separates groups of three digits, the second the decimals. A language not listed
// gets the English style.
TextFormat::NumberStyle Localization::NumberStyleOf(int language) {
    switch (language) {
    case FRENCH:
        return {"\u00A0", ","};
    case GERMAN:
    case ITALIAN:
    case SPANISH:
    case TURKISH:
        return {".", ","};
    default:
        return {",", "."};
    }
}

TextFormat::NumberStyle Localization::NumberStyle() {
    // Without a runtime there is no stored language to read: the default's way.
    if (!current_ && !Engine::Runtime::TryGet()) {
        return NumberStyleOf(DEFAULT_LANGUAGE);
    }
    return NumberStyleOf(CurrentLanguage());
}

std::string Localization::FormatCount(int64_t value) {
    // The number is first written with "," and ".", then put into the language's style: 12345
    // becomes "12,345" and, in German, "12.345".
    return TextFormat::InStyle(TextFormat::FormatValue(TextFormat::Arg(value), "#,##0").value_or("0"), NumberStyle());
}

std::string Localization::FormatAmount(float value) {
    // The "#" places drop trailing zeros: 1234.5 gives "1,234.5", not "1,234.500", before the
    // style is applied.
    return TextFormat::InStyle(TextFormat::FormatValue(TextFormat::Arg(value), "#,##0.###").value_or("0"),
                               NumberStyle());
}

bool Localization::SetLanguage(int language) {
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    // The number is stored as asked, before `UNSPECIFIED` is swapped for the default, so the
    // preference keeps saying "no choice made" rather than English.
    prefs.SetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE, language);
    if (language == UNSPECIFIED) {
        Engine::Log::Info("Language Unspecified! Using Default Language!");
        language = DEFAULT_LANGUAGE;
    }
    const bool loaded = Load(language);
    if (!loaded && language != DEFAULT_LANGUAGE) {
        // A missing or broken table must not leave the game without texts: English takes its place.
        Engine::Log::Warning("Localization: " + NameOf(language) + " cannot be shown; using English instead");
        // Overwrites the number stored above, so the next start does not try the unreadable table
        // again.
        prefs.SetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE, DEFAULT_LANGUAGE);
        if (!Load(DEFAULT_LANGUAGE)) {
            // With English unreadable too, the old table is emptied; otherwise the previous
            // language's texts would go on showing while the current language says English.
            table_ = LocalizationTable();
            current_ = DEFAULT_LANGUAGE;
        }
    } else if (!loaded) {
        table_ = LocalizationTable();
        current_ = DEFAULT_LANGUAGE;
    }
    prefs.Save();
    // Labels are refreshed before the event goes out, so its handlers find them already in the new
    // language.
    RefreshLabels();
    MyEventHandler::Brocast(ConstData::EVENTS_ON_LANGUAGE_CHANGED, MyEventHandler::ALL, EventData{});
    // False even when English was loaded instead: the result is about the language asked for.
    return loaded;
}

void Localization::EnsureLoaded() {
    // `current_` is empty only until the first load or fallback, so the stored preference is read
    // once and later look-ups return here.
    if (current_) {
        return;
    }
    int language = Engine::Runtime::Get().Prefs().GetInt(ConstData::PREFS_KEY_SETTING_LANGUAGE, UNSPECIFIED);
    if (language == UNSPECIFIED) {
        Engine::Log::Info("Language Unspecified! Using Default Language!");
        language = DEFAULT_LANGUAGE;
    }
    // The middle test avoids reading a failed default table twice. If 20 (German) is stored and
    // unreadable, 14 (English) is tried next. Unlike `SetLanguage`, this leaves the preference as
    // it was.
    if (!Load(language) && (language == DEFAULT_LANGUAGE || !Load(DEFAULT_LANGUAGE))) {
        current_ = DEFAULT_LANGUAGE; // no table at all: every look-up shows its key as missing
    }
}

int Localization::CurrentLanguage() {
    EnsureLoaded();
    // Every path through `EnsureLoaded` leaves `current_` set, so it can be dereferenced here.
    return *current_;
}

bool Localization::HasKey(std::string_view key) {
    EnsureLoaded();
    return table_.Find(key) != nullptr;
}

std::string Localization::GetText(std::string_view key) {
    EnsureLoaded();
    const std::string* value = table_.Find(key);
    if (!value) {
        Engine::Log::Warning("Non-existent Key:" + std::string(key));
        return std::string(NO_KEY) + std::string(key);
    }
    // The table keeps the raw text; escapes are resolved at each look-up.
    return LocalizationTable::ResolveEscapes(*value);
}

std::string Localization::GetText(std::string_view key, std::span<const TextFormat::Arg> args) {
    EnsureLoaded();
    // A missing key takes the plain look-up, so its "[No Key]" text is never treated as a format.
    if (!table_.Find(key)) {
        return GetText(key);
    }
    const std::string value = GetText(key);
    std::string reason;
    if (std::optional<std::string> text = TextFormat::Format(value, args, &reason)) {
        return std::move(*text);
    }
    // The text to be shown names everything needed to find the fault: key "K" with text "{0}/{1}"
    // and the one argument 3 gives "[Error]K,{0}/{1},3," and then the reason.
    std::string error = std::string(FORMAT_ERROR) + std::string(key) + "," + value;
    for (const TextFormat::Arg& arg : args) {
        error += "," + arg.ToString();
    }
    error += "," + reason;
    Engine::Log::Warning("Localization: the text of " + std::string(key) + " cannot take its arguments: " + reason);
    return error;
}

std::string_view Localization::FontFor(std::string_view ownFont) {
    switch (CurrentLanguage()) {
    case CHINESE_SIMPLIFIED:
        return CHINESE_SIMPLIFIED_FONT;
    case CHINESE_TRADITIONAL:
        return CHINESE_TRADITIONAL_FONT;
    default:
        return ownFont;
    }
}

void Localization::SetLabel(Engine::Node& node, std::string key, std::vector<TextFormat::Arg> args) {
    auto found = labels_.find(&node);
    if (found == labels_.end() || found->second.node.Get() != &node) {
        // A new label, or a node that took the address of one destroyed since.
        LocalizedText label;
        label.node = node.Handle();
        // The own font is taken only when the entry is made. On a later call the node may already
        // show a Chinese font, which would then be remembered as its own.
        label.ownFont = node.AddText().font;
        // `insert_or_assign` replaces a stale entry under the same address, where a plain insert
        // would keep it.
        found = labels_.insert_or_assign(&node, std::move(label)).first;
    }
    found->second.key = std::move(key);
    found->second.args = std::move(args);
    Show(found->second);
}

void Localization::SetLabelArgs(Engine::Node& node, std::vector<TextFormat::Arg> args) {
    const LocalizedText* label = FindLabel(node);
    // The key is copied into the argument, so it does not depend on the map entry that `SetLabel`
    // then writes to.
    SetLabel(node, label ? label->key : std::string(), std::move(args));
}

void Localization::RemoveLabel(Engine::Node& node) {
    const auto found = labels_.find(&node);
    if (found == labels_.end()) {
        return;
    }
    // A stale entry belongs to an earlier node at this address, so its font must not be given to
    // this one; it is only erased.
    if (found->second.node.Get() == &node) {
        Engine::TextComponent& text = node.AddText();
        if (text.font != found->second.ownFont) {
            text.font = found->second.ownFont;
            ++text.revision;
        }
    }
    labels_.erase(found);
}

const LocalizedText* Localization::FindLabel(const Engine::Node& node) const {
    const auto found = labels_.find(&node);
    // The pointer leads into the map: it survives other insertions but not the removal of this
    // label.
    return found == labels_.end() || found->second.node.Get() != &node ? nullptr : &found->second;
}

void Localization::Show(LocalizedText& label) {
    Engine::Node* node = label.node.Get();
    if (!node || label.key.empty()) {
        return;
    }
    // Without arguments the text is not run through the formatter, so braces in it are shown as
    // they are.
    node->SetText(label.args.empty() ? GetText(label.key) : GetText(label.key, label.args));
    Engine::TextComponent& text = node->AddText();
    const std::string_view font = FontFor(label.ownFont);
    if (text.font != font) {
        text.font.assign(font);
        // The renderer measures and lays the text out anew when its revision moves.
        ++text.revision;
    }
}

void Localization::DropDeadLabels() {
    // The stored address may belong to a destroyed node, so it is only compared, never
    // dereferenced.
    std::erase_if(labels_, [](const auto& entry) { return entry.second.node.Get() != entry.first; });
}

void Localization::RefreshLabels() {
    DropDeadLabels();
    for (auto& [node, label] : labels_) {
        Show(label);
    }
}

void Localization::RefreshLabelsUnder(const Engine::Node& root) {
    DropDeadLabels();
    for (auto& [node, label] : labels_) {
        // This dereferences the map's key, which is why dead labels have to be dropped before the
        // loop.
        if (node->IsUnder(&root)) {
            Show(label);
        }
    }
}

size_t Localization::LabelCount() {
    // Dead entries stay in the map until a refresh or a count removes them, so its size is right
    // only after this step.
    DropDeadLabels();
    return labels_.size();
}

} // namespace Zembrin
