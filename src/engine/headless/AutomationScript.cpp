// Parsing the automation host's scripts.
#include "engine/headless/AutomationScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Zembrin::Engine {
namespace {

// Splits on runs of whitespace, with no quoting. A node path or file name containing a space
// becomes two words and fails the word count of its command.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The whole text has to be one finite number: "1.5s" leaves characters over, "+1" is not accepted
// by from_chars, and "inf" parses but fails isfinite. `out` may already be changed when this
// returns false.
template <class T>
bool ParseFloat(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "<what> is at most <limit> seconds (<in words>)".
std::string Limit(const std::string& what, double seconds, const char* words) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", seconds);
    return what + " is at most " + text + " seconds (" + words + ")";
}

} // namespace

std::string CheckNodePath(std::string_view path) {
    size_t start = 0;
    // The `<=` lets an empty path or a trailing slash yield one empty segment, which passes. For
    // "a/b" start goes 0, 2, 4, and 4 ends the loop.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        start = slash + 1;
        // Only the last '#' counts, so "Row#2#3" is judged by its 3. "Row#" has no digits after it
        // and is taken as a plain name.
        const size_t hash = segment.rfind('#');
        if (hash == std::string_view::npos || hash + 1 >= segment.size()) {
            continue;
        }
        const std::string_view digits = segment.substr(hash + 1);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue; // a '#' that is part of the name
        }
        // Only digits are left by now, so from_chars can fail only by overflow: "Row#2147483648"
        // is refused there, and "Row#0" by the check for less than 1.
        int32_t index = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size() || index < 1) {
            return "the occurrence index in \"" + std::string(segment) + "\" is not a number from 1 to 2147483647";
        }
    }
    return {};
}

// Stops at the first bad line. Commands parsed before it remain in the result, so callers have to
// test Ok() before using them.
ScriptParseResult ParseScript(const std::string& source, const std::string& fileName) {
    ScriptParseResult result;
    std::istringstream in(source);
    std::string line;
    int number = 0;
    // Captures by reference, so each message carries the line and number being read at the moment
    // of failure.
    auto fail = [&](const std::string& why) {
        result.error = fileName + ":" + std::to_string(number) + ": " + why + " (\"" + line + "\")";
        return result;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so numbers match what an editor
        // shows.
        ++number;
        // getline removes only the '\n', and LoadScript reads in binary, so a file with CRLF
        // endings would otherwise carry '\r' into cmd.text and the messages.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> words = Words(line);
        // An indented '#' also starts a comment, but one after a command does not: "wait 1 #
        // pause" has four words and is refused.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        ScriptCommand cmd;
        cmd.line = number;
        cmd.text = line;
        const std::string& verb = words[0];
        if (verb == "wait") {
            cmd.kind = ScriptCommand::Kind::Wait;
            // The word count is tested first because words[1] exists only if it holds; the other
            // commands rely on the same order.
            if (words.size() != 2 || !ParseFloat(words[1], cmd.seconds) || cmd.seconds < 0) {
                return fail("wait needs one number of seconds, zero or more");
            }
            if (cmd.seconds > ScriptCommand::MAX_WAIT_SECONDS) {
                return fail(Limit("wait", ScriptCommand::MAX_WAIT_SECONDS, "a day") +
                            "; \"clock SECONDS\" moves the clock further without the frames");
            }
        } else if (verb == "tap" || verb == "expect") {
            cmd.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Expect;
            if (words.size() != 2) {
                return fail(verb + " needs one node path");
            }
            cmd.path = words[1];
        } else if (verb == "drag") {
            cmd.kind = ScriptCommand::Kind::Drag;
            if (words.size() != 5 || !ParseFloat(words[2], cmd.dx) || !ParseFloat(words[3], cmd.dy) ||
                !ParseFloat(words[4], cmd.seconds) || cmd.seconds < 0) {
                return fail("drag needs a node path, DX, DY and SECONDS");
            }
            if (cmd.seconds > ScriptCommand::MAX_WAIT_SECONDS) {
                return fail(Limit("a drag", ScriptCommand::MAX_WAIT_SECONDS, "a day"));
            }
            cmd.path = words[1];
        } else if (verb == "clock") {
            cmd.kind = ScriptCommand::Kind::Clock;
            // Decided first because it sets the expected word count. "clock pause" alone has two
            // words, so it is read as the plain form and fails when "pause" is parsed as a number.
            cmd.inBackground = words.size() == 3 && words[1] == "pause";
            double seconds = 0.0;
            if (words.size() != (cmd.inBackground ? 3u : 2u) || !ParseFloat(words.back(), seconds) || seconds < 0) {
                return fail("clock needs one number of seconds, zero or more, after an optional \"pause\"");
            }
            if (seconds > ScriptCommand::MAX_CLOCK_SECONDS) {
                return fail(Limit("clock", ScriptCommand::MAX_CLOCK_SECONDS, "a year"));
            }
            // The limit check above keeps the product at or below 31,622,400,000, well inside
            // int64_t. Rounding is to the nearest millisecond, so 0.0004 seconds becomes 0.
            cmd.clockMillis = std::llround(seconds * 1000.0);
        } else if (verb == "key") {
            cmd.kind = ScriptCommand::Kind::KeyBack;
            if (words.size() != 2 || words[1] != "back") {
                return fail("the only key is \"back\"");
            }
        } else if (verb == "shot" || verb == "dump") {
            cmd.kind = verb == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Dump;
            const char* ext = verb == "shot" ? ".png" : ".json";
            if (words.size() != 2) {
                return fail(verb + " needs one file name");
            }
            cmd.path = words[1];
            // The minimum of 5 also keeps the subtraction from wrapping below zero, as the longer
            // extension has five characters. The match is case-sensitive: "a.PNG" is refused.
            if (cmd.path.size() < 5 || cmd.path.substr(cmd.path.size() - std::string(ext).size()) != ext) {
                return fail(verb + " writes a " + ext + " file");
            }
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        // Only these kinds hold a node path. For shot and dump, `path` is a file name, where '#'
        // has no special meaning.
        if (cmd.kind == ScriptCommand::Kind::Tap || cmd.kind == ScriptCommand::Kind::Expect ||
            cmd.kind == ScriptCommand::Kind::Drag) {
            if (const std::string why = CheckNodePath(cmd.path); !why.empty()) {
                return fail(why);
            }
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

// An unreadable file is reported without a line number. An empty one parses to no commands and
// counts as Ok.
ScriptParseResult LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptParseResult result;
        result.error = file.string() + ": cannot read the script";
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseScript(buffer.str(), file.filename().string());
}

} // namespace Zembrin::Engine
