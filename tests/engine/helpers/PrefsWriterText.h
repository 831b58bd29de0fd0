// The text prefs_writer stores beside its counter, so a test can tell that the two in a file belong together.
#pragma once

#include <string>

namespace Zembrin::Engine::Testing {

// Grows with the counter (wrapping every 1500 steps so the file stays small) and names the counter itself.
inline std::string PrefsWriterText(int counter) {
    return "count " + std::to_string(counter) + " \xC3\xA9 " +
           std::string(static_cast<size_t>(counter % 1500), static_cast<char>('a' + counter % 26));
}

} // namespace Zembrin::Engine::Testing
