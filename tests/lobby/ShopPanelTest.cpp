// The shop as a player uses it: each pack credited once by the purchase controller and only counted up by the
// shop, a cancel that shows nothing, a decline that shows the payment error once, three free-ticket adverts a
// day, the numbers it writes, and a layout that fits in every language on both canvas shapes.
#include "settings/SettingsShopFixture.h"

#include "config/MyConfigManager.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/SandboxStore.h"
#include "engine/core/Settings.h"
#include "lobby/ShopPanel.h"

namespace Zembrin {
namespace {

constexpr const char* SHOP = "Top/ShopPanel";

class ShopPanelTest : public Testing::SettingsShopTest {
protected:
    std::shared_ptr<ShopPanel> OpenShop() {
        return OpenAndSettle<ShopPanel>([] { ShopPanel::NewPanel(); });
    }
    // This reads the balance in the save data. The tests hold it against ShownTickets(), the
    // figure on screen, which runs behind it while the shop counts up.
    int32_t Tickets() { return Save().PlayerData().UKTickets; }
    // The buy button of a product: the top offer's, or the list row's once the list shows it.
    std::string BuyButton(ShopPanel& shop, const std::string& product) {
        if (product == ShopPanel::DISCOUNT_PRODUCT) {
            return std::string(SHOP) + "/node_discount/btn_buy";
        }
        const auto& products = Singleton<MyConfigManager>::Instance().ProductInfos;
        int32_t element = -1;
        // The list starts at FIRST_LIST_PRODUCT, so a product's element is its index less that
        // offset: the product one place after the first has element 1. The -1 stays when no list
        // product has the name.
        for (size_t i = ShopPanel::FIRST_LIST_PRODUCT; i < products.size(); ++i) {
            if (products[i].Name == product) {
                element = static_cast<int32_t>(i - ShopPanel::FIRST_LIST_PRODUCT);
            }
        }
        EXPECT_GE(element, 0) << product;
        shop.List()->ScrollToIndex(static_cast<float>(element), 0.0f, true);
        Frame(2);
        Engine::Node* scroll = At(std::string(SHOP) + "/scroll_main/content");
        // Rows are matched by the element they currently show, not by their place in the loop, and
        // inactive rows are passed over. Without the content node the loop looks at no row and the
        // failure below is reported.
        for (int32_t i = 0; scroll && i < shop.List()->RecurCount(); ++i) {
            RecurWrapScrollItem* item = shop.List()->RecurItem(i);
            if (item->listparam == element && item->GetNode()->ActiveSelf()) {
                return runtime->PathOf(*item->GetNode()) + "/btn_buy";
            }
        }
        ADD_FAILURE() << "no row shows " << product;
        return "";
    }
};

TEST_F(ShopPanelTest, EachPackIsCreditedOnceByTheStoreAndTheShopOnlyCountsItUp) {
    struct Case {
        const char* product;
        int32_t tickets;
    };
    // The amounts include the bonus: 15000 is 10,000 plus 50%, and 6500 is 5,000 plus 30%.
    for (const Case& c : {Case{"Max Token", 15000}, Case{"Xlarge Token", 6500}, Case{"Large Token", 2400},
                          Case{"Medium Token", 1100}, Case{"Small Token", 525}, Case{"Mini Token", 200}}) {
        SCOPED_TRACE(c.product);
        auto shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        // The balance is read anew for each pack because the purchases add up: the second pack
        // starts 15000 higher than the first.
        const int32_t before = Tickets();
        EXPECT_EQ(TextAt(std::string(SHOP) + "/node_top/node_uktickets/txt_count"), ShopPanel::FormatCount(before));
        Tap(BuyButton(*shop, c.product));
        ASSERT_TRUE(FramesUntil([this] { return runtime->Store().IsShowing(); }));
        Tap("Overlay/btn_confirm");
        ASSERT_TRUE(FramesUntil([&] { return shop->ShownTickets() == before + c.tickets; }))
            << "the figure counts up to the new balance";
        // The extra seconds give a second credit time to arrive, which the exact comparison below
        // would then catch.
        Seconds(3.0f);
        EXPECT_EQ(Tickets(), before + c.tickets) << "credited exactly once, by the store alone";
        EXPECT_EQ(TextAt(std::string(SHOP) + "/node_top/node_uktickets/txt_count"),
                  ShopPanel::FormatCount(before + c.tickets));
        EXPECT_EQ(MessageBoxes(), 0);
        shop->Close();
        // The old panel has to be gone before the next round opens the shop again.
        ASSERT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<ShopPanel>(); }));
    }
}

TEST_F(ShopPanelTest, APurchaseTheGameCannotSaveSaysSoAndIsCreditedOnceAfterARestart) {
    auto shop = OpenShop();
    const int32_t before = Tickets();
    // The balance is written out while writing still works, so the restart below begins from this
    // amount and the 1100 can only come from the pending purchase.
    ASSERT_TRUE(Save().Flush());
    runtime->Prefs().SetWriteFault([] { return true; }); // the device's storage is full
    Tap(BuyButton(*shop, "Medium Token"));
    ASSERT_TRUE(FramesUntil([this] { return runtime->Store().IsShowing(); }));
    Tap("Overlay/btn_confirm");
    ASSERT_TRUE(FramesUntil([this] { return MessageBoxes() > 0; }));
    // One more second lets a repeated message appear before the count is taken.
    Seconds(1.0f);
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(TextAt("Balloon/TipsPanel/node_main/txt_content"), Texts().GetText(ConstData::PAY_NOT_SAVED_TXT));
    EXPECT_EQ(Tickets(), before + 1100) << "the player has the tickets for this run";
    EXPECT_EQ(runtime->Store().Pending().size(), 1u) << "not confirmed to the store";

    Restart(); // with room again
    EXPECT_TRUE(FramesUntil([this] { return runtime->Store().Pending().empty(); }));
    EXPECT_EQ(Tickets(), before + 1100) << "credited exactly once";
    // The purchase is no longer pending here, so another start must add nothing. A second credit
    // would give before + 2200.
    Restart();
    EXPECT_EQ(Tickets(), before + 1100);
}

TEST_F(ShopPanelTest, TheCountingTakesTheCreditedAmountAtFortyFiveHundredASecond) {
    auto shop = OpenShop();
    const int32_t before = Tickets();
    Tap(BuyButton(*shop, "Max Token"));
    ASSERT_TRUE(FramesUntil([this] { return runtime->Store().IsShowing(); }));
    Tap("Overlay/btn_confirm");
    // The wait is for the saved balance, not the shown figure, so the times below run from the
    // moment of the credit.
    ASSERT_TRUE(FramesUntil([&] { return Tickets() == before + 15000; }));
    // 15000 tickets take 3.33 s, after a wait of at least 0.91 s.
    Seconds(0.8f);
    EXPECT_EQ(shop->ShownTickets(), before) << "waits for the flight";
    // About 2.3 s have now passed since the credit. Counting began after 0.91 s at the earliest,
    // so at most some 1.4 s at 4500 a second, about 6300 tickets, are counted: more than none and
    // well short of 15000.
    Seconds(1.5f);
    EXPECT_GT(shop->ShownTickets(), before);
    EXPECT_LT(shop->ShownTickets(), before + 15000);
    EXPECT_TRUE(FramesUntil([&] { return shop->ShownTickets() == before + 15000; }, 4.0f));
}

TEST_F(ShopPanelTest, ACancelShowsNothingAndADeclineShowsThePaymentErrorOnce) {
    auto shop = OpenShop();
    const int32_t before = Tickets();
    Tap(BuyButton(*shop, "Small Token"));
    ASSERT_TRUE(FramesUntil([this] { return runtime->Store().IsShowing(); }));
    Tap("Overlay/btn_cancel");
    Seconds(1.0f);
    EXPECT_EQ(MessageBoxes(), 0);
    EXPECT_EQ(Tickets(), before);

    // The setting changes while the same shop stays open. The confirm button is tapped as in a
    // good purchase, and the setting alone turns it into a decline.
    runtime->GetSettings().Set("store.behaviour", "decline");
    Tap(BuyButton(*shop, "Small Token"));
    ASSERT_TRUE(FramesUntil([this] { return runtime->Store().IsShowing(); }));
    Tap("Overlay/btn_confirm");
    EXPECT_TRUE(FramesUntil([this] { return MessageBoxes() > 0; }));
    Seconds(2.0f);
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(Tickets(), before);
    EXPECT_EQ(shop->ShownTickets(), before);
}

TEST_F(ShopPanelTest, ThreeFreeTicketAdvertsADayAndTheFourthIsRefused) {
    auto shop = OpenShop();
    const int32_t before = Tickets();
    const std::string button = std::string(SHOP) + "/node_free/btn_ads";
    // The loop variable is also the expected day count and the factor for the balance: after the
    // third advert that is 3 and before + 150.
    for (int watched = 1; watched <= 3; ++watched) {
        SCOPED_TRACE(watched);
        ASSERT_TRUE(FramesUntil([this] { return runtime->Ads().IsRewardedAvailable(); }));
        EXPECT_FALSE(At(button + "/img_gray")->ActiveSelf());
        Tap(button);
        ASSERT_TRUE(runtime->Ads().IsShowing());
        Tap("Overlay/btn_close");
        ASSERT_TRUE(FramesUntil([&] { return Save().WatchAdsInStore() == watched; }));
        EXPECT_EQ(Tickets(), before + 50 * watched);
        EXPECT_TRUE(FramesUntil([&] { return shop->ShownTickets() == before + 50 * watched; }, 1.0f));
    }
    EXPECT_TRUE(At(button + "/img_gray")->ActiveSelf()) << "greyed once the day's adverts are used";
    EXPECT_TRUE(shop->IsAdsRewardTaken());
    // An advert is ready before the fourth tap, so the refusal comes from the day's limit and not
    // from a lack of adverts.
    ASSERT_TRUE(FramesUntil([this] { return runtime->Ads().IsRewardedAvailable(); }));
    Tap(button);
    EXPECT_FALSE(runtime->Ads().IsShowing()) << "no advert is asked for";
    Seconds(1.0f);
    EXPECT_EQ(Tickets(), before + 150);
    EXPECT_EQ(Save().WatchAdsInStore(), 3);
    EXPECT_EQ(MessageBoxes(), 0);
    Tap(std::string(SHOP) + "/node_top/btn_close");
    // This is the line the next test finds after closing without an advert, so its absence here
    // means no request was made.
    EXPECT_FALSE(Logged(Engine::LogKind::Log, "ad:ShowInteVideo")) << "no interstitial after a rewarded advert";
}

TEST_F(ShopPanelTest, ClosingWithoutAFreeAdvertAsksForAnInterstitial) {
    OpenShop();
    Tap(std::string(SHOP) + "/node_top/btn_close");
    EXPECT_TRUE(FramesUntil([this] { return !Ui().IsPanelExist<ShopPanel>(); }));
    EXPECT_TRUE(Logged(Engine::LogKind::Log, "ad:ShowInteVideo"));
}

TEST_F(ShopPanelTest, WithoutAnAdvertReadyTheVideoMessageShows) {
    // The setting is read at a start, and the fixture has already started the game once, hence the
    // restart.
    settingsAtStart.emplace_back("ads.available", "false");
    Restart();
    OpenShop();
    Tap(std::string(SHOP) + "/node_free/btn_ads");
    EXPECT_EQ(MessageBoxes(), 1);
    // A failed try must not use up one of the day's three adverts.
    EXPECT_EQ(Save().WatchAdsInStore(), 0);
}

TEST_F(ShopPanelTest, TheOffersShowTheirCountsBonusesAndPrices) {
    auto shop = OpenShop();
    EXPECT_EQ(TextAt(std::string(SHOP) + "/node_discount/node_count/txt_price"), "10,000");
    EXPECT_EQ(TextAt(std::string(SHOP) + "/node_discount/txt_price"), "15,000");
    EXPECT_EQ(TextAt(std::string(SHOP) + "/node_discount/img_board_2/txt_content"), "+50%");
    EXPECT_EQ(TextAt(std::string(SHOP) + "/node_discount/btn_buy/txt_content"), "99.99 USD");
    // Six packs are on sale and the 15,000 one stands in the top offer, which leaves five for the
    // list.
    ASSERT_EQ(shop->List()->ScrollCount(), 5);
    const std::string first = BuyButton(*shop, "Xlarge Token");
    // Cutting "/btn_buy" off the button's path leaves the path of its row, from which the row's
    // other nodes are reached.
    const std::string row = first.substr(0, first.size() - std::string("/btn_buy").size());
    EXPECT_EQ(TextAt(row + "/node_current/txt_count"), "6,500");
    EXPECT_EQ(TextAt(row + "/node_old/txt_count"), "5,000");
    EXPECT_EQ(TextAt(row + "/node_tips/item_1/txt_percent"), "+30%");
    EXPECT_TRUE(At(row + "/node_label")->ActiveSelf());
    EXPECT_FALSE(At(row + "/node_tips/item_2")->ActiveSelf());
    EXPECT_EQ(At(row + "/img_icon")->Image()->sprite, "Common/icon_store_cash1");
    // This call scrolls the list and may change what the rows show, so the checks on the first row
    // have to come before it.
    const std::string second = BuyButton(*shop, "Large Token");
    const std::string row2 = second.substr(0, second.size() - std::string("/btn_buy").size());
    EXPECT_FALSE(At(row2 + "/node_label")->ActiveSelf());
    EXPECT_TRUE(At(row2 + "/node_tips/item_2")->ActiveSelf());
    EXPECT_EQ(At(row2 + "/img_icon")->Image()->sprite, "Common/icon_store_cash2");
}

TEST_F(ShopPanelTest, FormatCountGroupsEveryThreeDigits) {
    struct Case {
        int64_t count;
        const char* text;
    };
    // 1005 checks that zeros inside a group are kept, 1234567 that more than one comma is set, and
    // -2500 that the sign does not count as a digit.
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1005, "1,005"},
                          Case{15000, "15,000"}, Case{1234567, "1,234,567"}, Case{-2500, "-2,500"}}) {
        EXPECT_EQ(ShopPanel::FormatCount(c.count), c.text);
    }
}

TEST_F(ShopPanelTest, TheShopFitsInEveryLanguageAtBothHeights) {
    for (const float height : {1280.0f, 1600.0f}) {
        Restart(height);
        for (const int language : Localization::LANGUAGES) {
            // The height is cast to int because std::to_string on a float would write 1280.000000
            // into the trace and the picture's name.
            SCOPED_TRACE(std::string(Localization::TableName(language)) + " " +
                         std::to_string(static_cast<int>(height)));
            // The language is set before the shop opens, so the panel is built with its texts. The
            // layout is checked for each language, but pictures are taken for three.
            Texts().SetLanguage(language);
            auto shop = OpenShop();
            ASSERT_NE(shop, nullptr);
            CheckLayout(*At(SHOP), height);
            if (language == Localization::ENGLISH || language == Localization::FRENCH ||
                language == Localization::GERMAN) {
                Shot("shop-" + std::string(Localization::LanguageCode(language)) + "-" +
                         std::to_string(static_cast<int>(height)) + ".png",
                     height);
            }
            // Closing and letting two frames pass makes the next language start with a new shop.
            shop->Close();
            Frame(2);
        }
    }
}

} // namespace
} // namespace Zembrin
