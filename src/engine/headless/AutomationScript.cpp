// Parsing the automation host's scripts.
#include "engine/headless/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Zembrin::Engine {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

bool ParseFloat(const std::string& text, float& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

} // namespace

ScriptParseResult ParseScript(const std::string& source, const std::string& fileName) {
    ScriptParseResult result;
    std::istringstream in(source);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        result.error = fileName + ":" + std::to_string(number) + ": " + why + " (\"" + line + "\")";
        return result;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        ScriptCommand cmd;
        cmd.line = number;
        cmd.text = line;
        const std::string& verb = words[0];
        if (verb == "wait") {
            cmd.kind = ScriptCommand::Kind::Wait;
            if (words.size() != 2 || !ParseFloat(words[1], cmd.seconds) || cmd.seconds < 0) {
                return fail("wait needs one number of seconds, zero or more");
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
            cmd.path = words[1];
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
            if (cmd.path.size() < 5 || cmd.path.substr(cmd.path.size() - std::string(ext).size()) != ext) {
                return fail(verb + " writes a " + ext + " file");
            }
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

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
