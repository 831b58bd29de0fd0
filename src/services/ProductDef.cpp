// Product definitions: built by Create, filled by chained Add calls.
#include "services/ProductDef.h"

namespace Zembrin {

ProductDef ProductDef::Create(const std::string& strGKU, int32_t ptype) {
    ProductDef def;
    def.m_GKU = strGKU;
    def.m_pType = ptype;
    return def;
}

ProductDef& ProductDef::Add(const std::string& strStore, const std::string& strProductID) {
    dictIDs[strStore] = strProductID;
    return *this;
}

ProductDef& ProductDef::SetPrice(float price) {
    m_Price = price;
    return *this;
}

} // namespace Zembrin
