// The cipher of the cloud copy: key and IV from the password, AES-128-CBC over the text with its byte-order
// mark, Base64 around it.
#include <gtest/gtest.h>

#include <string>

#include "data/Cipher.h"

namespace Zembrin {
namespace {

// Checks the cipher from the derivation of its key up to whole sealed texts. Derive is tested on
// its own first, through this helper that turns its 16-byte arrays into strings that can be
// compared and printed. EncryptString and the two ways of decrypting are then tested as a round
// trip, against values computed elsewhere, and on damaged input. Failure shows as an empty
// optional throughout, which is different from a sealed text that happens to be empty.
std::string AsText(const std::array<uint8_t, 16>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(CipherTest, KeyRepeatsThePasswordAndIvRepeatsItBackwards) {
    struct Case {
        const char* password;
        const char* key;
        const char* iv;
    };
    // With "abc" the key runs abc five times and then a, and the IV runs cba five times and then
    // c. A password of 20 characters is cut: the key takes its first 16, the IV its last 16 in
    // reverse.
    const Case cases[] = {
        {"x", "xxxxxxxxxxxxxxxx", "xxxxxxxxxxxxxxxx"},
        {"abc", "abcabcabcabcabca", "cbacbacbacbacbac"},
        {"0123456789abcdefghij", "0123456789abcdef", "jihgfedcba987654"},
        {"d\xC3\xA9j\xC3\xA0", "d?j?d?j?d?j?d?j?", "?j?d?j?d?j?d?j?d"}, // "déjà": one '?' per letter outside ASCII
    };
    for (const Case& c : cases) {
        const std::optional<Cipher::KeyAndIv> keys = Cipher::Derive(c.password, "fallback");
        ASSERT_TRUE(keys) << c.password;
        EXPECT_EQ(AsText(keys->Key), c.key) << c.password;
        EXPECT_EQ(AsText(keys->Iv), c.iv) << c.password;
    }
}

TEST(CipherTest, EmptyPasswordUsesTheFallbackAndNoPasswordAtAllFails) {
    const std::optional<Cipher::KeyAndIv> fallback = Cipher::Derive("", "q");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(AsText(fallback->Key), std::string(16, 'q'));
    EXPECT_FALSE(Cipher::Derive("", ""));
    EXPECT_FALSE(Cipher::EncryptString("abc", "", ""));
    // An empty password with fallback "q" must seal exactly like password "q", whose own fallback
    // is ignored.
    EXPECT_EQ(Cipher::EncryptString("abc", "", "q"), Cipher::EncryptString("abc", "q", "other"));
}

TEST(CipherTest, RoundTripKeepsTheTextAndTheBytesStartWithTheByteOrderMark) {
    const std::string texts[] = {"abc", "",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e \xF0\x9F\x8E\xB2",
                                 std::string(1000, 'z')};
    for (const std::string& plain : texts) {
        const std::optional<std::string> sealed = Cipher::EncryptString(plain, "device-1234", "fallback");
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        // Base64 with its padding comes in groups of four characters.
        EXPECT_EQ(sealed->size() % 4, 0u);

        const std::optional<std::string> bytes = Cipher::DecryptBytes(*sealed, "device-1234", "fallback");
        ASSERT_TRUE(bytes);
        // DecryptBytes leaves the three-byte mark in place and DecryptString removes it, so even
        // the empty text seals three bytes.
        EXPECT_EQ(*bytes, "\xEF\xBB\xBF" + plain);
        EXPECT_EQ(Cipher::DecryptString(*sealed, "device-1234", "fallback"), plain);
    }
}

// A round trip alone would also pass if both directions shared a mistake. Here "abc" with its mark
// is 6 bytes, padded to one block of 16, which makes 24 Base64 characters.
TEST(CipherTest, MatchesAnIndependentAesComputation) {
    // Made with the openssl command line: AES-128-CBC, key "device-1234devic", IV "4321-ecived4321-",
    // over EF BB BF followed by the text.
    EXPECT_EQ(Cipher::EncryptString("abc", "device-1234", "fallback"), "9GoK5ChkJ7LHCR3wyYURCQ==");
    EXPECT_EQ(Cipher::DecryptString("pyBA98VoqZpe1nJtGOZYhw==", "device-1234", "fallback"), "{\"Coin\":5}");
}

TEST(CipherTest, DamagedOrForeignCopiesGiveNothing) {
    const std::string sealed = *Cipher::EncryptString("a stored record", "device-1234", "fallback");
    // The sealed text has 15 + 3 bytes, padded to 32, so 44 characters. Without the last 4 it
    // decodes to 30 bytes, and its first 8 decode to 6: neither is a whole number of 16-byte
    // blocks.
    const std::string cases[] = {
        "", "!!!!", "abc", sealed.substr(0, sealed.size() - 4), sealed.substr(0, 8),
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(Cipher::DecryptBytes(text, "device-1234", "fallback")) << text;
    }
    EXPECT_FALSE(Cipher::DecryptString(sealed, "another-device", "fallback"));
}

} // namespace
} // namespace Zembrin
