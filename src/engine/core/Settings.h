// The engine's settings: hosts, container names, store and legal pages, the support address, advert and store
// behaviour. Read from `settings.json` beside the assets, overridden by `settings.json` in the data folder,
// then by environment variables (key "time.host" is overridden by ZEMBRIN_TIME_HOST: upper case, dots and
// dashes as underscores). No host, key or password lives in the code.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Zembrin::Engine {

class Settings {
public:
    Settings() = default;
    // Loads both files (either may be missing) and, when `useEnvironment`, the environment overrides.
    static Settings Load(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir,
                         bool useEnvironment = true);

    // The value as text; `defaultValue` when the key is set nowhere. The typed getters give their default also when
    // the text is not a number of that kind ("true"/"false", "1"/"0", "yes"/"no", "on"/"off" for GetBool).
    std::string Get(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    double GetDouble(std::string_view key, double defaultValue = 0.0) const;
    // The same within [low, high]: a value set but out of that range, or not a number, gives `defaultValue` and a
    // log line naming the key and where its value came from.
    double GetDouble(std::string_view key, double defaultValue, double low, double high) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    bool Has(std::string_view key) const;
    // Sets a value for this run; it wins over the files and the environment.
    void Set(std::string_view key, std::string_view value);

    // The environment variable that overrides a key.
    static std::string EnvName(std::string_view key);
    // Where the key's value came from, as a log line says it: the file's path, the environment variable, or
    // "this run".
    std::string Origin(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
    // The ZEMBRIN_ variables seen at load, by name: they also set keys that neither file mentions.
    std::map<std::string, std::string, std::less<>> environment_;
    // The file or environment variable each value of values_ came from (none for a value Set in this run).
    std::map<std::string, std::string, std::less<>> origins_;
};

} // namespace Zembrin::Engine
