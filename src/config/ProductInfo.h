// One product of the shop: its name, its identifier in each store, its list price and the tickets it grants.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Zembrin {

struct ProductInfo {
    std::string Name;
    std::map<std::string, std::string> Pid; // store name -> product identifier
    float Price = 0.0f;                     // list price in US dollars
    int32_t Type = 0;
    int32_t Count = 0;             // tickets granted
    int32_t AdditionalPercent = 0; // bonus percent on top of Count
};

} // namespace Zembrin
