// AES-128-CBC, PKCS#7 and Base64 through OpenSSL, for the cloud copy of the save text.
#include "data/Cipher.h"

#include <climits>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace Zembrin {

namespace {

// Turns a save text into one line of Base64 and back, under a key and IV made from a password.
// Enciphering puts the byte-order mark before the text, encrypts, then encodes; deciphering undoes
// those steps in reverse and strips the mark last. Both directions share one derivation, so they
// must be given passwords that yield the same bytes. Calls share no state: each makes its own
// OpenSSL context, which a deleter frees on every return path.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct EncodeContextFree {
    void operator()(EVP_ENCODE_CTX* context) const { EVP_ENCODE_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using EncodeContext = std::unique_ptr<EVP_ENCODE_CTX, EncodeContextFree>;

// The AES block size, which is also the length of an AES-128 key and of the IV, so it bounds the
// loop in Derive as well as the buffer slack.
constexpr size_t BLOCK_BYTES = 16;
// OpenSSL counts in int; no save text comes near this.
constexpr size_t MAX_INPUT_BYTES = static_cast<size_t>(INT_MAX) / 2;

// One byte per character of a UTF-8 text: ASCII as it is, any other character (or a stray byte) as '?'.
std::string PasswordBytes(std::string_view password) {
    std::string bytes;
    size_t i = 0;
    while (i < password.size()) {
        const auto lead = static_cast<unsigned char>(password[i]);
        ++i;
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        bytes += '?';
        // A lead byte takes its continuation bytes with it, so the two bytes C3 A9 become one '?'.
        // A stray continuation byte is below 0xC0 and becomes a '?' of its own.
        if (lead >= 0xC0) {
            while (i < password.size() && (static_cast<unsigned char>(password[i]) & 0xC0) == 0x80) {
                ++i;
            }
        }
    }
    return bytes;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Base64Encode(const std::vector<unsigned char>& data) {
    // Four characters for every three bytes begun, plus one for the terminating zero
    // EVP_EncodeBlock writes: 16 bytes need 4 * 6 + 1 = 25, and the resize below leaves 24.
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text) {
    EncodeContext context(EVP_ENCODE_CTX_new());
    if (!context) {
        return std::nullopt;
    }
    // An upper bound, cut to the real length at the end: 24 characters reserve 3 * 7 + 3 = 24
    // bytes and decode to 18 at most.
    std::vector<unsigned char> data(3 * (text.size() / 4 + 1) + 3);
    EVP_DecodeInit(context.get());
    int length = 0;
    // Only a negative result is an error; 0 reports the end of the data, as after '=' padding.
    if (EVP_DecodeUpdate(context.get(), data.data(), &length, Bytes(text), static_cast<int>(text.size())) < 0) {
        return std::nullopt;
    }
    int tail = 0;
    if (EVP_DecodeFinal(context.get(), data.data() + length, &tail) < 0) {
        return std::nullopt;
    }
    data.resize(static_cast<size_t>(length + tail));
    return data;
}

} // namespace

std::optional<Cipher::KeyAndIv> Cipher::Derive(std::string_view password, std::string_view fallbackPassword) {
    std::string bytes = PasswordBytes(password);
    if (bytes.empty()) {
        bytes = PasswordBytes(fallbackPassword);
    }
    // Besides refusing an empty key, this keeps n above zero for the remainders below.
    if (bytes.empty()) {
        return std::nullopt;
    }
    const size_t n = bytes.size();
    KeyAndIv result;
    // "abc" gives the key "abcabcabcabcabca" and the IV "cbacbacbacbacbac". Of a password longer
    // than 16 bytes, the key takes the first 16 and the IV the last 16, reversed.
    for (size_t i = 0; i < BLOCK_BYTES; ++i) {
        result.Key[i] = static_cast<uint8_t>(bytes[i % n]);
        result.Iv[i] = static_cast<uint8_t>(bytes[n - 1 - (i % n)]);
    }
    return result;
}

std::optional<std::string> Cipher::EncryptString(std::string_view plainText, std::string_view password,
                                                 std::string_view fallbackPassword) {
    const std::optional<KeyAndIv> keys = Derive(password, fallbackPassword);
    if (!keys) {
        Engine::Log::Error("cipher: no password to encipher with");
        return std::nullopt;
    }
    // Must come before the casts to int below. The limit of half INT_MAX also leaves room for the
    // mark, the padding and the Base64 text, which is a third longer.
    if (plainText.size() > MAX_INPUT_BYTES) {
        Engine::Log::Error("cipher: text too long to encipher");
        return std::nullopt;
    }
    std::string plain;
    plain.reserve(BYTE_ORDER_MARK.size() + plainText.size());
    plain.append(BYTE_ORDER_MARK).append(plainText);

    CipherContext context(EVP_CIPHER_CTX_new());
    // PKCS#7 adds 1 to 16 bytes, a whole block when the input already fills its last one: a
    // 13-byte text and the 3-byte mark make 16, sealed as 32.
    std::vector<unsigned char> sealed(plain.size() + BLOCK_BYTES);
    int length = 0;
    int tail = 0;
    // The order matters: the chain stops at the first failure, so a null context is never used,
    // and the final step writes its block where the update stopped.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keys->Key.data(), keys->Iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed.data(), &length, Bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + length, &tail) != 1) {
        Engine::Log::Error("cipher: enciphering failed");
        return std::nullopt;
    }
    sealed.resize(static_cast<size_t>(length + tail));
    return Base64Encode(sealed);
}

std::optional<std::string> Cipher::DecryptBytes(std::string_view encrypted, std::string_view password,
                                                std::string_view fallbackPassword) {
    const std::optional<KeyAndIv> keys = Derive(password, fallbackPassword);
    if (!keys) {
        Engine::Log::Error("cipher: no password to decipher with");
        return std::nullopt;
    }
    if (encrypted.size() > MAX_INPUT_BYTES) {
        Engine::Log::Error("cipher: text too long to decipher");
        return std::nullopt;
    }
    const std::optional<std::vector<unsigned char>> sealed = Base64Decode(encrypted);
    if (!sealed) {
        Engine::Log::Warning("cipher: the stored copy is not Base64");
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    std::string plain(sealed->size() + BLOCK_BYTES, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    int tail = 0;
    // The final step checks and removes the padding, so input that is empty or not a whole number
    // of blocks ends here with nothing.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keys->Key.data(), keys->Iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, sealed->data(), static_cast<int>(sealed->size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &tail) != 1) {
        Engine::Log::Warning("cipher: the stored copy does not decipher (wrong password or damaged)");
        return std::nullopt;
    }
    plain.resize(static_cast<size_t>(length + tail));
    return plain;
}

std::optional<std::string> Cipher::DecryptString(std::string_view encrypted, std::string_view password,
                                                 std::string_view fallbackPassword) {
    std::optional<std::string> bytes = DecryptBytes(encrypted, password, fallbackPassword);
    // The mark is removed only when present, so a text enciphered without one comes back whole. A
    // failed decipher passes through unchanged.
    if (bytes && std::string_view(*bytes).starts_with(BYTE_ORDER_MARK)) {
        bytes->erase(0, BYTE_ORDER_MARK.size());
    }
    return bytes;
}

} // namespace Zembrin
