// Fuzzes the configuration download's answer as the game applies it: any body is either put in force (its games'
// icons asked for only where they may be fetched, the advertising group drawn) or refused, keeping the
// configuration in force; nothing crashes, leaks or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/ConfigMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Engine::Runtime& runtime = Fuzz::SharedRuntime();
    // Every input meets the game as a fresh start meets it.
    TestReset();
    runtime.MakeCurrent();
    Fuzz::QuietLog();
    ConfigMgr& config = Singleton<ConfigMgr>::Instance();
    config.Init(&runtime);
    const size_t builtIn = config.GetMoreGameConf().size();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool taken = config.LoadRemoteConf(body);
    Fuzz::Require(taken == config.IsRemote());
    Fuzz::Require(taken || config.GetMoreGameConf().size() == builtIn);
    Fuzz::Require(config.GetAdTestValue() >= 0 && config.GetAdTestValue() <= 2);
    for (const MoreGameDefine& game : config.GetMoreGameConf()) {
        Fuzz::Require(config.GetMoreGameById(game.Id) != nullptr);
    }
    return 0;
}
