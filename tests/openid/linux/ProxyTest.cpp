// The proxy that the environment names, which speaks plain HTTP with the test.

#include <gmock/gmock.h>

#include <mutex>

#include "framework/Variable.h"
#include "openid/TestServer.h"
#include "openid/platform/Http.h"

namespace Halvorix::OpenId {

namespace {

using Rig::HttpAnswer;
using Rig::TestServer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// "user:of the proxy"
constexpr char const* Basic = "Proxy-Authorization: Basic dXNlcjpvZiB0aGUgcHJveHk=";

class Proxy : public testing::Test {
protected:
    Proxy()
    {
        Rig::SetVariable("https_proxy", server.Url());
        Rig::SetVariable("http_proxy", server.Url());
    }
    ~Proxy() override
    {
        Rig::SetVariable("https_proxy", "");
        Rig::SetVariable("http_proxy", "");
        Rig::SetVariable("no_proxy", "");
    }

    HttpResponse Ask(std::vector<ProxyCredential> const& credentials)
    {
        HttpRequest request;
        request.url = "https://login.example/token?secret=1";
        request.timeout = std::chrono::seconds(10);
        request.proxyCredentials = credentials;
        return SendHttp(request);
    }

    std::mutex mutex;
    std::vector<std::string> seen; // requests
    std::string refusal = "403 Forbidden";

    // Wants credentials; whoever has them is told that there is no way.
    TestServer const server{[this](TestServer::Connection& connection) {
        std::string request;
        while (!(request = connection.Request()).empty()) {
            std::lock_guard const guard(mutex);
            seen.push_back(request);
            bool const isKnown = request.find(Basic) != std::string::npos;
            connection.Send("HTTP/1.1 " +
                            (isKnown ? refusal : "407 Proxy Authentication Required") +
                            "\r\nProxy-Authenticate: Basic realm=\"x\"\r\n"
                            "Content-Length: 0\r\n\r\n");
        }
    }};
};

} // namespace

TEST_F(Proxy, ThatAsksIsToldWhereNobodyHasCredentials)
{
    HttpResponse const response = Ask({});

    EXPECT_EQ(response.failure, HttpFailure::Proxy) << response.reason;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].substr(0, seen[0].find("\r\n")), "CONNECT login.example:443 HTTP/1.1");
    EXPECT_THAT(seen[0], Not(HasSubstr("secret")));
    EXPECT_THAT(seen[0], Not(HasSubstr("Proxy-Authorization")));
}

TEST_F(Proxy, GetsCredentialsOnlyAfterItHasAsked)
{
    HttpResponse const response = Ask({{"", 0, "user", "of the proxy"}});

    EXPECT_EQ(response.failure, HttpFailure::Connection) << response.reason;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_THAT(seen.front(), Not(HasSubstr("Proxy-Authorization")));
    EXPECT_THAT(seen.back(), HasSubstr(Basic));
    EXPECT_THAT(response.reason, Not(HasSubstr("of the proxy")));
}

TEST_F(Proxy, GetsNoCredentialsOfAnother)
{
    Ask({{"other.example", 0, "user", "of the proxy"},
         {"127.0.0.1", server.Port() + 1, "user", "of the proxy"},
         {"other.example", server.Port(), "user", "of the proxy"}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0], Not(HasSubstr("Proxy-Authorization")));
}

TEST_F(Proxy, GetsThoseOfItsNameAndPort)
{
    Ask({{"127.0.0.1", server.Port(), "user", "of the proxy"}});

    ASSERT_GE(seen.size(), 2u);
    EXPECT_THAT(seen.back(), HasSubstr(Basic));
}

TEST_F(Proxy, ThatRefusesCredentialsIsTold)
{
    HttpResponse const response = Ask({{"", 0, "user", "wrong"}});

    EXPECT_EQ(response.failure, HttpFailure::Proxy) << response.reason;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_LE(seen.size(), 4u);
}

TEST_F(Proxy, ThatRefusesCredentialsAsAServerDoesIsTold)
{
    refusal = "401 Unauthorized";
    HttpResponse const response = Ask({{"", 0, "user", "of the proxy"}});

    EXPECT_EQ(response.failure, HttpFailure::Proxy) << response.reason;
    EXPECT_EQ(response.reason, "the proxy answered with status 401");
    EXPECT_LE(seen.size(), 3u);
}

// Also where curl would tell the whole variable.
TEST_F(Proxy, ThatIsNoneIsToldWithoutItsPassword)
{
    for (char const* const proxy :
         {"http://user:s3cr3t@127.0.0.1:none", "http://user:s3cr3t@127.0.0.1:99999",
          "none://user:s3cr3t@127.0.0.1:1", "http://user:s3cr3t%@127.0.0.1:1/ /",
          "http://user:s3cr3t@", "http://user:s3cr3t@proxy.invalid:1"}) {
        Rig::SetVariable("https_proxy", proxy);

        HttpResponse const response = Ask({});

        EXPECT_NE(response.failure, HttpFailure::None) << proxy;
        EXPECT_THAT(response.reason, Not(IsEmpty())) << proxy;
        EXPECT_THAT(response.reason, Not(HasSubstr("s3cr3t"))) << proxy;
    }
}

TEST_F(Proxy, IsNotAskedForThisMachine)
{
    TestServer const target(Rig::Answering(HttpAnswer("200 OK", "direct")));
    HttpRequest request;
    request.url = target.Url();

    EXPECT_EQ(SendHttp(request).body, "direct");
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(Proxy, IsNotAskedForWhatTheEnvironmentExcepts)
{
    Rig::SetVariable("no_proxy", "login.invalid");
    HttpRequest request;
    request.url = "https://login.invalid/";

    EXPECT_EQ(SendHttp(request).failure, HttpFailure::Name);
    EXPECT_THAT(seen, IsEmpty());
}

} // namespace Halvorix::OpenId
