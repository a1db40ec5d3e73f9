// The three functions the installer host calls, over the one component of
// this library. Nothing runs when the library is loaded: the component is
// made and set up at the first property query or installation, so a host
// that only loads the library (or asks for the interface version) starts
// nothing.
#include "plugins/compinst/Source/BaseMSIComponent.h"
#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/ModuleFile.h"
#include "platform/sim/SimulatedMachine.h"

#include <memory>
#include <mutex>

namespace {

constexpr int kInterfaceVersion = 100;

CBaseMSIComponent& Component()
{
    static std::unique_ptr<CBaseMSIComponent> component;
    static std::once_flag started;
    std::call_once(started, [] {
        Sim::InstallAsDefaultMachine();
        // The package files relative to the plug-in are found beside this
        // library, not beside the host program.
        win::HMODULE self = nullptr;
        win::GetModuleHandleExW(win::GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<win::LPCWSTR>(&Component),
                                &self);
        SetPluginModule(self);
        component = std::make_unique<CBaseMSIComponent>();
        component->Init();
    });
    return *component;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int GetInterfaceVersion(int* version)
{
    if (version != nullptr) {
        *version = kInterfaceVersion;
    }
    return 1;
}

__attribute__((visibility("default"))) int GetProperty(unsigned id, void* buffer, unsigned size,
                                                       const win::WCHAR* language)
{
    return Component().GetProperty(id, buffer, size, language);
}

__attribute__((visibility("default"))) int Install(int silent, void* reserved, win::WCHAR* message, int reservedFlags,
                                                   const win::WCHAR* language)
{
    return Component().Install(silent, reserved, message, reservedFlags, language);
}

} // extern "C"
