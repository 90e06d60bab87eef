#include "lib/url.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/form.hpp"

namespace {

using lib::Url;

struct Case {
    const char* input;
    const char* base; // nullptr: absolute
    const char* href; // nullptr: the parse fails
};

lib::Result<Url> parse(const char* input, const char* base) {
    if (!base)
        return Url::parse(input);
    auto b = Url::parse(base);
    if (!b)
        return b.error();
    return Url::parse(input, &*b);
}

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.input +
                     (c.base ? std::string(" base: ") + c.base : ""));
        auto url = parse(c.input, c.base);
        if (!c.href) {
            EXPECT_FALSE(url.ok()) << url->href();
            continue;
        }
        ASSERT_TRUE(url.ok()) << url.error().message;
        EXPECT_EQ(url->href(), c.href);
        // The serialisation parses back to itself.
        auto again = Url::parse(url->href());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->href(), url->href());
    }
}

TEST(Url, SchemesAuthorityAndPorts) {
    expect_cases({
        {"HTTPS://App.Example.COM/x", nullptr, "https://app.example.com/x"},
        {"CORVANIL://entrar", nullptr, "corvanil://entrar"},
        {"corvanil://ENTRAR?t=1&estado=x", nullptr, "corvanil://ENTRAR?t=1&estado=x"},
        {"https://h:443/", nullptr, "https://h/"},
        {"http://h:8080", nullptr, "http://h:8080/"},
        {"http://h:00080/", nullptr, "http://h/"},
        {"ws://h:443/", nullptr, "ws://h:443/"},
        {"ftp://h:21", nullptr, "ftp://h/"},
        {"http://h:65535/", nullptr, "http://h:65535/"},
        {"http://h:/", nullptr, "http://h/"},
        {"sc://h:0/", nullptr, "sc://h:0/"},
        {"http:h/x", nullptr, "http://h/x"},
        {"https:\\\\h\\a\\b", nullptr, "https://h/a/b"},
        {"http:////h///x", nullptr, "http://h///x"},
        {"https://user:pa ss@h/", nullptr, "https://user:pa%20ss@h/"},
        {"https://a@b@h/", nullptr, "https://a%40b@h/"},
        {"https://u:p:q@h/", nullptr, "https://u:p%3Aq@h/"},
        {"https://:@h/", nullptr, "https://h/"},
        {"https://:p@h/", nullptr, "https://:p@h/"},
        {"sc://", nullptr, "sc://"},
        {"sc:///x", nullptr, "sc:///x"},
        {"sc://H%zz/", nullptr, "sc://H%zz/"},
        {"sc://bü/", nullptr, "sc://b%C3%BC/"},
        {"  \t https://h/\n ", nullptr, "https://h/"},
        {"ht\ttp\ns://h/a\rb", nullptr, "https://h/ab"},
        {"http://h:65536/", nullptr, nullptr},
        {"http://h:1a/", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"https://@h/", nullptr, "https://h/"},
        {"https://u@/", nullptr, nullptr},
        {"sc://:1/", nullptr, nullptr},
        {"file://h:80/", nullptr, nullptr},
        {"1a://x", nullptr, nullptr},
        {"", nullptr, nullptr},
    });
}

TEST(Url, Hosts) {
    expect_cases({
        {"http://%41%42.com/", nullptr, "http://ab.com/"},
        {"http://a%2Fb/", nullptr, nullptr},
        {"http://a%25b/", nullptr, nullptr},
        {"http://a b/", nullptr, nullptr},
        {"http://a^b/", nullptr, nullptr},
        {"sc://a b/", nullptr, nullptr},
        {"sc://a%b/", nullptr, "sc://a%b/"},
        {"sc://a^b/", nullptr, nullptr},
        {"https://bücher.example/", nullptr, "https://xn--bcher-kva.example/"},
        {"https://EXAMPLE.中国/", nullptr, "https://example.xn--fiqs8s/"},
        {"https://%C3%BC.com/", nullptr, "https://xn--tda.com/"},
        {"https://XN--BCHER-KVA.example/", nullptr, "https://xn--bcher-kva.example/"},
        // An ASCII domain is only lowercased, whatever its labels hold.
        {"https://XN--ABC.com/", nullptr, "https://xn--abc.com/"},
        {"https://xn--/", nullptr, "https://xn--/"},
        {"https://ab--c-.example/", nullptr, "https://ab--c-.example/"},
        // Any other goes through IDNA, which checks its Punycode labels too.
        {"https://xn--a.bücher/", nullptr, nullptr},
        {"https://xn--zca.ẞ/", nullptr, "https://xn--zca.xn--zca/"},
        {"https://Faß.de/", nullptr, "https://xn--fa-hia.de/"},
        {"https://-ü-.de/", nullptr, "https://xn-----xka.de/"},
        {"https://a\xc2\xad"
         "b.ü/",
         nullptr, "https://ab.xn--tda/"},
        {"https://\xc2\xad/", nullptr, nullptr},
        {"https://\xef\xbc\x9c.ü/", nullptr, nullptr},
        {"https://a\xe3\x80\x82"
         "b/",
         nullptr, "https://a.b/"},
        {"https://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1/", nullptr, "https://127.0.0.1/"},
        {"http://h\xff/", nullptr, nullptr},
        // IPv4 in its number forms
        {"http://0x7f.1/", nullptr, "http://127.0.0.1/"},
        {"http://0177.0.0.1/", nullptr, "http://127.0.0.1/"},
        {"http://2130706433/", nullptr, "http://127.0.0.1/"},
        {"http://1.2.3/", nullptr, "http://1.2.0.3/"},
        {"http://1.2.3.4./", nullptr, "http://1.2.3.4/"},
        {"http://0x/", nullptr, "http://0.0.0.0/"},
        {"http://4294967295/", nullptr, "http://255.255.255.255/"},
        {"http://0x00000000000000000000001/", nullptr, "http://0.0.0.1/"},
        {"http://4294967296/", nullptr, nullptr},
        {"http://256.0.0.1/", nullptr, nullptr},
        {"http://1.256/", nullptr, "http://1.0.1.0/"},
        {"http://1.65536.0/", nullptr, nullptr},
        {"http://1.2.3.4.5/", nullptr, nullptr},
        {"http://09/", nullptr, nullptr},
        {"http://a.1/", nullptr, nullptr},
        {"http://foo.0x4/", nullptr, nullptr},
        {"http://1.a/", nullptr, "http://1.a/"},
        {"http://1..2/", nullptr, nullptr},
        {"sc://1.2.3/", nullptr, "sc://1.2.3/"},
        // IPv6
        {"http://[0:0:0:0:0:0:0:1]/", nullptr, "http://[::1]/"},
        {"http://[1:0:0:2::3:0]/", nullptr, "http://[1::2:0:0:3:0]/"},
        {"http://[1:0:0:1:0:0:0:1]/", nullptr, "http://[1:0:0:1::1]/"},
        {"http://[0:0:1:0:0:1:0:0]/", nullptr, "http://[::1:0:0:1:0:0]/"},
        {"http://[1:2:3:4:5:6:7:0]/", nullptr, "http://[1:2:3:4:5:6:7:0]/"},
        {"http://[::ffff:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
        {"http://[2001:DB8::1]:8080/", nullptr, "http://[2001:db8::1]:8080/"},
        {"sc://[::1]/", nullptr, "sc://[::1]/"},
        {"https://[::1", nullptr, nullptr},
        {"http://[::1]x/", nullptr, nullptr},
        {"http://[]/", nullptr, nullptr},
        {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, nullptr},
        {"http://[::1::]/", nullptr, nullptr},
        {"http://[:1]/", nullptr, nullptr},
        {"http://[1:]/", nullptr, nullptr},
        {"http://[::1.2.3]/", nullptr, nullptr},
        {"http://[::1.2.3.04]/", nullptr, nullptr},
        {"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr, nullptr},
        {"http://[12345::]/", nullptr, nullptr},
        {"sc://[x]/", nullptr, nullptr},
    });
}

TEST(Url, PathsQueriesAndFragments) {
    expect_cases({
        {"https://h/a/./b/../c", nullptr, "https://h/a/c"},
        {"https://h/a/%2e%2E/b/.%2E/c/%2e", nullptr, "https://h/c/"},
        {"https://h/../../x", nullptr, "https://h/x"},
        {"https://h/a/..", nullptr, "https://h/"},
        {"https://h/a//b/", nullptr, "https://h/a//b/"},
        {"https://h/a b{}|^`\"<>", nullptr, "https://h/a%20b%7B%7D|%5E%60%22%3C%3E"},
        {"https://h/é?é#é", nullptr, "https://h/%C3%A9?%C3%A9#%C3%A9"},
        {"https://h/%zz%", nullptr, "https://h/%zz%"},
        {"https://h/?a'b\"c", nullptr, "https://h/?a%27b%22c"},
        {"sc://h/?a'b\"c", nullptr, "sc://h/?a'b%22c"},
        {"https://h/?a=&a=1&&b", nullptr, "https://h/?a=&a=1&&b"},
        {"https://h/x#a#b`", nullptr, "https://h/x#a#b%60"},
        {"https://h?#", nullptr, "https://h/?#"},
        // A space that ends an opaque path before '?' or '#' is escaped.
        {"sc:a b ?c d", nullptr, "sc:a b%20?c%20d"},
        {"sc:a  #f", nullptr, "sc:a %20#f"},
        {"javascript:alert(1)", nullptr, "javascript:alert(1)"},
        {"data:text/plain,a\x01"
         "b",
         nullptr, "data:text/plain,a%01b"},
        {"sc:/a/../../b", nullptr, "sc:/b"},
        // ".." that empties the path still leaves "/" (node 20 drops it).
        {"sc:/a/../..", nullptr, "sc:/"},
        {"sc://h/..", nullptr, "sc://h/"},
        {"sc:/.//x", nullptr, "sc:/.//x"},
        {"sc:/..//x", nullptr, "sc:/.//x"},
        {"sc://h/a\\b", nullptr, "sc://h/a\\b"},
        {"\xff", "https://h/", "https://h/%EF%BF%BD"},
        // Bytes that are not UTF-8 after an ASCII start.
        {"https://h/a\xc3\xa9\xff"
         "b\xc3",
         nullptr, "https://h/a%C3%A9%EF%BF%BDb%EF%BF%BD"},
    });
}

TEST(Url, FileUrls) {
    expect_cases({
        {"file:///C:/x", nullptr, "file:///C:/x"},
        {"file://localhost/etc", nullptr, "file:///etc"},
        {"file://LOCALHOST/x", nullptr, "file:///x"},
        {"file://host/share/x", nullptr, "file://host/share/x"},
        {"file://host/C|/x", nullptr, "file://host/C:/x"},
        {"file:c:\\x", nullptr, "file:///c:/x"},
        {"file://C|/x", nullptr, "file:///C:/x"},
        {"file:/C|/x/../..", nullptr, "file:///C:/"},
        {"file:///C:/../..", nullptr, "file:///C:/"},
        {"file:", nullptr, "file:///"},
        {"file:..", nullptr, "file:///"},
        {"FILE://[::1]/x", nullptr, "file://[::1]/x"},
        {"file:///a/./b/../c", nullptr, "file:///a/c"},
        {"x", "file:///C:/dir/f", "file:///C:/dir/x"},
        {"/x", "file:///C:/dir/f", "file:///C:/x"},
        {"D|/x", "file:///C:/dir/f", "file:///D:/x"},
        {"..", "file:///C:/", "file:///C:/"},
        {"//h/x", "file:///C:/dir/f", "file://h/x"},
        {"?q", "file://h/a", "file://h/a?q"},
    });
}

TEST(Url, RelativeReferences) {
    const char* base = "https://app.corvanil.com/a/b/c?q#f";
    expect_cases({
        {"../x", base, "https://app.corvanil.com/a/x"},
        {"../../../../x", base, "https://app.corvanil.com/x"},
        {"?n", base, "https://app.corvanil.com/a/b/c?n"},
        {"#g", base, "https://app.corvanil.com/a/b/c?q#g"},
        {"", base, "https://app.corvanil.com/a/b/c?q"},
        {"//other/x", base, "https://other/x"},
        {"\\\\other\\x", base, "https://other/x"},
        {"/x", base, "https://app.corvanil.com/x"},
        {"./", base, "https://app.corvanil.com/a/b/"},
        {"https:x", base, "https://app.corvanil.com/a/b/x"},
        {"http:x", base, "http://x/"},
        {"//", base, nullptr},
        {"x", "sc://h/a/b", "sc://h/a/x"},
        {"\\x", "sc://h/a/b", "sc://h/a/\\x"},
        {"#f", "about:blank", "about:blank#f"},
        {"#f", "sc:a b ?q#old", "sc:a b%20?q#f"},
        {"x", "about:blank", nullptr},
        // Fails with a fragment too (node 20 accepts it).
        {"g;x?y#s", "about:blank", nullptr},
        {"../../../..", "sc://h/a/b", "sc://h/"},
        {"../a", nullptr, nullptr},
    });
}

TEST(Url, Components) {
    auto url = Url::parse("https://us%20er:p%40ss@App.Example.com:8443/a/b%20c?x=1&y#frag");
    ASSERT_TRUE(url.ok());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->username(), "us%20er");
    EXPECT_EQ(url->password(), "p%40ss");
    EXPECT_EQ(url->host(), "app.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b%20c");
    EXPECT_EQ(url->query(), "x=1&y");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_TRUE(url->special());
    EXPECT_FALSE(url->has_opaque_path());

    auto bare = Url::parse("https://h");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->username(), "");
    EXPECT_EQ(bare->password(), "");
    EXPECT_EQ(bare->port(), std::nullopt);
    EXPECT_EQ(bare->path(), "/");
    EXPECT_EQ(bare->query(), std::nullopt);
    EXPECT_EQ(bare->fragment(), std::nullopt);

    auto empty_parts = Url::parse("https://u@h?#");
    ASSERT_TRUE(empty_parts.ok());
    EXPECT_EQ(empty_parts->username(), "u");
    EXPECT_EQ(empty_parts->password(), "");
    EXPECT_EQ(empty_parts->query(), "");
    EXPECT_EQ(empty_parts->fragment(), "");

    auto deep = Url::parse("CORVANIL://ENTRAR/p?t=1");
    ASSERT_TRUE(deep.ok());
    EXPECT_EQ(deep->scheme(), "corvanil");
    EXPECT_EQ(deep->host(), "ENTRAR");
    EXPECT_FALSE(deep->special());

    auto opaque = Url::parse("mailto:a@b.c?subject=x");
    ASSERT_TRUE(opaque.ok());
    EXPECT_TRUE(opaque->has_opaque_path());
    EXPECT_EQ(opaque->host(), std::nullopt);
    EXPECT_EQ(opaque->username(), "");
    EXPECT_EQ(opaque->path(), "a@b.c");

    // "/." keeps the path from reading as a host; the path itself does not include it.
    auto dot = Url::parse("sc:/.//p");
    ASSERT_TRUE(dot.ok());
    EXPECT_EQ(dot->host(), std::nullopt);
    EXPECT_EQ(dot->path(), "//p");

    auto file = Url::parse("file:///tmp/x");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->host(), "");
}

TEST(Url, ErrorsNameTheFailure) {
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"../a", "relative URL without a base"},
        {"", "relative URL without a base"},
        {"https://h:99999/", "invalid port number"},
        {"https://h:8o/", "invalid port number"},
        {"http://256.1.1.1/", "invalid IPv4 address"},
        {"https://[::1", "invalid IPv6 address"},
        {"https://[::g]/", "invalid IPv6 address"},
        {"http://a b/", "invalid domain character"},
        {"https:///", "empty host"},
        {"https://u@/", "empty host"},
        {"sc://a<b/", "invalid host character"},
        {"https://\xef\xb7\x90.com/", "invalid domain name"},
    };
    for (const auto& c : cases) {
        auto url = Url::parse(c.input);
        ASSERT_FALSE(url.ok()) << c.input;
        EXPECT_EQ(url.error().message, c.message) << c.input;
    }
    auto base = Url::parse("about:blank");
    ASSERT_TRUE(base.ok());
    auto rel = Url::parse("x", &*base);
    ASSERT_FALSE(rel.ok());
    EXPECT_EQ(rel.error().message, "relative URL against a base with an opaque path");
}

TEST(Url, SetQuery) {
    const struct {
        const char* url;
        std::optional<const char*> query;
        const char* href;
    } cases[] = {
        {"https://h/p?old#f", "a=1&b=2", "https://h/p?a=1&b=2#f"},
        {"https://h/p", "?x y'#", "https://h/p?x%20y%27%23"},
        {"sc://h/p", "x y'#", "sc://h/p?x%20y'%23"},
        {"https://h/p?old#f", std::nullopt, "https://h/p#f"},
        {"https://h/p?old", "", "https://h/p"},
        {"https://h/p", "?", "https://h/p?"},
        {"https://h/p", "a\tb\nc", "https://h/p?abc"},
        {"https://h/p", "é", "https://h/p?%C3%A9"},
        {"sc:a b ?q", std::nullopt, "sc:a b%20"},
        {"sc:a b ?q#f", std::nullopt, "sc:a b%20#f"},
    };
    for (const auto& c : cases) {
        auto url = Url::parse(c.url);
        ASSERT_TRUE(url.ok()) << c.url;
        url->set_query(c.query ? std::optional<std::string_view>(*c.query) : std::nullopt);
        EXPECT_EQ(url->href(), c.href) << c.url;
        auto again = Url::parse(url->href());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->href(), url->href());
        EXPECT_EQ(url->query(), again->query());
        EXPECT_EQ(url->fragment(), again->fragment());
        EXPECT_EQ(url->path(), again->path());
    }
}

// ---- agreement with node's URL and URLSearchParams on the corpus ----

std::string run_command(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    status = pclose(pipe);
    return out;
}

class NodeOracle : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string data = LIB_TEST_DATA;
        std::ifstream in(data + "/url_corpus.json");
        std::stringstream text;
        text << in.rdbuf();
        corpus_ = new nlohmann::json(nlohmann::json::parse(text.str()));
        int status = 0;
        run_command("node --version >/dev/null 2>&1", status);
        if (status != 0)
            return;
        // One node process answers for the whole corpus.
        const std::string out = run_command(
            "node '" + data + "/url_corpus_oracle.js' '" + data + "/url_corpus.json'", status);
        if (status == 0)
            oracle_ = new nlohmann::json(nlohmann::json::parse(out));
        else
            oracle_failed_ = true;
    }
    static void TearDownTestSuite() {
        delete corpus_;
        delete oracle_;
        corpus_ = oracle_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(oracle_failed_) << "node could not evaluate the corpus";
        if (!oracle_)
            GTEST_SKIP() << "node is not installed";
    }

    static nlohmann::json* corpus_;
    static nlohmann::json* oracle_;
    static bool oracle_failed_;
};
nlohmann::json* NodeOracle::corpus_ = nullptr;
nlohmann::json* NodeOracle::oracle_ = nullptr;
bool NodeOracle::oracle_failed_ = false;

// Our URL in the shape of node's URL getters.
nlohmann::json as_node_sees_it(const lib::Result<Url>& url) {
    if (!url)
        return {{"ok", false}};
    // node leaves out an empty query or fragment together with its '?' or '#'.
    const auto prefixed = [](char mark, std::string_view text) {
        std::string out;
        if (!text.empty()) {
            out += mark;
            out += text;
        }
        return out;
    };
    const auto port = url->port();
    return {
        {"ok", true},
        {"href", url->href()},
        {"protocol", std::string(url->scheme()) + ":"},
        {"hostname", std::string(url->host().value_or(""))},
        {"port", port ? std::to_string(*port) : ""},
        {"pathname", std::string(url->path())},
        {"search", prefixed('?', url->query().value_or(""))},
        {"hash", prefixed('#', url->fragment().value_or(""))},
    };
}

TEST_F(NodeOracle, UrlsMatchNode) {
    const auto& inputs = (*corpus_)["urls"];
    const auto& expected = (*oracle_)["urls"];
    ASSERT_EQ(inputs.size(), expected.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string input = inputs[i][0];
        lib::Result<Url> url = lib::error("");
        std::string label = nlohmann::json(input).dump();
        if (inputs[i].size() > 1) {
            const std::string base = inputs[i][1];
            label += " against " + nlohmann::json(base).dump();
            auto b = Url::parse(base);
            url = b ? Url::parse(input, &*b) : lib::Result<Url>(b.error());
        } else {
            url = Url::parse(input);
        }
        EXPECT_EQ(as_node_sees_it(url).dump(), expected[i].dump()) << label;
    }
}

TEST_F(NodeOracle, FormsMatchUrlSearchParams) {
    const auto& inputs = (*corpus_)["forms"];
    const auto& expected = (*oracle_)["forms"];
    ASSERT_EQ(inputs.size(), expected.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string input = inputs[i];
        const lib::FormPairs pairs = lib::form_parse(input);
        nlohmann::json actual = nlohmann::json::array();
        for (const auto& [name, value] : pairs)
            actual.push_back({name, value});
        EXPECT_EQ(actual.dump(), expected[i]["pairs"].dump()) << nlohmann::json(input).dump();
        EXPECT_EQ(lib::form_serialize(pairs), expected[i]["serialized"])
            << nlohmann::json(input).dump();
    }

    const auto& lists = (*corpus_)["pairs"];
    const auto& serialized = (*oracle_)["pairs"];
    ASSERT_EQ(lists.size(), serialized.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lib::FormPairs pairs;
        for (const auto& pair : lists[i])
            pairs.emplace_back(pair[0], pair[1]);
        EXPECT_EQ(lib::form_serialize(pairs), serialized[i]) << lists[i].dump();
    }
}

} // namespace
