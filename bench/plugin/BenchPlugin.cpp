// A plugin whose every answer is a constant, so that what is measured is the road
// to it and back.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>

#include <plugin/Plugin.h>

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

class Client : public ISSOClient {
public:
    // The one answer that is the library's own class, which a plugin without the
    // library cannot make.
    WebServicesConfiguration const& GetConfiguration() override
    {
        throw std::logic_error("there is no configuration here");
    }
    bool SetConfiguration(WebServicesConfiguration const&) override { return true; }
    int GetCachePath(wchar_t* to, int size) override { return CopyText(L"/cache", to, size); }
    ServiceEntitlement GetServiceEntitlement(wchar_t const*, wchar_t*&) override { return {}; }
    ServiceEntitlement GetServiceEntitlement(wchar_t const*) override { return {}; }
    bool GetServiceEntitlementEx(wchar_t*&) override { return false; }
    bool GetServiceEntitlementEx(wchar_t const*, wchar_t*&) override { return false; }
    int GetLoginStateFile(wchar_t* to, int size) override { return CopyText(L"/state", to, size); }
    int GetUserNameW(wchar_t* to, int size) override { return CopyText(L"Bench", to, size); }
    int GetLoginUserName(wchar_t* to, int size) override { return CopyText(L"bench", to, size); }
    int GetUserId(wchar_t* to, int size) override { return CopyText(UserId, to, size); }
    int GetUserEmail(wchar_t* to, int size) override { return CopyText(L"b@x.example", to, size); }
    int GetUserFirstName(wchar_t* to, int size) override { return CopyText(L"Ben", to, size); }
    int GetUserLastName(wchar_t* to, int size) override { return CopyText(L"Chmark", to, size); }
    bool GetUserInfo(wchar_t*&) override { return false; }
    bool IsTokenAvailable() override { return true; }
    int GetAccessToken(wchar_t* to, int size, bool) override { return CopyText(L"t", to, size); }
    int GetAccessToken(wchar_t* to, int size) override { return CopyText(L"t", to, size); }
    bool IsCacheEnabled(CacheType) override { return true; }
    void EnableCache(CacheType, bool) override {}
    bool IsCacheAvailable(CacheType) override { return true; }
    void InvalidateCache(CacheType) override {}
    int GetLoginCookie(unsigned char*&) override { return 0; }
    bool IsLoggedIn() override { return true; }
    unsigned int GetTokenExpiryDate() override { return 2000000000; }
    bool IsTokenExpired() override { return false; }
    unsigned int GetLoginExpiryDate() override { return 2000000000; }
    bool IsLoginExpired() override { return false; }
    bool IsLoginValid() override { return true; }
    bool RefreshToken(bool) override { return true; }
    wchar_t* SignRequest(wchar_t const*, RequestParam const*, int, HttpMethod, ParsingMode,
                         wchar_t const*, wchar_t const*, BufferTransformCallback) override
    {
        return nullptr;
    }
    wchar_t* SignUrlForBrowser(wchar_t const*, bool, BufferTransformCallback) override
    {
        return nullptr;
    }
    Server GetServer() override { return {}; }
    bool SetServer(Server) override { return true; }
    int GetUrl(WebServicesUrlCode, wchar_t* to, int size) override
    {
        return CopyText(L"https://x.example", to, size);
    }
    bool GetCloudStorageQuota(long long&, long long&) override { return false; }
    bool InitiateLogin(wchar_t const*, wchar_t*, int, LoginErrorEx&, int&) override { return true; }
    bool InitiateLogin(wchar_t const*, int, wchar_t*, int, LoginError&, int&) override
    {
        return true;
    }
    bool InitiateLogin(wchar_t*, int, LoginError&, int&) override { return true; }
    bool InitiateLogin(wchar_t*, int) override { return true; }
    bool CompleteLogin(char const*) override { return true; }
    bool CompleteLogin() override { return true; }
    bool RestoreLogin() override { return true; }
    bool Logout() override { return true; }
    void AddObserver(IWebServicesObserver*) override {}
    void RemoveObserver(IWebServicesObserver*) override {}
    bool GetProxyAuthenticationDialogText(wchar_t*, int, wchar_t*, int) override { return false; }
    void SetProxyAuthenticationDialogText(wchar_t const*, wchar_t const*) override {}
    bool HasProxyAuthentication(wchar_t const*, int) override { return false; }
    bool GetProxyAuthentication(wchar_t const*, int, wchar_t*, int, wchar_t*, int,
                                BufferTransformCallback) override
    {
        return false;
    }
    bool SetProxyAuthentication(wchar_t const*, int, wchar_t const*, wchar_t const*,
                                BufferTransformCallback) override
    {
        return true;
    }
    bool HasProxyInfo() override { return false; }
    bool ClearProxyInfo() override { return true; }
    bool IsOAuth2Enabled() override { return true; }
    bool EnableOAuth2(char const*) override { return true; }
    bool EnableOAuth2(bool) override { return true; }
    bool GetOAuth2AccessToken(char const*, char*& token, BufferTransformCallback, bool) override
    {
        return GiveDocument(TokenDocument, token);
    }
    int GetOAuth2AccessToken(wchar_t* to, int size, BufferTransformCallback, bool) override
    {
        return CopyText(L"t", to, size);
    }
    bool RefreshOAuth2Token(char const*, bool) override { return true; }
    bool RefreshOAuth2Token(bool) override { return true; }
    bool IsOAuth2TokenExpired(char const*) override { return false; }
    bool IsOAuth2TokenExpired() override { return false; }
    unsigned int GetOAuth2TokenExpiryDate(char const*) override { return 2000000000; }
    unsigned int GetOAuth2TokenExpiryDate() override { return 2000000000; }
    bool IsOAuth2TokenAvailable(char const*) override { return true; }
    bool IsOAuth2TokenAvailable() override { return true; }
    bool IsSSOEnabledForAllUsers() override { return false; }
    int GetLdapDomainKey(wchar_t* to, int size) override { return CopyText(L"", to, size); }
    bool DispatchEvent() override { return false; }
    bool HasEvent() override { return false; }
    bool DisableOAuth2() override { return true; }
    bool InitiateLogout(wchar_t*, int, char*& jar, BufferTransformCallback) override
    {
        return GiveDocument(R"({"Cookies":[]})", jar);
    }
    bool CompleteLogout() override { return true; }
};

class Module : public ISSOClientModule {
public:
    void Initialize(char const*) override {}
    void Initialize(bool, bool) override {}
    void Uninitialize() override {}
    void InitializeUI(char const*) override {}
    void InitializeUI(bool, bool) override {}
    void UninitializeUI() override {}
    void SetOpenSslModule(wchar_t const*) override {}
    std::shared_ptr<IRsaCryptor> GetRsaCryptor() override { return nullptr; }
    void SetRsaCryptor(std::shared_ptr<IRsaCryptor>) override {}
    int GetSupportFileSearchPaths(wchar_t* to, int size) override
    {
        return CopyText(L"", to, size);
    }
    void SetSupportFileSearchPaths(wchar_t const*) override {}
    int GetProductName(wchar_t* to, int size) override { return CopyText(L"bench", to, size); }
    void SetProductName(wchar_t const*) override {}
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
    std::shared_ptr<ISSOClientModule> const module = std::make_shared<Module>();
    std::shared_ptr<ISSOClient> const client = std::make_shared<Client>();
};

} // namespace

std::shared_ptr<ISSOClientFactory> GetSSOClientFactory() { return std::make_shared<Factory>(); }
