#include "framework/top_navigation.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

constexpr std::string_view caja = "https://caja.example/venta?n=1";

TEST(MayReplacePage, AFrameOfAnotherOriginOnlyWhenTheUserActsInIt) {
    struct Case {
        const char* what;
        std::string_view page, url, referrer, fetch_site;
        bool outside, replaced;
    } cases[] = {
        // The page itself, and frames of its origin, wherever they go and however they say so.
        {"page to its origin", caja, "https://caja.example/cobro", caja, "same-origin", false,
         true},
        {"page to another site", caja, "https://banco.example/", "https://caja.example/",
         "cross-site", false, true},
        {"page, plain http", "http://caja.lan/", "http://otra.lan/", "http://caja.lan/", "", false,
         true},
        {"page hiding its referrer, to its origin", caja, "https://caja.example/x", "",
         "same-origin", false, true},
        {"default port written out", "https://caja.example:443/", "https://x.example/",
         "https://caja.example/", "cross-site", false, true},
        // The user or the window asked: the engine says so, or the window heard of it.
        {"the window's own load", caja, "https://caja.example/", "", "none", false, true},
        {"a load asked outside the page", caja, "https://x.example/", "", "", true, true},
        {"the user's click in a frame", caja, "https://pago.example/fin", "https://pago.example/",
         "same-origin", true, true},
        // Outside the web's schemes no request names its asker, and no frame chooses there.
        {"the framework's own page", caja, "tela://localhost/index.html", "", "", false, true},
        {"from one of them to another", "tela://localhost/index.html", "tela://localhost/otra.html",
         "", "", false, true},
        // Nothing shown yet that a frame could be in.
        {"first load", "", "https://caja.example/", "", "", false, true},
        {"blank page", "about:blank", "https://x.example/", "https://x.example/", "cross-site",
         false, true},
        // A frame of another origin: another port, another scheme, another site.
        {"same-site frame", caja, "https://caja.example:8443/fuera", "https://caja.example:8443/m",
         "same-site", false, false},
        {"frame to the page's own origin", caja, "https://caja.example/",
         "https://anuncio.example/", "cross-site", false, false},
        {"frame of another scheme", caja, "https://caja.example/", "http://caja.example/",
         "same-site", false, false},
        {"frame through its own redirect", caja, "https://caja.example/x",
         "https://anuncio.example/", "same-site", false, false},
        // An asker that hid itself: only the engine's word that it is of the page's origin.
        {"hidden, to its own origin", caja, "https://anuncio.example/", "", "same-origin", false,
         false},
        {"hidden, to another site", caja, "https://x.example/", "", "cross-site", false, false},
        {"hidden, to the page's site", caja, "https://caja.example/", "", "same-site", false,
         false},
        {"hidden, plain http", caja, "http://x.example/", "", "", false, false},
        {"a referrer that is no URL", caja, "https://caja.example/", "caja.example", "", false,
         false},
        {"an opaque asker", caja, "https://caja.example/", "about:blank", "same-origin", false,
         false},
    };
    for (const Case& c : cases) {
        const PageResponse r{c.page, c.url, c.referrer, c.fetch_site, c.outside};
        EXPECT_EQ(may_replace_page(r), c.replaced) << c.what;
    }
}

TEST(OutsideAsks, EachAskLetsOneLoadOfItsUrl) {
    OutsideAsks asks;
    asks.add("https://caja.example");
    asks.add("https://caja.example/b#fragmento");
    asks.add("https://caja.example/b");
    EXPECT_TRUE(asks.take("https://caja.example/")) << "as the engine writes it";
    EXPECT_FALSE(asks.take("https://caja.example/"));
    EXPECT_TRUE(asks.take("https://caja.example/b")) << "a fragment never reaches the request";
    EXPECT_TRUE(asks.take("https://caja.example/b#otro"));
    EXPECT_FALSE(asks.take("https://caja.example/b"));

    asks.add("https://caja.example/c");
    asks.clear();
    EXPECT_FALSE(asks.take("https://caja.example/c"));
}

TEST(OutsideAsks, KeepsOnlyTheLatest) {
    OutsideAsks asks;
    for (std::size_t i = 0; i <= OutsideAsks::kept; ++i)
        asks.add("https://caja.example/" + std::to_string(i));
    EXPECT_FALSE(asks.take("https://caja.example/0"));
    EXPECT_TRUE(asks.take("https://caja.example/1"));
    EXPECT_TRUE(asks.take("https://caja.example/" + std::to_string(OutsideAsks::kept)));
}

} // namespace
} // namespace tela
