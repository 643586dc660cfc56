#include "openid/platform/Http.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include <boost/asio/buffer.hpp>

#include "openid/TestServer.h"
#include "openid/platform/HttpParts.h"

namespace Halvorix::OpenId {

namespace {

using namespace std::chrono_literals;
using Rig::Answering;
using Rig::HttpAnswer;
using Rig::TestServer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

HttpRequest Get(std::string const& url)
{
    HttpRequest request;
    request.url = url;
    request.timeout = 10s;
    return request;
}

HttpResponse AnswerTo(TestServer::Handler handler, std::size_t maxBody = 1 << 20)
{
    TestServer const server(std::move(handler));
    HttpRequest request = Get(server.Url());
    request.maxBody = maxBody;
    return SendHttp(request);
}

/// A port at which nobody listens.
int FreePort()
{
    TestServer const server(Answering(""));
    return server.Port();
}

void ExpectNothingOfAnAnswer(HttpResponse const& response)
{
    EXPECT_EQ(response.status, 0);
    EXPECT_THAT(response.headers, IsEmpty());
    EXPECT_THAT(response.body, IsEmpty());
    EXPECT_THAT(response.reason, Not(IsEmpty()));
}

std::chrono::steady_clock::duration Since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::steady_clock::now() - begin;
}

/// How long a request that a server leaves without an answer goes on after it was cancelled: the
/// quickest of a few, since a busy machine may hold any of them up.
std::chrono::steady_clock::duration TimeToCancel(std::string const& scheme)
{
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> isAsked{false};
        TestServer const server([&](TestServer::Connection& connection) {
            char first;
            connection.socket.receive(boost::asio::buffer(&first, 1));
            isAsked = true;
            connection.Hold();
        });
        HttpRequest request = Get(scheme + "://127.0.0.1:" + std::to_string(server.Port()) + "/");
        request.cancelled = &cancelled;
        std::chrono::steady_clock::time_point raised;
        std::thread host([&] {
            while (!isAsked)
                std::this_thread::sleep_for(5ms);
            raised = std::chrono::steady_clock::now();
            cancelled = true;
        });
        HttpResponse const response = SendHttp(request);
        auto const ended = std::chrono::steady_clock::now();
        host.join();
        EXPECT_EQ(response.failure, HttpFailure::Cancelled) << response.reason;
        ExpectNothingOfAnAnswer(response);
        quickest = std::min(quickest, ended - raised);
    }
    return quickest;
}

} // namespace

TEST(Http, GivesStatusHeadersAndBody)
{
    HttpResponse const response = AnswerTo(Answering(
        HttpAnswer("200 OK", "{\"a\": 1}",
                   "Content-Type: application/json\r\nX-Twice: one\r\nX-TWICE: \t two \r\n")));

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\": 1}");
    EXPECT_EQ(response.Header("content-type"), "application/json");
    EXPECT_EQ(response.Header("x-twice"), "one");
    EXPECT_EQ(response.Header("x-missing"), "");
}

TEST(Http, SendsMethodPathHeadersAndBody)
{
    std::string seen;
    TestServer const server([&](TestServer::Connection& connection) {
        seen = connection.Request();
        connection.Send(HttpAnswer("200 OK", ""));
    });
    HttpRequest request = Get(server.Url("/token?a=b%20c&d=%25"));
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Authorization", "Bearer of-nothing"}};
    request.body = "grant_type=refresh_token&x=" + std::string(5000, 'y');

    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(seen.substr(0, seen.find("\r\n")), "POST /token?a=b%20c&d=%25 HTTP/1.1");
    EXPECT_THAT(seen, HasSubstr("Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_THAT(seen, HasSubstr("Authorization: Bearer of-nothing\r\n"));
    EXPECT_THAT(seen, HasSubstr("User-Agent: HxSSOOpenID\r\n"));
    EXPECT_THAT(seen, HasSubstr("Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"));
    EXPECT_THAT(seen, Not(HasSubstr("Expect:")));
    EXPECT_THAT(seen, Not(HasSubstr("Cookie:")));
    EXPECT_EQ(seen.substr(seen.find("\r\n\r\n") + 4), request.body);
}

TEST(Http, TellsTheStatusOfAnErrorWithItsBody)
{
    HttpResponse const response =
        AnswerTo(Answering(HttpAnswer("400 Bad Request", "{\"error\": \"invalid_grant\"}")));

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.body, "{\"error\": \"invalid_grant\"}");
}

TEST(Http, AnswersWithAnEmptyBody)
{
    HttpResponse const response = AnswerTo(Answering(HttpAnswer("400 Bad Request", "")));

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.body, "");
}

TEST(Http, AsksForNoCredentialsOfTheUser)
{
    TestServer const server(Answering(HttpAnswer("401 Unauthorized", "no",
                                                 "WWW-Authenticate: Negotiate\r\n"
                                                 "WWW-Authenticate: NTLM\r\n"
                                                 "WWW-Authenticate: Basic realm=\"x\"\r\n")));

    HttpResponse const response = SendHttp(Get(server.Url()));

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.status, 401);
    EXPECT_EQ(server.Count(), 1);
}

TEST(Http, GivesAServerNoCredentialsForAProxy)
{
    std::string seen;
    TestServer const server([&](TestServer::Connection& connection) {
        std::string request;
        while (!(request = connection.Request()).empty()) {
            seen += request;
            connection.Send("HTTP/1.1 407 Proxy Authentication Required\r\n"
                            "Proxy-Authenticate: Basic realm=\"x\"\r\nContent-Length: 0\r\n\r\n");
        }
    });
    HttpRequest request = Get(server.Url());
    request.proxyCredentials = {{"", 0, "user", "of the proxy"},
                                {"127.0.0.1", server.Port(), "user", "of the proxy"}};
    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::Proxy) << response.reason;
    EXPECT_THAT(seen, HasSubstr("GET / HTTP/1.1\r\n"));
    EXPECT_THAT(seen, Not(HasSubstr("Authorization")));
}

TEST(Http, ChoosesTheCredentialsThatFitAProxyBest)
{
    HttpRequest request;
    auto const userFor = [&](std::string const& host, int port) {
        ProxyCredential const* const chosen = CredentialFor(request, host, port);
        return chosen == nullptr ? "none" : chosen->user;
    };
    request.proxyCredentials = {{"", 0, "of any", ""},
                                {"", 3128, "of a port", ""},
                                {"proxy.example", 0, "of a host", ""},
                                {"Proxy.Example", 3128, "of host and port", ""},
                                {"proxy.example", 3128, "of one that came later", ""}};

    EXPECT_EQ(userFor("proxy.example", 3128), "of host and port");
    EXPECT_EQ(userFor("PROXY.example", 8080), "of a host");
    EXPECT_EQ(userFor("other.example", 3128), "of a port");
    EXPECT_EQ(userFor("other.example", 8080), "of any");
    // A port that is not known.
    EXPECT_EQ(userFor("proxy.example", 0), "of a host");
    EXPECT_EQ(userFor("other.example", 0), "of any");

    request.proxyCredentials.erase(request.proxyCredentials.begin());
    request.proxyCredentials.erase(request.proxyCredentials.begin() + 1);
    EXPECT_EQ(userFor("proxy.example", 0), "of host and port");
    EXPECT_EQ(userFor("proxy.example", 8080), "none");
}

TEST(Http, FollowsNoRedirect)
{
    TestServer const target(Answering(HttpAnswer("200 OK", "reached")));
    for (char const* const status :
         {"301 Moved", "302 Found", "303 See Other", "307 Temporary", "308 Permanent"}) {
        HttpResponse const response = AnswerTo(
            Answering(HttpAnswer(status, "", "Location: " + target.Url("/next") + "\r\n")));

        EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
        EXPECT_EQ(response.status, std::stoi(status));
        EXPECT_EQ(response.Header("location"), target.Url("/next"));
    }
    EXPECT_EQ(target.Count(), 0);
}

TEST(Http, KeepsNoCookie)
{
    std::string seen;
    TestServer const server([&](TestServer::Connection& connection) {
        seen += connection.Request();
        connection.Send(HttpAnswer("200 OK", "", "Set-Cookie: session=1; Path=/\r\n"));
    });

    SendHttp(Get(server.Url()));
    HttpResponse const second = SendHttp(Get(server.Url()));

    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(server.Count(), 2);
    EXPECT_THAT(seen, Not(HasSubstr("session=1")));
}

TEST(Http, TakesABodyUpToTheLimit)
{
    HttpResponse const response =
        AnswerTo(Answering(HttpAnswer("200 OK", std::string(1000, 'x'))), 1000);

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.body, std::string(1000, 'x'));
}

TEST(Http, RefusesABodyAboveTheLimit)
{
    HttpResponse const response =
        AnswerTo(Answering(HttpAnswer("200 OK", std::string(1001, 'x'))), 1000);

    EXPECT_EQ(response.failure, HttpFailure::TooLarge) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, StopsAnEndlessBody)
{
    bool hasEnded = false;
    HttpResponse const response = AnswerTo([&](TestServer::Connection& connection) {
        connection.Request();
        connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        std::string const piece(65536, 'x');
        for (int i = 0; i < 1000 && !hasEnded; ++i)
            hasEnded = !connection.Send(piece);
    });

    EXPECT_EQ(response.failure, HttpFailure::TooLarge) << response.reason;
    EXPECT_TRUE(hasEnded);
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, RefusesHeadersWithoutMeasure)
{
    HttpResponse const response = AnswerTo([](TestServer::Connection& connection) {
        connection.Request();
        connection.Send("HTTP/1.1 200 OK\r\n");
        std::string const line = "X-Long: " + std::string(1000, 'x') + "\r\n";
        for (int i = 0; i < 1000; ++i)
            connection.Send(line);
        connection.Send("\r\n");
    });

    EXPECT_EQ(response.failure, HttpFailure::TooLarge) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, TellsAnAnswerThatIsCut)
{
    HttpResponse const response = AnswerTo(
        Answering("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nhalf"));

    EXPECT_EQ(response.failure, HttpFailure::Connection) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, TellsAServerThatSaysNothing)
{
    HttpResponse const response = AnswerTo(Answering(""));

    EXPECT_EQ(response.failure, HttpFailure::Connection) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, TellsAServerThatSpeaksSomethingElse)
{
    HttpResponse const response = AnswerTo(Answering("220 mail.example ESMTP\r\n\r\n"));

    EXPECT_NE(response.failure, HttpFailure::None);
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, GivesUpAtItsTimeLimit)
{
    TestServer const server([](TestServer::Connection& connection) {
        connection.Request();
        connection.Hold();
    });
    HttpRequest request = Get(server.Url());
    request.timeout = 300ms;
    auto const begin = std::chrono::steady_clock::now();

    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::Timeout) << response.reason;
    EXPECT_GE(Since(begin), 250ms);
    EXPECT_LT(Since(begin), 3s);
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, GivesUpOnAServerThatDripsItsAnswer)
{
    TestServer const server([](TestServer::Connection& connection) {
        connection.Request();
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        while (connection.Send("x"))
            std::this_thread::sleep_for(20ms);
    });
    HttpRequest request = Get(server.Url());
    request.timeout = 500ms;
    auto const begin = std::chrono::steady_clock::now();

    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::Timeout) << response.reason;
    EXPECT_LT(Since(begin), 3s);
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, EndsWithin300MillisecondsWhenItIsCancelled) { EXPECT_LT(TimeToCancel("http"), 300ms); }

TEST(Http, EndsWithin300MillisecondsInTheMiddleOfATlsHandshake)
{
    EXPECT_LT(TimeToCancel("https"), 300ms);
}

TEST(Http, SendsNothingIfItIsCancelledBefore)
{
    std::atomic<bool> const cancelled{true};
    TestServer const server(Answering(HttpAnswer("200 OK", "")));
    HttpRequest request = Get(server.Url());
    request.cancelled = &cancelled;

    EXPECT_EQ(SendHttp(request).failure, HttpFailure::Cancelled);
    EXPECT_EQ(server.Count(), 0);
}

TEST(Http, TellsAConnectionThatIsRefused)
{
    HttpResponse const response =
        SendHttp(Get("http://127.0.0.1:" + std::to_string(FreePort()) + "/"));

    EXPECT_EQ(response.failure, HttpFailure::Connection) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, TellsANameThatDoesNotResolve)
{
    HttpResponse const response = SendHttp(Get("https://no-such-host.invalid/?code=secret"));

    EXPECT_EQ(response.failure, HttpFailure::Name) << response.reason;
    EXPECT_THAT(response.reason, Not(HasSubstr("secret")));
    ExpectNothingOfAnAnswer(response);
}

TEST(Http, SpeaksPlainHttpWithThisMachineAlone)
{
    for (char const* const url :
         {"http://192.0.2.1/", "http://example.org/", "http://127.0.0.1.example.org/",
          "http://localhost.example.org/", "http://0.0.0.0/", "http://[::2]/",
          "http://127.0.0.1@192.0.2.1/"}) {
        HttpRequest request = Get(url);
        request.timeout = 2s;
        HttpResponse const response = SendHttp(request);

        EXPECT_EQ(response.failure, HttpFailure::Other) << url << ' ' << response.reason;
        EXPECT_THAT(response.reason, HasSubstr("neither https nor http at this machine")) << url;
    }
}

TEST(Http, ReachesThisMachineByName)
{
    TestServer const server(Answering(HttpAnswer("200 OK", "here")));

    HttpResponse const response =
        SendHttp(Get("http://localhost:" + std::to_string(server.Port()) + "/"));

    EXPECT_EQ(response.failure, HttpFailure::None) << response.reason;
    EXPECT_EQ(response.body, "here");
}

TEST(Http, SendsNothingToOtherSchemesNorToWhatIsNoAddress)
{
    for (char const* const url :
         {"", "x", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", "//127.0.0.1/", "http://",
          "https://", "http:///x", "http://user:secret@127.0.0.1/",
          "https://user:secret@example.org/", "http://127.0.0.1:99999/",
          "http://127.0.0.1/\r\nX: y", "http://127.0.0.1/ x", "http://127.0.0.1\\@example.org/"}) {
        HttpResponse const response = SendHttp(Get(url));

        EXPECT_EQ(response.failure, HttpFailure::Other) << url << ' ' << response.reason;
        EXPECT_THAT(response.reason, Not(HasSubstr("secret")));
        ExpectNothingOfAnAnswer(response);
    }
}

TEST(Http, SendsNoHeaderWithALineBreak)
{
    TestServer const server(Answering(HttpAnswer("200 OK", "")));
    HttpRequest request = Get(server.Url());
    request.headers = {{"X-Header", "value\r\nX-Injected: yes"}};

    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::Other);
    EXPECT_THAT(response.reason, HasSubstr("line break"));
    EXPECT_EQ(server.Count(), 0);
}

TEST(Http, AnswersManyThreadsAtOnce)
{
    TestServer const server(Answering(HttpAnswer("200 OK", "one of many")));
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 5; ++j)
                right += SendHttp(Get(server.Url())).body == "one of many" ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(right, 40);
    EXPECT_EQ(server.Count(), 40);
}

TEST(Http, RefusesAnythingButTlsBehindHttps)
{
    TestServer const server([](TestServer::Connection& connection) {
        char hello[16];
        connection.socket.receive(boost::asio::buffer(hello));
        connection.Send(HttpAnswer("200 OK", "plain"));
    });
    HttpRequest request = Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/");

    HttpResponse const response = SendHttp(request);

    EXPECT_EQ(response.failure, HttpFailure::Certificate) << response.reason;
    ExpectNothingOfAnAnswer(response);
}

} // namespace Halvorix::OpenId
