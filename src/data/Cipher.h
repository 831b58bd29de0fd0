// The cipher of the cloud copy of the save text: AES-128 in CBC mode with PKCS#7 padding over the UTF-8 text
// with its byte-order mark, carried as one line of standard Base64. Key and IV are made from a password.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin {

class Cipher {
public:
    struct KeyAndIv {
        std::array<uint8_t, 16> Key{};
        std::array<uint8_t, 16> Iv{};
    };

    // The password's characters as one byte each (a character outside ASCII becomes '?'); `fallbackPassword`
    // (a setting) stands in for an empty password. The key is those bytes repeated to 16, the IV the bytes
    // reversed and repeated. Nothing when both passwords are empty.
    static std::optional<KeyAndIv> Derive(std::string_view password, std::string_view fallbackPassword);

    // Base64 of the enciphered byte-order mark and text; nothing when no key can be made.
    static std::optional<std::string> EncryptString(std::string_view plainText, std::string_view password,
                                                    std::string_view fallbackPassword);

    // The deciphered bytes, byte-order mark included; nothing (and a log line) when the text is not Base64,
    // the padding is wrong or no key can be made.
    static std::optional<std::string> DecryptBytes(std::string_view encrypted, std::string_view password,
                                                   std::string_view fallbackPassword);

    // The deciphered text without its leading byte-order mark; nothing as for DecryptBytes.
    static std::optional<std::string> DecryptString(std::string_view encrypted, std::string_view password,
                                                    std::string_view fallbackPassword);

    static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
};

} // namespace Zembrin
