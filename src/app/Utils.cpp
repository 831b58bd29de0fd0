// Small shared helpers.
#include "app/Utils.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace Zembrin {

std::string Utils::Join(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

void Utils::Shuffle(std::vector<int>& list) {
    Shuffle(list, Engine::Runtime::Get().GameRandom());
}

void Utils::Shuffle(std::vector<int>& list, Engine::RandomGenerator& random) {
    // Each step draws j from the untouched front part [0, i) and moves list[j] to the end of that part; a list
    // of one element draws nothing, which keeps the generator's sequence unchanged.
    std::size_t i = list.size();
    while (i > 1) {
        const auto j = static_cast<std::size_t>(random.Range(0, static_cast<int>(i)));
        --i;
        std::swap(list[i], list[j]);
    }
}

std::string Utils::GetUniqueID() {
    return GetUniqueID(Engine::Runtime::Get().GetPlatform());
}

std::string Utils::GetUniqueID(Engine::Platform& platform) {
    return platform.DeviceId();
}

bool Utils::IsPhone() {
    return IsPhone(Engine::Runtime::Get().GetPlatform().ScreenSize());
}

bool Utils::IsPhone(Engine::Vec2 screenSize) {
    if (screenSize.x <= 0.0f) {
        return false;
    }
    return screenSize.y / screenSize.x > 1.5f;
}

void Utils::SetAlpha(Engine::Node& node, float alpha) {
    if (Engine::ImageComponent* image = node.Image()) {
        image->color.a = alpha;
    } else if (Engine::TextComponent* text = node.Text()) {
        if (text->color.a != alpha) {
            text->color.a = alpha;
            ++text->revision; // the text is drawn anew only when its revision moves
        }
    } else {
        node.color.a = alpha;
    }
}

void Utils::OpenEmailClient() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    OpenEmailClient(runtime.GetPlatform(), runtime.GetSettings());
}

void Utils::OpenEmailClient(Engine::Platform& platform, const Engine::Settings& settings) {
    const std::string name = platform.AppName();
    const FeedbackEmail email = BuildFeedbackEmail(name, platform.AppVersion());
    SendEmail(platform, name, "", settings.Get(SUPPORT_EMAIL_SETTING), email.body, false);
}

void Utils::SendEmail(std::string_view subject, std::string_view userId, std::string_view address,
                      std::string_view content, bool useZip) {
    SendEmail(Engine::Runtime::Get().GetPlatform(), subject, userId, address, content, useZip);
}

void Utils::SendEmail(Engine::Platform& platform, std::string_view subject, std::string_view /*userId*/,
                      std::string_view address, std::string_view content, bool /*useZip*/) {
    std::string fullSubject(subject);
    fullSubject.append(" ver: ").append(platform.AppVersion());
    // The body arrives URL-escaped, as the feedback message is built; the platform escapes the whole message
    // for the mail link itself, so it gets the plain text.
    platform.ComposeEmail(fullSubject, Engine::Platform::PercentDecode(content), address, "");
}

FeedbackEmail Utils::BuildFeedbackEmail(std::string_view appName, std::string_view version) {
    FeedbackEmail email;
    email.subject.append(appName).append(" ver: ").append(version);
    email.body = "ProductName:" + Engine::Platform::PercentEncode(appName);
    return email;
}

} // namespace Zembrin
