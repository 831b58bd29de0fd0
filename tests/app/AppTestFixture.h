// The fixture every test of the application frame starts from: a fresh process state and a captured log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/TestReset.h"
#include "engine/core/Log.h"

namespace Zembrin::Testing {

struct LogLine {
    Engine::LogKind kind;
    std::string text;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zembrin::TestReset();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.push_back({kind, std::string(message)});
        });
    }
    void TearDown() override { Zembrin::TestReset(); }

    std::vector<LogLine> logs;
};

} // namespace Zembrin::Testing
