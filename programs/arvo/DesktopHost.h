#pragma once
// The desktop program: its options, the language it starts the library
// with, the start URL, and the run from start-up to shutdown.
#include <string>
#include <vector>

namespace ArvoHost {

struct DesktopOptions {
    bool offline = false;
    bool nosession = false;
    bool nobrowser = false;
    std::string lang;
    std::string base;
    std::string server;
    std::string servertoken;
    std::string updatesfile;
    std::string vlogfile;
};

inline constexpr int kExitBadCommandLine = 101;
inline constexpr int kExitNoServer = 1;

// True for a valid command line (the program name excluded).
bool ParseDesktopArguments(const std::vector<std::string>& arguments, DesktopOptions& options);
const char* DesktopUsage();

// The `lang` option when given; else the registry's PreferredLanguageIndex
// (1 to 7); else the user's locale when it is one of the languages the
// interface has; else "en".
std::string ChooseLanguage(const std::string& langOption);

// "http://<address:port>/arvo.htm?WLA=1", "&lang=ja" for Japanese, then the
// per-run token that lets the browser in.
std::string BuildStartUrl(const std::string& hostAndPort, const std::string& language, const std::string& token);

// A page that sends the browser on to the URL, written with mode 0600 into
// a new private folder, so that the token appears on no command line; its
// path, or empty when it cannot be written. RemoveRedirectPage removes page
// and folder.
std::string WriteRedirectPage(const std::string& url);
void RemoveRedirectPage(const std::string& page);

// The whole program; returns its exit code.
int RunDesktopHost(const std::vector<std::string>& arguments);

} // namespace ArvoHost
