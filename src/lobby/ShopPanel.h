// The shop panel: the top offer, the list of ticket packs, three free-ticket adverts a day and the counting of
// the ticket figure. The purchase controller credits every pack; the shop only shows what it announced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EventValue.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {

struct ProductInfo;

class ShopPanel : public BasePanel {
public:
    static constexpr const char* PANEL_PATH = "Panels/Peripherals/ShopPanel";
    // The top offer's product, and the first product of the table the list shows (the ones before it are sold
    // elsewhere or on top).
    static constexpr const char* DISCOUNT_PRODUCT = "Max Token";
    static constexpr size_t FIRST_LIST_PRODUCT = 2;
    // Free tickets: this many adverts a day, each paying this many tickets, counted up in this time.
    static constexpr int32_t FREE_ADS_PER_DAY = 3;
    static constexpr int32_t FREE_AD_TICKETS = 50;
    static constexpr float FREE_AD_COUNT_SECONDS = 0.5f;
    // The figure counts this many tickets a second after a purchase, starting once the flight could have
    // landed: COUNT_DELAY_SECONDS plus FLIGHT_SECONDS_PER_WIDTH for each UI-root width the flight travels.
    static constexpr float COUNT_TICKETS_PER_SECOND = 4500.0f;
    static constexpr float COUNT_DELAY_SECONDS = 0.91f;
    static constexpr float FLIGHT_SECONDS_PER_WIDTH = 1.25f;
    static constexpr float LIST_SPACING = 14.0f;

    // Opens the shop on the top layer.
    static void NewPanel();

    // A number as the shop writes it: below 1000 plain digits, from 1000 on a comma between every group of
    // three digits (999, 1,005, 15,000, 1,234,567).
    static std::string FormatCount(int64_t count);

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;

    // The free-ticket button: refused once the day's adverts are used up, else a rewarded advert.
    void OnFreeAds();
    // The ticket figure as it shows now.
    int32_t ShownTickets() const { return shownTickets_; }
    // Whether an advert reward was taken during this visit (no interstitial follows it then).
    bool IsAdsRewardTaken() const { return isGetAdsReward; }
    RecurWrapScroll* List() const { return list_.get(); }

private:
    void FillDiscount();
    void FillItem(Engine::Node& node, int32_t index);
    void Buy(const std::string& product);
    void OnPaySuccess(const EventData& data);
    void OnBackKey(const EventData& data);
    void OnWealth(const EventData& data);
    void OnFreeAdsReward();
    void UpdateFreeButton();
    // Counts the figure from what it shows to the balance over `seconds`, after `delay`.
    void CountTo(int32_t target, float seconds, float delay);
    void ShowTickets(int32_t value);
    // The list row showing product `productIndex` of the table, or null when it is scrolled away.
    Engine::Node* RowOf(size_t productIndex) const;
    Engine::Node* TicketIcon() const;

    bool isGetAdsReward = false;
    int32_t shownTickets_ = 0;
    int32_t buyIndex_ = -1; // the list element of the last buy click
    std::vector<size_t> listProducts_;
    std::unique_ptr<RecurWrapScroll> list_;
    Engine::NodeHandle ticketCount_;
    Engine::SequenceHandle countSeq_;
    Engine::SequenceHandle countDelay_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Zembrin
