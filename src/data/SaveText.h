// The save text: the player's record as one compact JSON object, written and read member by member by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/AppData.h"

namespace Zembrin {

class SaveText {
public:
    // The record as one JSON object without whitespace: every field, in declaration order, under its own name.
    // Fractional fields are written as the shortest text that reads back to the same float.
    static std::string Write(const AppData& record);

    // Reads a save text. Members the record does not know are ignored; a member that is missing or of the
    // wrong kind takes its value from `defaults` (normally a freshly made record). The lists indexed by kind,
    // task or bubble come out with exactly their fixed lengths, and the puzzle counters are those of
    // `defaults` (the configured puzzles, in their order) with the stored counts matched by name.
    // Returns nothing, and logs why, when the text is not a JSON object. Never throws.
    static std::optional<AppData> Read(std::string_view text, const AppData& defaults);

    // The shortest decimal text that reads back to exactly `value` ("0.1", "12.345", "80"); "0" for a value
    // that is not finite, which JSON cannot hold.
    static std::string FloatText(float value);
};

} // namespace Zembrin
