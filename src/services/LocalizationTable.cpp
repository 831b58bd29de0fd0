// Reading a text table from XML, and resolving the escapes of its values.
#include "services/LocalizationTable.h"

#include <pugixml.hpp>

#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/TextLayout.h"

namespace Zembrin {
namespace {

// Reads an XML text table into a key-to-value map and, as a separate step, turns the backslash
// escapes of a value into UTF-8 text. Load reads the file under a size limit and hands its text to
// Parse, which builds a local table and returns it once the dictionary element is found; failures
// return an empty optional and, if asked for, a reason. Values are stored raw, so text from Find
// still needs ResolveEscapes, which uses no table state.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The four hexadecimal digits at `at`, or empty.
std::optional<uint32_t> ReadHex4(std::string_view text, size_t at) {
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit moves the earlier ones up four bits: "00e9" ends with 14 * 16 + 9 = 233. Four
        // digits cannot pass 0xFFFF, so nothing overflows.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

std::optional<LocalizationTable> LocalizationTable::Parse(std::string_view xml, std::string* error) {
    if (xml.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        // The byte offset in the error message below therefore counts from after the mark.
        xml.remove_prefix(BYTE_ORDER_MARK.size());
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        if (error) {
            *error = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        }
        return std::nullopt;
    }
    // Asking a null node for a child gives another null node, so one test covers either element
    // missing.
    const pugi::xml_node dictionary = document.child("Dictionaries").child("Dictionary");
    if (!dictionary) {
        if (error) {
            *error = "no Dictionaries/Dictionary";
        }
        return std::nullopt;
    }
    LocalizationTable table;
    for (const pugi::xml_node entry : dictionary.children()) {
        if (entry.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_attribute key = entry.attribute("Key");
        if (!key || *key.value() == '\0') {
            Engine::Log::Warning(std::string("Localization: an entry without a key (element <") + entry.name() +
                                 ">) is skipped");
            continue;
        }
        // A missing "Value" reads as an empty string, so the key is still stored. emplace leaves
        // an existing entry untouched, which is what keeps the first value.
        if (!table.entries_.emplace(key.value(), entry.attribute("Value").value()).second) {
            Engine::Log::Warning(std::string("Localization: the key ") + key.value() +
                                 " appears twice; the first value is kept");
        }
    }
    return table;
}

std::optional<LocalizationTable> LocalizationTable::Load(const std::filesystem::path& file, std::string* error) {
    // Only a regular file is read: a directory or a FIFO in a table's place is refused without waiting on it.
    const Engine::InputFile::Result read = Engine::InputFile::Read(file, MAX_FILE_BYTES);
    if (!read) {
        if (error) {
            *error = read.why;
        }
        return std::nullopt;
    }
    return Parse(read.text, error);
}

const std::string* LocalizationTable::Find(std::string_view key) const {
    // The map's transparent comparison lets the view be looked up without building a string. The
    // pointer returned refers into the map, so it must not outlive the table.
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

std::string LocalizationTable::ResolveEscapes(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A backslash at the very end has nothing to escape and is copied; this test also guards
        // the read of text[i + 1].
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case '"':
        case '\'':
        case '\\':
        case '/':
            out += next;
            break;
        case 'u': {
            const std::optional<uint32_t> unit = ReadHex4(text, i + 2);
            if (!unit) {
                out += "\\u"; // not an escape after all: kept as written
                break;
            }
            uint32_t code = *unit;
            size_t length = 6;
            if (code >= 0xD800 && code <= 0xDBFF) {
                // A high surrogate makes one character with the low one that must follow it.
                const bool pair = i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u';
                const std::optional<uint32_t> low = pair ? ReadHex4(text, i + 8) : std::nullopt;
                if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    length = 12;
                } else {
                    code = Engine::TextLayout::REPLACEMENT_CHARACTER;
                }
            } else if ((code >= 0xDC00 && code <= 0xDFFF) || code == 0) {
                code = Engine::TextLayout::REPLACEMENT_CHARACTER; // a NUL would cut the text short wherever it is drawn
            }
            Engine::TextLayout::AppendUtf8(out, code);
            i += length;
            // Continues the while loop, passing over the two-character step after the switch.
            continue;
        }
        default:
            out += '\\';
            out += next;
            break;
        }
        i += 2;
    }
    return out;
}

} // namespace Zembrin
