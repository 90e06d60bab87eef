// Every case of the web-platform-tests URL parsing data: each field a browser's URL object shows,
// and every input that must fail.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/url.hpp"

namespace {

using lib::Url;

// The URL as the getters of a browser's URL object show it.
nlohmann::json getters(const Url& url) {
    // Yields an empty string both when the part is absent and when it is present but empty, so a
    // URL ending in a bare "?" or "#" shows "" for search or hash, not "?" or "#".
    const auto prefixed = [](char mark, std::optional<std::string_view> text) {
        return text && !text->empty() ? mark + std::string(*text) : std::string();
    };
    const std::string hostname(url.host().value_or(""));
    // With no port, host is the hostname alone, with no trailing colon.
    const std::string port = url.port() ? std::to_string(*url.port()) : "";
    return {
        {"href", url.href()},
        {"protocol", std::string(url.scheme()) + ":"},
        {"username", url.username()},
        {"password", url.password()},
        {"host", port.empty() ? hostname : hostname + ":" + port},
        {"hostname", hostname},
        {"port", port},
        {"pathname", url.path()},
        {"search", prefixed('?', url.query())},
        {"hash", prefixed('#', url.fragment())},
    };
}

TEST(UrlTestData, EveryCasePasses) {
    // The data file's path comes from the URL_TESTDATA macro, which the build has to define.
    std::ifstream in(URL_TESTDATA);
    ASSERT_TRUE(in) << "cannot read " << URL_TESTDATA;
    std::stringstream text;
    text << in.rdbuf();
    const auto cases = nlohmann::json::parse(text.str());

    int ran = 0, passed = 0;
    for (const auto& c : cases) {
        // Entries that are not objects, such as the file's comment strings, are skipped and not
        // counted in ran.
        if (!c.is_object())
            continue; // a comment
        ++ran;
        const std::string input = c["input"];
        std::string label = "input " + nlohmann::json(input).dump();
        // lib::Result needs an initial value here; both branches below replace it.
        lib::Result<Url> url = lib::error("");
        if (c["base"].is_null()) {
            url = Url::parse(input);
        } else {
            const std::string base_text = c["base"];
            label += " base " + nlohmann::json(base_text).dump();
            auto base = Url::parse(base_text);
            // A base that fails to parse makes the whole case fail with the base's error, so a
            // failure case with a bad base still passes.
            url = base ? Url::parse(input, &*base) : lib::Result<Url>(base.error());
        }
        // A case with no "failure" key is expected to parse.
        if (c.value("failure", false)) {
            // The streamed message is built only when the expectation fails, so href() is read
            // only when the URL did parse.
            EXPECT_FALSE(url.ok()) << label << " gave " << url->href();
            passed += !url.ok();
            continue;
        }
        if (!url.ok()) {
            ADD_FAILURE() << label << " failed: " << url.error().message;
            continue;
        }
        const nlohmann::json actual = getters(*url);
        nlohmann::json expected;
        // Expected is built from exactly the keys the getters produce, and c.at throws if a case
        // lacks one of them.
        for (const auto& [field, value] : actual.items())
            expected[field] = c.at(field);
        // Comparing the dumps gives a readable diff; both objects hold the same keys, so their
        // order matches.
        EXPECT_EQ(actual.dump(), expected.dump()) << label;
        passed += actual == expected;
    }
    // Every counted case, whether expected to fail or to parse, must have passed.
    EXPECT_EQ(ran, passed);
    EXPECT_GT(ran, 800); // the whole file was read
}

} // namespace
