// One language's text table: the entries of its XML file (key to value, as written) and the escapes its values
// may hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin {

class LocalizationTable {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    // The table in `xml`: a root "Dictionaries" holding "Dictionary", whose every child element is an entry with
    // the attributes "Key" and "Value". A byte-order mark at the start is skipped. Entries without a key are
    // skipped; a repeated key keeps its first value. Both are logged. Empty, with the reason in `error`, when the
    // text is not XML or has no dictionary.
    static std::optional<LocalizationTable> Parse(std::string_view xml, std::string* error = nullptr);
    // A table is some 25 KB; a file far larger is no table.
    static constexpr size_t MAX_FILE_BYTES = 4u * 1024u * 1024u;

    // The same for a file; empty also when the file cannot be read, is not a regular file (a directory, a FIFO) or
    // is larger than MAX_FILE_BYTES.
    static std::optional<LocalizationTable> Load(const std::filesystem::path& file, std::string* error = nullptr);

    // The value as written in the table (escapes not resolved), or null.
    const std::string* Find(std::string_view key) const;
    const Entries& All() const { return entries_; }
    size_t Size() const { return entries_.size(); }

    // Resolves backslash escapes: \n \t \r \b \f, \" \' \\ \/, and \u followed by four hexadecimal digits
    // (a surrogate pair makes one character; a lone surrogate becomes U+FFFD). Anything else stays as written.
    static std::string ResolveEscapes(std::string_view text);

private:
    Entries entries_;
};

} // namespace Zembrin
