// A plugin whose every answer is a constant, so that what is measured is the road
// to it and back.

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <plugin/Defaults.h>

namespace {

using namespace Halvorix::SSOServices;
using namespace Halvorix::WebServices;

constexpr char const* TokenDocument = R"({
	"OAuth2AccessToken" : "eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJiZW5jaC11c2VyLTEwMDEiLCJzY29wZSI6ImRhdGE6cmVhZCB1c2VyOnByb2ZpbGUiLCJpc3MiOiJodHRwczovL3NpZ24tb24uZXhhbXBsZSIsImV4cCI6MjAwMDAwMDAwMH0.c2lnbmF0dXJl",
	"OAuth2TokenSpec" :
	{
		"legacy" : false,
		"scope" : "data:read user:profile",
		"type" : 1
	}
})";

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
    bool IsLoggedIn() override { return true; }
    bool GetOAuth2AccessToken(char const*, char*& token, BufferTransformCallback, bool) override
    {
        return GiveDocument(TokenDocument, token);
    }
};

// Takes the log, so that none of it goes to the console.
class LogManager : public SSOLogManagerDefaults {
public:
    std::shared_ptr<ILogger> GetLogger(std::wstring) override
    {
        return std::make_shared<LoggerDefaults>();
    }
};

class Factory : public SSOClientFactoryDefaults {
public:
    std::shared_ptr<ISSOLogManager> GetSSOLogManager() override { return logManager; }
    std::shared_ptr<ISSOClientModule> GetSSOClientModule() override { return module; }
    std::shared_ptr<ISSOClient> GetSSOClient() override { return client; }

private:
    std::shared_ptr<ISSOLogManager> const logManager = std::make_shared<LogManager>();
    std::shared_ptr<ISSOClientModule> const module = std::make_shared<SSOClientModuleDefaults>();
    std::shared_ptr<ISSOClient> const client = std::make_shared<Client>();
};

} // namespace

std::shared_ptr<ISSOClientFactory> GetSSOClientFactory() { return std::make_shared<Factory>(); }
