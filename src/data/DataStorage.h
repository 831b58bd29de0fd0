// The client of the user-data store, where a cloud copy of the save text would be kept under the player's key,
// enciphered with that key, and the request for the server clock. The upload is switched off in this release and
// no flow of the game starts a download: the save text lives in the preference store.
//
// Every host is a setting whose value carries its scheme ("https://time.example"; a host written without one is
// reached over https). With a host unset, a request to it fails at once and the game goes on offline.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin {

class DataStorage {
public:
    DataStorage() = delete;

    // Called with the text of a stored copy: the deciphered save text; "" when the store has no copy for the key;
    // nothing when the copy could not be fetched or deciphered.
    using UserDataCallback = std::function<void(std::optional<std::string> text)>;

    static constexpr const char* TIME_HOST_SETTING = "time.host";
    // Where stored copies are read: an object store that serves them by plain GET.
    static constexpr const char* USERDATA_HOST_SETTING = "userdata.host";
    // The game's own user-data service, where copies would be written.
    static constexpr const char* USERDATA_WRITE_HOST_SETTING = "userdata.write_host";
    static constexpr const char* USERDATA_CONTAINER_SETTING = "userdata.container";
    // Stands in for an empty player key in the cipher; never written into the code.
    static constexpr const char* USERDATA_PASSWORD_SETTING = "userdata.password";

    // The upload hook the save manager calls after each local write. Switched off: it sends nothing and never
    // calls `callback`.
    static void uploadUserData(const std::string& userKey, const std::string& savaData, UserDataCallback callback);

    // Fetches and deciphers the stored copy for `userKey`, then calls `callback` once, on the main thread: with
    // the save text; with "" when the store answers 404 (not asked again); with nothing when two requests failed
    // for another reason, or when the copy does not decipher.
    static void downloadUserData(const std::string& userKey, UserDataCallback callback);

    // The URL forms. Each is empty (so a request to it fails at once) when its host setting is unset or unusable;
    // the key is percent-encoded.
    // read host + "/" + container + "/userdata/qx5_<key>?<device UTC seconds>" (the number only defeats caches).
    static std::string GetStorageGetURL(const std::string& userKey);
    // write host + "/v2/" + container + "/userdata/qx5_<key>?<device UTC seconds>".
    static std::string GetStoragePostURL(const std::string& userKey);
    // time host + "/time?<device UTC seconds>".
    static std::string GetTimeURL();

    // Asks the time service for the Unix time; the answer, a bare decimal number of seconds, becomes the server
    // time. A failed or malformed answer is asked once more with a fresh URL; after a second one the device clock
    // stays in use for the whole run. Without a time host nothing is sent and the device clock is used.
    static void InitServerTime();

    // The answer handlers, as the requests above apply them to a response's body. The time service's answer as
    // Unix seconds, or nothing when the body is no acceptable time.
    static std::optional<int64_t> ParseServerTime(std::string_view body);
    // The save text a stored copy holds for `userKey`, or nothing when it does not decipher. Never throws.
    static std::optional<std::string> ReadStoredCopy(std::string_view body, const std::string& userKey);

    // The origin a host setting's value names: "scheme://host[:port][/path]" without a trailing "/", https when no
    // scheme is written. Empty for an empty value, a scheme other than http or https, or a value holding a space,
    // "?" or "#".
    static std::string HostOrigin(std::string_view hostSetting);

private:
    // Base64 of the enciphered text, with the player's key as password; nothing when no key can be made.
    static std::optional<std::string> EncryptString(std::string_view plainText, std::string_view password);
    // The plain text; nothing when the text is not Base64 of a copy enciphered with this password.
    static std::optional<std::string> DecryptString(std::string_view encrypted, std::string_view password);
};

} // namespace Zembrin
