// A product as the store wrapper knows it: its generic identifier, its type, and its identifier in each store.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Zembrin {

class ProductDef {
public:
    std::string m_GKU;                          // the generic identifier (the product's Name)
    int32_t m_pType = 0;                        // product type (all of the game's are consumable)
    std::map<std::string, std::string> dictIDs; // store name -> store product identifier
    float m_Price = 0.0f;                       // list price in US dollars, for the sandbox store's catalogue

    static ProductDef Create(const std::string& strGKU, int32_t ptype);
    // Adds (or replaces) the identifier in one store; returns this definition so calls chain.
    ProductDef& Add(const std::string& strStore, const std::string& strProductID);
    ProductDef& SetPrice(float price);
};

} // namespace Zembrin
