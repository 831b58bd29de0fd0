// The remote configuration: the advertised games of the more-games panel and the A/B tests. The game carries a
// copy in its resources and may replace it with the one it downloads at start, which is outside input and read
// as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zembrin {

// One advertised game.
struct MoreGameDefine {
    int32_t Id = 0; // also the key of the paid-award record
    std::string name;
    std::string content;
    std::string openLink;   // the store or web page a click opens
    std::string localIcon;  // the built-in copy's icon
    std::string remoteIcon; // the icon to download when the configuration came from the server
    int32_t award = 0;      // coins paid once for trying the game
    int32_t isOpen = 0;     // above 0: listed, and its icon downloaded
    int32_t sort = 0;       // display order

    bool operator==(const MoreGameDefine&) const = default;
};

// One A/B test: players fall into group A or B with the weights Rate_A and Rate_B.
struct ABTestDefine {
    std::string Id;
    std::string Key;
    int32_t Rate_A = 0;
    int32_t Rate_B = 0;

    bool operator==(const ABTestDefine&) const = default;
};

struct configConfig {
    // Caps on what a configuration may hold; a text beyond any of them is not taken.
    static constexpr size_t MAX_TEXT_BYTES = 256 * 1024;
    static constexpr size_t MAX_GAMES = 64;
    static constexpr size_t MAX_TESTS = 32;
    static constexpr size_t MAX_NAME_BYTES = 256;
    static constexpr size_t MAX_CONTENT_BYTES = 2048;
    static constexpr size_t MAX_LINK_BYTES = 2048;
    static constexpr int32_t MAX_AWARD = 100000;
    static constexpr int32_t MAX_RATE = 1000000;

    std::vector<MoreGameDefine> MoreGame;
    std::vector<ABTestDefine> ABTest;

    // Reads a configuration. Members are read by name; missing or null ones keep their defaults. The text is
    // refused as a whole (nothing, with the reason in `why`) when it is too long or too deep, not JSON, not an
    // object naming "MoreGame" or "ABTest", has a member of the wrong type, more entries than the caps, or a rate
    // outside 0..MAX_RATE. A game whose "openLink" is not an https page or a store link, or whose "award" is
    // outside 0..MAX_AWARD, is dropped on its own, with a log line.
    static std::optional<configConfig> Read(std::string_view text, std::string& why);

    // A link the game may open: https, or a store link (market://, itms-apps://), with no blank, control or
    // non-ASCII byte in it.
    static bool IsOpenableLink(std::string_view link);

    bool operator==(const configConfig&) const = default;
};

} // namespace Zembrin
