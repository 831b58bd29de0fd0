// The save text: the player's record as one compact JSON object, written and read member by member by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AppData.h"

namespace Zembrin {

class SaveText {
public:
    // The record as one JSON object without whitespace: every field, in declaration order, under its own name.
    // Fractional fields are written as the shortest text that reads back to the same float.
    static std::string Write(const AppData& record);

    // Reads a save text. Members the record does not know are ignored; a member that is missing or of the
    // wrong kind takes its value from `defaults` (normally a freshly made record). What can be kept is kept: a
    // number beyond its field's range takes the nearest value there is; a bad entry of a list takes the
    // default of its position in a list indexed by kind, task or bubble, and is left out of any other list.
    // Those indexed lists come out with exactly their fixed lengths. The puzzle counters are those of
    // `defaults` (the configured puzzles, in their order) with the stored counts matched by name, followed by
    // any stored puzzle no configured one is named like. A balance or a count below zero reads as 0.
    // Everything of the text the record could not keep as it stood is logged and, when `losses` is given,
    // listed there (one line each; none for a text the game wrote itself).
    // Returns nothing, and logs why, when the text is not a JSON object. Never throws.
    static std::optional<AppData> Read(std::string_view text, const AppData& defaults,
                                       std::vector<std::string>* losses = nullptr);

    // The shortest decimal text that reads back to exactly `value` ("0.1", "12.345", "80"); "0" for a value
    // that is not finite, which JSON cannot hold.
    static std::string FloatText(float value);
};

} // namespace Zembrin
