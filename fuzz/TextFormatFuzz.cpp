// Fuzzes the text formatter: any format with any arguments either gives a text or is refused with a reason;
// nothing crashes, leaks, overflows or asks for an absurd amount of memory.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "services/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zembrin;
    Fuzz::QuietLog();
    if (size == 0) {
        return 0;
    }
    // The first byte picks the arguments, among the values that break formatters most often.
    using Arg = TextFormat::Arg;
    const Arg choices[] = {Arg(0),
                           Arg(-1),
                           Arg(std::numeric_limits<int64_t>::min()),
                           Arg(std::numeric_limits<int64_t>::max()),
                           Arg(0.1f),
                           Arg(-0.0f),
                           Arg(std::numeric_limits<float>::max()),
                           Arg(std::numeric_limits<float>::infinity()),
                           Arg(std::numeric_limits<double>::quiet_NaN()),
                           Arg(1e300),
                           Arg(5e-324),
                           Arg(2.5),
                           Arg(std::string("text")),
                           Arg(std::string()),
                           Arg(true),
                           Arg(123456789)};
    std::vector<Arg> args;
    const uint8_t pick = data[0];
    for (int i = 0; i < (pick & 3) + 1; ++i) {
        args.push_back(choices[(pick >> (i + 2)) % (sizeof choices / sizeof choices[0])]);
    }
    const std::string_view format(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    const std::optional<std::string> text = TextFormat::Format(format, args, &error);
    Fuzz::Require(text.has_value() || !error.empty());
    for (const Arg& arg : args) {
        (void)TextFormat::FormatValue(arg, format);
    }
    return 0;
}
