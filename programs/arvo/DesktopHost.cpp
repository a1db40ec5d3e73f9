#include "programs/arvo/DesktopHost.h"

#include "app/client/ClientInterface.h"
#include "app/client/ClientSettings.h"
#include "app/client/Server.h"
#include "platform/DescriptorLimit.h"
#include "platform/Locale.h"
#include "platform/Registry.h"
#include "platform/WinErrors.h"
#include "programs/arvo/OptionParser.h"
#include "programs/arvo/ProcessLauncher.h"
#include "programs/arvo/ServerTokenFile.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace ArvoHost {

namespace {

constexpr const char* kSettingsKey = "Software\\Quorvane-Stellan\\QSN Volume Warden";
constexpr std::array<const char*, 8> kLanguages = {"", "en", "de", "es", "fr", "it", "ja", "zh"};
constexpr std::size_t kAddressBytes = 32;

// The language index the administrator chose; 0 when none (or none valid).
unsigned PreferredLanguageIndex()
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kSettingsKey, 0, win::KEY_READ, &key) != 0)
        return 0;
    win::DWORD type = 0;
    win::DWORD value = 0;
    win::DWORD length = sizeof value;
    const win::LSTATUS status = win::RegQueryValueExA(key, "PreferredLanguageIndex", nullptr, &type,
                                                      reinterpret_cast<win::LPBYTE>(&value), &length);
    win::RegCloseKey(key);
    if (status != 0 || type != win::REG_DWORD || length != sizeof value || value >= kLanguages.size())
        return 0;
    return value;
}

std::string LocaleLanguage()
{
    std::array<char, 20> name{};
    if (win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SISO639LANGNAME, name.data(),
                            static_cast<int>(name.size())) == 0)
        return "en";
    for (std::size_t i = 1; i < kLanguages.size(); ++i) {
        if (std::string(name.data()) == kLanguages[i])
            return kLanguages[i];
    }
    return "en";
}

bool HasDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

// The absolute folder on PATH that holds an executable xdg-open; empty when
// none does.
std::string FindXdgOpenFolder()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    for (const std::string& folder : SplitOptionList(path, ":")) {
        if (!folder.empty() && folder[0] == '/' && ::access((folder + "/xdg-open").c_str(), X_OK) == 0)
            return folder;
    }
    return {};
}

// Opens the start URL in the user's browser; false when there is no display
// or no xdg-open, or the start fails.
bool OpenInBrowser(const std::string& url, std::string& page)
{
    if (!HasDisplay())
        return false;
    const std::string folder = FindXdgOpenFolder();
    if (folder.empty())
        return false;
    page = WriteRedirectPage(url);
    if (page.empty())
        return false;
    if (LaunchProcess("xdg-open", folder, {"file://" + page}) == kLaunched)
        return true;
    RemoveRedirectPage(page);
    page.clear();
    return false;
}

// Runs until the browser asks for the end or one of the signals arrives.
// The signals are blocked in every thread (the caller blocked them before
// the library started its threads), so they are taken here, in order.
void WaitForEnd(const sigset_t& endSignals)
{
    std::atomic<bool> exitCommand{false};
    std::thread waiter([&] {
        VWDCLIENT::WaitForExitCommand(0);
        exitCommand = true;
    });
    const timespec poll{0, 200 * 1000 * 1000};
    while (!exitCommand) {
        if (::sigtimedwait(&endSignals, nullptr, &poll) > 0)
            break;
    }
    // A signal: end the wait at once, whatever clients still send. The wait
    // may not have published its event yet, so keep asking until it ends.
    while (!exitCommand) {
        VWDCLIENT_PRIVATE::EndExitWaitNow();
        const timespec pause{0, 50 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    waiter.join();
}

} // namespace

bool ParseDesktopArguments(const std::vector<std::string>& arguments, DesktopOptions& options)
{
    const CommandRow commands[] = {
        {"", "", "lang|base|server|servertoken|nosession|updatesfile|vlogfile|nobrowser", ""}};
    const FlagOption flags[] = {
        {"offline", options.offline}, {"nosession", options.nosession}, {"nobrowser", options.nobrowser}};
    const ValueOption values[] = {{"lang", options.lang},
                                  {"base", options.base},
                                  {"server", options.server},
                                  {"servertoken", options.servertoken},
                                  {"updatesfile", options.updatesfile},
                                  {"vlogfile", options.vlogfile}};
    OptionParser parser(commands, flags, values);
    return parser.ParseArguments(arguments);
}

const char* DesktopUsage()
{
    return "usage: arvo [-lang <language>] [-base <folder>] [-server <host:port>] [-servertoken <file>] [-nosession]"
           " [-updatesfile <file>] [-vlogfile <file>] [-nobrowser]";
}

std::string ChooseLanguage(const std::string& langOption)
{
    if (!langOption.empty())
        return langOption;
    const unsigned index = PreferredLanguageIndex();
    return index != 0 ? kLanguages[index] : LocaleLanguage();
}

std::string BuildStartUrl(const std::string& hostAndPort, const std::string& language, const std::string& token)
{
    std::string url = "http://" + hostAndPort + "/arvo.htm?WLA=1";
    if (language == "ja")
        url += "&lang=ja";
    return url + "&token=" + token;
}

std::string WriteRedirectPage(const std::string& url)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/arvo-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return {};
    const std::string page = folder + "/start.htm";
    const int fd = ::open(page.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        ::rmdir(folder.c_str());
        return {};
    }
    // The URL holds the address, "?", "=", "&" and the token's letters and
    // digits; only "&" needs escaping inside the attribute.
    std::string attribute;
    for (const char c : url)
        attribute += c == '&' ? std::string("&amp;") : std::string(1, c);
    const std::string text = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                             "<meta http-equiv=\"refresh\" content=\"0; url=" +
                             attribute + "\"><title>arvo</title></head><body></body></html>\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) {
        RemoveRedirectPage(page);
        return {};
    }
    return page;
}

void RemoveRedirectPage(const std::string& page)
{
    if (page.empty())
        return;
    ::unlink(page.c_str());
    ::rmdir(std::filesystem::path(page).parent_path().c_str());
}

int RunDesktopHost(const std::vector<std::string>& arguments)
{
    DesktopOptions options;
    if (!ParseDesktopArguments(arguments, options)) {
        if (options.offline)
            std::fprintf(stderr, "arvo: -offline is not supported\n");
        std::fprintf(stderr, "%s\n", DesktopUsage());
        return kExitBadCommandLine;
    }
    // Every connection of the server takes a descriptor: at the usual soft
    // limit some hundreds of local clients would exhaust them.
    Platform::RaiseDescriptorLimit();
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    const std::string language = ChooseLanguage(options.lang);
    std::string serverToken;
    const std::size_t colon = options.server.find(':');
    if (colon != std::string::npos) {
        // The other server's own token: from the file named, else from the
        // file that server's run left for its user. (A target without a port
        // forwards nothing.)
        const std::string port = options.server.substr(colon + 1);
        const std::string file = options.servertoken.empty() ? ServerTokenFilePath(port) : options.servertoken;
        serverToken = ReadServerToken(file);
        if (serverToken.empty()) {
            std::fprintf(stderr, "arvo: cannot read the token of the server %s from %s\n", options.server.c_str(),
                         file.c_str());
            return kExitBadCommandLine;
        }
    }
    if (!options.vlogfile.empty() && !VWDCLIENT::EnableVerboseLogging(options.vlogfile.c_str()))
        std::fprintf(stderr, "arvo: the log file %s cannot be written (only a regular file is, never a link or a FIFO); "
                     "nothing is logged\n",
                     options.vlogfile.c_str());
    VWDCLIENT::Initialize("arvo", options.base.c_str(), options.server.c_str(), false, language.c_str(),
                          options.updatesfile.c_str(), false);
    VWDCLIENT::SetIgnoreSessionState(options.nosession);
    if (!serverToken.empty() && !VWDCLIENT::SetForwardToken(serverToken.c_str())) {
        std::fprintf(stderr, "arvo: the token of the server %s is not a token\n", options.server.c_str());
        VWDCLIENT::Uninitialize();
        return kExitBadCommandLine;
    }
    int exitCode = 0;
    {
        VWDCLIENT::Server server(0, "", "arvo");
        std::array<char, kAddressBytes> address{};
        std::array<char, 160> token{};
        if (server.Listen(address.data(), address.size()) && VWDCLIENT::GetAccessToken(token.data(), token.size())) {
            const std::string url = BuildStartUrl(address.data(), language, token.data());
            // For a run of this user that forwards to this one.
            const std::string port = std::string(address.data()).substr(std::string(address.data()).find(':') + 1);
            WriteServerTokenFile(port, token.data());
            std::string page;
            if (options.nobrowser || !OpenInBrowser(url, page)) {
                std::printf("%s\n", url.c_str());
                std::fflush(stdout);
            }
            WaitForEnd(endSignals);
            RemoveRedirectPage(page);
            RemoveServerTokenFile(port);
        } else {
            std::fprintf(stderr, "arvo: the web server cannot listen on the loopback address\n");
            exitCode = kExitNoServer;
        }
        server.Shutdown();
        VWDCLIENT::Uninitialize();
    }
    return exitCode;
}

} // namespace ArvoHost
