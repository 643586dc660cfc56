// Encodings and addresses as protocols write them.

#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "openid/protocol/Texts.h"

namespace {

using namespace Halvorix::OpenId;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

TEST(OpenIdBase64Url, EncodesAsTheStandardsExamples)
{
    // RFC 4648, section 10, without padding; RFC 7515, appendix C.
    std::vector<std::pair<std::string, std::string>> const rows{
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {"\x03\xEC\xFF\xE0\xC1", "A-z_4ME"}};
    for (auto const& [bytes, text] : rows) {
        EXPECT_EQ(ToBase64Url(bytes), text);
        EXPECT_EQ(FromBase64Url(text), bytes);
    }
}

TEST(OpenIdBase64Url, KeepsEveryByte)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(FromBase64Url(ToBase64Url(bytes)), bytes);
}

TEST(OpenIdBase64Url, RefusesWhatIsNotTheOneTextOfTheBytes)
{
    for (std::string const& text :
         std::vector<std::string>{"Zg==", "Zg=", "Z", "Zm9vY", "Zm+v", "Zm/v", " Zg", "Zg\n", "Z g",
                                  "Zh", "Zm9", "Zg\xC3", std::string("Zm\0v", 4)})
        EXPECT_FALSE(FromBase64Url(text)) << text;
}

TEST(OpenIdForm, EncodesWhatIsNotPlain)
{
    EXPECT_EQ(EncodeForm({{"scope", "openid a/b"}, {"x&y", "1=2+3%"}, {"\xC3\xA4", ""}}),
              "scope=openid+a%2Fb&x%26y=1%3D2%2B3%25&%C3%A4=");
    EXPECT_EQ(EncodeForm({}), "");
    EXPECT_EQ(EncodeForm({{"a", "~-._*"}}), "a=~-._%2A");
}

TEST(OpenIdForm, DecodesInOrderWithRepetitions)
{
    auto const decoded = DecodeForm("b=1&a=x+y%2b&b=2&&c&=d&e==");
    ASSERT_TRUE(decoded);
    EXPECT_THAT(*decoded, ElementsAre(Pair("b", "1"), Pair("a", "x y+"), Pair("b", "2"),
                                      Pair("c", ""), Pair("", "d"), Pair("e", "=")));
    EXPECT_THAT(DecodeForm("").value(), ElementsAre());
    EXPECT_THAT(DecodeForm("a=%00").value(), ElementsAre(Pair("a", std::string(1, '\0'))));
}

TEST(OpenIdForm, RefusesABrokenEscape)
{
    for (char const* const query : {"a=%", "a=%4", "a=%4g", "a=%-1", "%zz=1", "a=1&b=%"})
        EXPECT_FALSE(DecodeForm(query)) << query;
}

TEST(OpenIdUrl, GetsAQueryOrMoreOfIt)
{
    EXPECT_EQ(WithQuery("https://a/b", {{"c", "d e"}}), "https://a/b?c=d+e");
    EXPECT_EQ(WithQuery("https://a/b?x=y", {{"c", "d"}}), "https://a/b?x=y&c=d");
    EXPECT_EQ(WithQuery("https://a/b?", {{"c", "d"}}), "https://a/b?c=d");
    EXPECT_EQ(WithQuery("https://a/b#f", {{"c", "d"}}), "https://a/b?c=d#f");
    EXPECT_EQ(WithQuery("https://a/b", {}), "https://a/b");
}

TEST(OpenIdUrl, ShowsNoQueryFragmentAndUserInALog)
{
    EXPECT_EQ(ForLog("https://host/path?code=secret#f"), "https://host/path");
    EXPECT_EQ(ForLog("https://host#token=secret"), "https://host");
    EXPECT_EQ(ForLog("https://user:secret@host/a@b"), "https://host/a@b");
    EXPECT_EQ(ForLog("https://host/\r\nGET"), "https://host/ GET");
    EXPECT_EQ(ForLog("user:secret@host"), "host");
    EXPECT_EQ(ForLog(""), "");
}

TEST(OpenIdUrl, IsSecureByHttpsOrAtThisMachine)
{
    for (char const* const url :
         {"https://idp.example", "https://idp.example:8443/a?b=c", "HTTPS://IDP.example/",
          "https://[2001:db8::1]/", "https://10.0.0.1/", "http://127.0.0.1:8080/a",
          "http://127.9.9.9", "http://localhost:1", "http://LOCALHOST/", "http://[::1]:9/x"})
        EXPECT_TRUE(IsSecureUrl(url)) << url;
    for (std::string const url : {"",
                                  "https",
                                  "https:",
                                  "https://",
                                  "https:///path",
                                  "//host/",
                                  "/path",
                                  "http://idp.example",
                                  "http://128.0.0.1/",
                                  "http://127.0.0.1.example/",
                                  "http://127.0.0.1;a/",
                                  "http://[::1].example/",
                                  "http://localhost.example/",
                                  "http://[::2]/",
                                  "http://127.1/",
                                  "ftp://127.0.0.1/",
                                  "javascript:alert(1)",
                                  "https://user@host/",
                                  "https://user:word@host/",
                                  "https://host/#fragment",
                                  "https://host/#",
                                  "https://ho st/",
                                  "https://host/a b",
                                  "https://host/\n",
                                  "https://h%6Fst/",
                                  "https://host:0/",
                                  "https://host:65536/",
                                  "https://host:x/",
                                  " https://host/",
                                  "https://host/\xC3\xA4",
                                  "https://host\\@evil.example/",
                                  "https://host/%zz"})
        EXPECT_FALSE(IsSecureUrl(url)) << url;
    EXPECT_FALSE(IsSecureUrl("https://host/" + std::string(8192, 'a')));
}

TEST(OpenIdUrl, TellsHttpsFromHttp)
{
    EXPECT_TRUE(UsesTls("https://host/"));
    EXPECT_TRUE(UsesTls("HTTPS://host/"));
    EXPECT_FALSE(UsesTls("http://127.0.0.1/"));
    EXPECT_FALSE(UsesTls("https"));
}

TEST(OpenIdUrl, HasTheOriginOfAnotherWhateverTheSpelling)
{
    EXPECT_TRUE(IsSameOrigin("https://Host/a?b", "https://host:443/c"));
    EXPECT_TRUE(IsSameOrigin("http://[::1]/", "http://[0:0:0:0:0:0:0:1]:80"));
    EXPECT_FALSE(IsSameOrigin("https://host/", "http://host/"));
    EXPECT_FALSE(IsSameOrigin("https://host/", "https://host:8443/"));
    EXPECT_FALSE(IsSameOrigin("https://host/", "https://host.example/"));
    EXPECT_FALSE(IsSameOrigin("x://host/", "y://host/"));
    EXPECT_FALSE(IsSameOrigin("nothing", "nothing"));
}

TEST(OpenIdJson, IsAnObjectOrNothing)
{
    std::string reason;
    EXPECT_EQ(TextMember(ParseJsonObject(" {\"a\":\"b\"}\n", reason), "a"), "b");
    EXPECT_TRUE(ParseJsonObject("{}", reason).isObject());
    EXPECT_EQ(reason, "");
    struct Row {
        std::string text, reason;
    };
    std::string deep, deepArrays;
    for (int i = 0; i < 40; ++i)
        deep += "{\"a\":", deepArrays += '[';
    for (auto const& [text, expected] :
         std::vector<Row>{{"", "is not valid JSON: "},
                          {"null", "must be either an array or an object"},
                          {"[]", "is not a JSON object"},
                          {"\"text\"", "is not"},
                          {"{} {}", "Extra non-whitespace"},
                          {"{}x", "Extra non-whitespace"},
                          {"{\"a\":1,\"a\":2}", "Duplicate key"},
                          {"{\"a\":1,\"\\u0061\":2}", "Duplicate key"},
                          {"{/* */}", "it has a comment"},
                          {"{\"a\":1} // end", "it has a comment"},
                          {"{\"a\":1,}", "is not valid JSON"},
                          {"{a:1}", "is not valid JSON"},
                          {"{'a':1}", "is not valid JSON"},
                          {"{\"a\":NaN}", "is not valid JSON"},
                          {"{\"a\":\"\xFF\"}", "is not UTF-8"},
                          {"{\"a\":\"\xC0\x80\"}", "is not UTF-8"},
                          {R"({"a":["\udc00"]})", "half of a character"},
                          {R"({"\udfff":1})", "half of a character"},
                          {R"({"a":"\ud83d"})", "is not valid JSON"},
                          {std::string("{}\0{}", 5), "a zero character"},
                          {"<html>", "is not valid JSON"},
                          {deep, "is not valid JSON"},
                          {"{\"a\":" + deepArrays, "is not valid JSON"}}) {
        reason.clear();
        EXPECT_TRUE(ParseJsonObject(text, reason).isNull()) << text;
        EXPECT_THAT(reason, HasSubstr(expected)) << text;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
}

TEST(OpenIdJson, TellsATextFromOtherMembers)
{
    std::string reason;
    Json::Value const json = ParseJsonObject(R"({"n":1,"b":true,"o":{},"z":null,"t":"x"})", reason);
    for (char const* const key : {"n", "b", "o", "z", "missing"})
        EXPECT_EQ(TextMember(json, key), "") << key;
    EXPECT_EQ(TextMember(json, "t"), "x");
    EXPECT_EQ(TextMember(Json::Value(), "t"), "");
    EXPECT_EQ(TextMember(Json::Value("text"), "t"), "");
}

TEST(OpenIdJson, OverwritesItsTexts)
{
    Json::Value json;
    json["list"].append("a rather long text, which has memory of its own");
    Json::Value const copyOfNothing;
    WipeJson(json);
    EXPECT_TRUE(json.isNull());
    Json::Value nothing;
    WipeJson(nothing);
    EXPECT_TRUE(nothing.isNull());
}

TEST(OpenIdTexts, CompareWithoutRegardToWhereTheyDiffer)
{
    EXPECT_TRUE(EqualSecrets("", ""));
    EXPECT_TRUE(EqualSecrets("abc", "abc"));
    EXPECT_FALSE(EqualSecrets("abc", "abd"));
    EXPECT_FALSE(EqualSecrets("abc", "ab"));
    EXPECT_FALSE(EqualSecrets("abc", std::string("abc\0", 4)));
    EXPECT_TRUE(EqualIgnoringCase("Bearer", "bEARER"));
    EXPECT_FALSE(EqualIgnoringCase("Bearer", "Bearer "));
    EXPECT_FALSE(EqualIgnoringCase("\xC3\x84", "\xC3\xA4"));
}

TEST(OpenIdTexts, HaveScopesInOneOrder)
{
    EXPECT_EQ(NormalScope("profile openid  email openid"), "email openid profile");
    EXPECT_EQ(NormalScope("b B a"), "B a b");
    EXPECT_EQ(NormalScope("  "), "");
    EXPECT_EQ(NormalScope(""), "");
    EXPECT_EQ(NormalScope("a/b:c"), "a/b:c");
}

TEST(OpenIdTexts, FitOnALineOfALog)
{
    EXPECT_EQ(OneLine("two\r\nlines\tand\x1B[31m"), "two lines and [31m");
    EXPECT_EQ(OneLine("\n\n"), "");
    EXPECT_EQ(OneLine("a\xE2\x80\xAE"
                      "b\xC2\x85"
                      "c"),
              "a b c");
    EXPECT_EQ(OneLine("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(OneLine(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(OneLine(std::string(201, 'x')), std::string(200, 'x') + "...");
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xA4";
    EXPECT_EQ(OneLine(umlauts), umlauts.substr(0, 400) + "...");
}

TEST(OpenIdTexts, AreWideAndBack)
{
    std::string const text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(ToUtf8(ToWide(text)), text);
    EXPECT_EQ(ToWide("\xE2\x82\xAC"), L"\x20AC");
    EXPECT_EQ(ToWide("\xC3"
                     "A"),
              L"\xFFFD"
              L"A");
    EXPECT_EQ(ToWide("\xED\xA0\x80"), L"\xFFFD\xFFFD\xFFFD");
    EXPECT_EQ(ToWide("\xF4\x90\x80\x80"), L"\xFFFD\xFFFD\xFFFD\xFFFD");
    EXPECT_EQ(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"A"), "\xEF\xBF\xBD"
                                                                            "A");
    EXPECT_EQ(ToUtf8(std::wstring(1, std::numeric_limits<wchar_t>::max())).size(), 3u);
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_FALSE(IsUtf8("\xC3"));
}

} // namespace
