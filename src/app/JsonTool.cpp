// JSON text from and to the game's plain records.
#include "app/JsonTool.h"

#include "engine/core/Log.h"

namespace Zembrin {

// A null or scalar root is left unchanged, and an object emptied here stays: {"a":{"b":null}}
// becomes {"a":{}}.
void JsonTool::StripNullMembers(nlohmann::json& json) {
    if (json.is_object()) {
        for (auto member = json.begin(); member != json.end();) {
            if (member->is_null()) {
                // erase invalidates this iterator and returns the next member's, so only the other
                // branch advances.
                member = json.erase(member);
            } else {
                StripNullMembers(*member);
                ++member;
            }
        }
    } else if (json.is_array()) {
        for (nlohmann::json& element : json) {
            StripNullMembers(element);
        }
    }
}

void JsonTool::LogFailure(std::string_view operation, std::string_view message) {
    std::string text(operation);
    // Gives, for example, "JsonTool.ToObject: the text nests deeper than the cap".
    text.append(": ").append(message);
    Engine::Log::Warning(text);
}

} // namespace Zembrin
