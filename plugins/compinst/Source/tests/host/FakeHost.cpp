// A stand-in for the installer host, for the plug-in's tests: it loads the
// plug-in from the current directory (the component's folder), calls its
// exports as its arguments say and prints each answer on a line of its own.
// Arguments starting with "/" are host switches: the plug-in reads them from
// this process's command line itself.
//
//   compinst_fake_host <plug-in file> step...
//   version                      GetInterfaceVersion
//   property:<id>[:<size>[:<language>]]
//   install:<silent>[:<language>]
//   hostlog                      hands the host's own log over (property 9)
#include "plugins/compinst/Source/CmpLog.h"

#include "platform/Utf16.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using GetInterfaceVersionFunction = int (*)(int*);
using GetPropertyFunction = int (*)(unsigned, void*, unsigned, const char16_t*);
using InstallFunction = int (*)(int, void*, char16_t*, int, const char16_t*);

constexpr unsigned kTextCapacity = 256;
constexpr unsigned kStatusRecordBytes = 2052;
constexpr std::size_t kMessageLength = 1024;

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) {
            return parts;
        }
        start = colon + 1;
    }
}

// Line ends shown as "\r" and "\n", so that one answer stays on one line.
std::string Printable(const char16_t* text)
{
    std::string out;
    for (const char c : win::Utf16ToUtf8(text)) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

struct Plugin {
    GetInterfaceVersionFunction getInterfaceVersion;
    GetPropertyFunction getProperty;
    InstallFunction install;
};

void Property(const Plugin& plugin, const std::vector<std::string>& parts)
{
    const unsigned id = static_cast<unsigned>(std::stoul(parts.at(1)));
    const bool text = id >= 1 && id <= 4;
    unsigned size = text ? kTextCapacity : id == 5 ? kStatusRecordBytes : 4;
    if (parts.size() > 2 && !parts[2].empty()) {
        size = static_cast<unsigned>(std::stoul(parts[2]));
    }
    const std::u16string language = win::Utf8ToUtf16(parts.size() > 3 ? parts[3] : "en");
    // Room beyond the size given: a plug-in that writes past it shows here.
    std::vector<unsigned char> buffer(size + 4096, 0xA5);
    const int result = plugin.getProperty(id, buffer.data(), size, language.c_str());
    std::printf("GetProperty %u %d", id, result);
    if (result == 1 && text) {
        std::printf(" '%s'", Printable(reinterpret_cast<const char16_t*>(buffer.data())).c_str());
    } else if (result == 1 && id == 5) {
        std::int32_t status = 0;
        std::memcpy(&status, buffer.data(), sizeof status);
        std::printf(" %d '%s'", status, Printable(reinterpret_cast<const char16_t*>(buffer.data() + 4)).c_str());
    } else if (result == 1 && id >= 6 && id <= 8) {
        int value = 0;
        std::memcpy(&value, buffer.data(), sizeof value);
        std::printf(" %d", value);
    }
    std::printf("\n");
}

void Install(const Plugin& plugin, const std::vector<std::string>& parts)
{
    const int silent = std::stoi(parts.at(1));
    const std::u16string language = win::Utf8ToUtf16(parts.size() > 2 ? parts[2] : "en");
    char16_t message[kMessageLength] = {};
    const int result = plugin.install(silent, nullptr, message, 0, language.c_str());
    std::printf("Install %d '%s'\n", result, Printable(message).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: compinst_fake_host <plug-in> step...\n");
        return 2;
    }
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", ::dlerror());
        return 2;
    }
    const Plugin plugin{
        reinterpret_cast<GetInterfaceVersionFunction>(::dlsym(library, "GetInterfaceVersion")),
        reinterpret_cast<GetPropertyFunction>(::dlsym(library, "GetProperty")),
        reinterpret_cast<InstallFunction>(::dlsym(library, "Install")),
    };
    if (plugin.getInterfaceVersion == nullptr || plugin.getProperty == nullptr || plugin.install == nullptr) {
        std::fprintf(stderr, "the plug-in lacks an export\n");
        return 2;
    }
    // The host's log: its verbose file is "host.log" in "hostlog/" here.
    std::unique_ptr<CCmpLog> hostLog;
    for (int index = 2; index < argc; ++index) {
        const std::string step = argv[index];
        if (step.empty() || step[0] == '/') {
            continue;
        }
        const std::vector<std::string> parts = Split(step);
        if (parts[0] == "version") {
            int version = 0;
            const int result = plugin.getInterfaceVersion(&version);
            std::printf("GetInterfaceVersion %d %d\n", result, version);
        } else if (parts[0] == "property") {
            Property(plugin, parts);
        } else if (parts[0] == "install") {
            Install(plugin, parts);
        } else if (parts[0] == "hostlog") {
            if (!hostLog) {
                hostLog = std::make_unique<CCmpLog>(u"host.log", u"./hostlog/");
                hostLog->SetVerbose(1);
                hostLog->Open();
                hostLog->Write(CCmpLog::kVerboseContinued, CCmpLog::kNone, nullptr, 0, u"host before hand-over\r\n");
            }
            std::printf("GetProperty 9 %d\n", plugin.getProperty(9, hostLog.get(), 0, u"en"));
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    if (hostLog) {
        hostLog->Write(CCmpLog::kVerboseContinued, CCmpLog::kNone, nullptr, 0, u"host after the plug-in\r\n");
        hostLog->Close();
    }
    // The plug-in stays loaded until the process ends, as under a real host:
    // its component goes with the other statics.
    return 0;
}
