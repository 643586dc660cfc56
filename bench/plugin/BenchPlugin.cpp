// A plugin whose every answer is a constant, so that what is measured is the road
// to it and back.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>

#include <plugin/Defaults.h>

namespace {

using namespace Halvorix::SSOServices;
using namespace Halvorix::WebServices;

constexpr wchar_t const* UserId = L"bench-user-1001";

constexpr char const* TokenDocument = R"({
	"OAuth2AccessToken" : "eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJiZW5jaC11c2VyLTEwMDEiLCJzY29wZSI6ImRhdGE6cmVhZCB1c2VyOnByb2ZpbGUiLCJpc3MiOiJodHRwczovL3NpZ24tb24uZXhhbXBsZSIsImV4cCI6MjAwMDAwMDAwMH0.c2lnbmF0dXJl",
	"OAuth2TokenSpec" :
	{
		"legacy" : false,
		"scope" : "data:read user:profile",
		"type" : 1
	}
})";

int CopyText(wchar_t const* text, wchar_t* to, int size)
{
    std::size_t const length = std::wcslen(text);
    if (to == nullptr)
        return static_cast<int>(length);
    if (size < 1)
        return 0;
    std::size_t const count = std::min(length, static_cast<std::size_t>(size) - 1);
    std::wmemcpy(to, text, count);
    to[count] = L'\0';
    return static_cast<int>(count);
}

bool GiveDocument(char const* document, char*& to)
{
    std::size_t const size = std::strlen(document) + 1;
    to = new char[size];
    std::memcpy(to, document, size);
    return true;
}

class Client : public SSOClientDefaults {
public:
    using SSOClientDefaults::GetOAuth2AccessToken;

    // The one answer that is the library's own class, which a plugin without the
    // library cannot make.
    WebServicesConfiguration const& GetConfiguration() override
    {
        throw std::logic_error("there is no configuration here");
    }
    int GetUserId(wchar_t* to, int size) override { return CopyText(UserId, to, size); }
    bool IsLoggedIn() override { return true; }
    bool GetOAuth2AccessToken(char const*, char*& token, BufferTransformCallback, bool) override
    {
        return GiveDocument(TokenDocument, token);
    }
};

// Takes the log, so that none of it goes to the console.
class Logger : public ILogger {
public:
    void WriteLine(wchar_t const*, Halvorix::Log::LogLevel) override {}
};

class LogManager : public ISSOLogManager {
public:
    std::shared_ptr<ILogger> GetLogger(std::wstring) override { return std::make_shared<Logger>(); }
};

class Factory : public ISSOClientFactory {
public:
    std::shared_ptr<ISSOLogManager> GetSSOLogManager() override { return logManager; }
    std::shared_ptr<ISSOClientModule> GetSSOClientModule() override { return module; }
    std::shared_ptr<ISSOClient> GetSSOClient() override { return client; }
    std::shared_ptr<ISSOClientUI> GetSSOClientUI() override { return nullptr; }
    std::shared_ptr<ISSOClientPrivate> GetSSOClientPrivate() override { return nullptr; }
    std::shared_ptr<ISSOServerManager> GetSSOServerManager() override { return nullptr; }

private:
    std::shared_ptr<ISSOLogManager> const logManager = std::make_shared<LogManager>();
    std::shared_ptr<ISSOClientModule> const module = std::make_shared<SSOClientModuleDefaults>();
    std::shared_ptr<ISSOClient> const client = std::make_shared<Client>();
};

} // namespace

std::shared_ptr<ISSOClientFactory> GetSSOClientFactory() { return std::make_shared<Factory>(); }
