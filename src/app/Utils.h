// Small shared helpers: the in-place shuffle, the device identifier, the phone-shape test, setting a graphic's
// opacity, and the feedback e-mail. Each helper that needs the running engine has a form that takes what it
// needs explicitly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Zembrin::Engine {
class Node;
class Platform;
class RandomGenerator;
class Settings;
} // namespace Zembrin::Engine

namespace Zembrin {

// Subject and body of the feedback e-mail.
struct FeedbackEmail {
    std::string subject;
    std::string body;
};

class Utils {
public:
    Utils() = delete;

    // The settings key of the address feedback e-mails go to.
    static constexpr const char* SUPPORT_EMAIL_SETTING = "support.email";

    // Fisher-Yates from the end, drawing from the game's generator (which a seeded run makes repeatable).
    // The numbers with commas between them ("3,17,42"), for the round's log lines.
    static std::string Join(const std::vector<int32_t>& values);
    static void Shuffle(std::vector<int>& list);
    static void Shuffle(std::vector<int>& list, Engine::RandomGenerator& random);

    // The device's unique identifier as the platform reports it.
    static std::string GetUniqueID();
    static std::string GetUniqueID(Engine::Platform& platform);

    // True for a phone-shaped portrait screen: height / width above 1.5.
    static bool IsPhone();
    static bool IsPhone(Engine::Vec2 screenSize);

    // Sets the opacity of the node's image colour, else its text colour, else the node's own colour; red, green
    // and blue stay as they are.
    static void SetAlpha(Engine::Node& node, float alpha);

    // Opens the player's e-mail program with a feedback message to the support address.
    static void OpenEmailClient();
    static void OpenEmailClient(Engine::Platform& platform, const Engine::Settings& settings);
    // Hands a message to the e-mail program; the version is added to the subject. `userId` and `useZip` are
    // not used.
    static void SendEmail(std::string_view subject, std::string_view userId, std::string_view address,
                          std::string_view content, bool useZip);
    static void SendEmail(Engine::Platform& platform, std::string_view subject, std::string_view userId,
                          std::string_view address, std::string_view content, bool useZip);

    // The feedback message for an application name and version: the subject "<name> ver: <version>" and the
    // body "ProductName:" followed by the URL-escaped name.
    static FeedbackEmail BuildFeedbackEmail(std::string_view appName, std::string_view version);
};

} // namespace Zembrin
