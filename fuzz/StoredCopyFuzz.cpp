// Fuzzes the stored copy's answer (the user-data store's enciphered save text) as the game applies it: any body
// either deciphers or is refused; nothing crashes, leaks or reads out of bounds; any text enciphered for a key
// deciphers to itself; and what a copy holds goes through the save text's reader like the record itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/AppData.h"
#include "data/Cipher.h"
#include "data/DataStorage.h"
#include "data/SaveText.h"
#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    static const AppData defaults = [] {
        Engine::Runtime& runtime = Fuzz::SharedRuntime();
        runtime.GetSettings().Set(DataStorage::USERDATA_PASSWORD_SETTING, "fuzz-password");
        return AppData::CreateNew(runtime.GameRandom(), 1'700'000'000, Singleton<MyConfigManager>::Instance());
    }();
    Fuzz::SharedRuntime();
    if (size == 0) {
        return 0;
    }
    // The first bytes are the player's key (up to the first zero byte, at most 40), the rest the body.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = std::min({input.find('\0'), input.size(), size_t{40}});
    const std::string key(input.substr(0, cut));
    const std::string_view body = input.substr(std::min(cut + 1, input.size()));

    if (const std::optional<std::string> text = DataStorage::ReadStoredCopy(body, key)) {
        (void)SaveText::Read(*text, defaults);
    }
    const std::optional<std::string> sealed = Cipher::EncryptString(body, key, "fuzz-password");
    Fuzz::Require(sealed.has_value());
    const std::optional<std::string> opened = DataStorage::ReadStoredCopy(*sealed, key);
    Fuzz::Require(opened.has_value() && *opened == body);
    return 0;
}
