#include "plugins/compinst/Source/WmiQuery.h"

#include "plugins/compinst/Source/TextUtilities.h"

#include "platform/Com.h"
#include "platform/Utf16.h"
#include "platform/Wmi.h"

namespace {

constexpr std::size_t kTextCapacity = 256;

} // namespace

WmiQuery::WmiQuery()
{
    if (!win::Succeeded(win::CoInitializeEx(nullptr, win::COINIT_MULTITHREADED))) {
        Fail();
        return;
    }
    comJoined_ = true;
    // Security set before, by this process, counts as set.
    const win::HRESULT security =
        win::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, win::RPC_C_AUTHN_LEVEL_DEFAULT,
                                  win::RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, win::EOAC_NONE, nullptr);
    if (!win::Succeeded(security) && security != win::RPC_E_TOO_LATE) {
        Fail();
        Release();
    }
}

WmiQuery::~WmiQuery()
{
    Release();
}

void WmiQuery::Release()
{
    objects_.clear();
    queried_ = false;
    namespace_.clear();
    if (comJoined_)
        win::CoUninitialize();
    comJoined_ = false;
}

int WmiQuery::Fail()
{
    error_ = kError;
    CompInst::CopyBounded(errorText_, kTextCapacity, u"An error occurred initializing the COM environment.");
    return 0;
}

int WmiQuery::Connect(const win::WCHAR* wmiNamespace)
{
    if (!comJoined_ || wmiNamespace == nullptr || *wmiNamespace == u'\0') {
        Release();
        return Fail();
    }
    namespace_ = wmiNamespace;
    return 1;
}

int WmiQuery::ExecQuery(const win::WCHAR* className)
{
    queried_ = false;
    if (namespace_.empty() || className == nullptr || !win::QueryWmiObjects(namespace_, className, objects_)) {
        return Fail();
    }
    queried_ = true;
    return 1;
}

int WmiQuery::GetPropertyValue(const win::WCHAR* property, win::WCHAR* output, std::size_t capacity)
{
    if (!queried_ || property == nullptr) {
        return 0;
    }
    const std::string name = win::Utf16ToUtf8(property);
    // Each object's value replaces the one before: the last one's remains.
    for (const win::WmiObject& object : objects_) {
        const auto found = object.properties.find(name);
        if (found == object.properties.end()) {
            objects_.clear();
            queried_ = false;
            return 0;
        }
        CompInst::CopyBounded(output, capacity, win::Utf8ToUtf16(found->second));
    }
    return 1;
}

int QueryComputerModel(const win::WCHAR* model)
{
    WmiQuery query;
    if (!query.Connect(u"ROOT\\CIMV2") || !query.ExecQuery(u"Win32_ComputerSystem") ||
        !query.GetPropertyValue(u"Model", query.ModelBuffer(), kTextCapacity)) {
        return 0;
    }
    win::WCHAR wanted[kTextCapacity] = {};
    win::WCHAR actual[kTextCapacity] = {};
    TrimTrailingSpace(model, wanted, kTextCapacity);
    TrimTrailingSpace(query.ModelBuffer(), actual, kTextCapacity);
    return CompInst::CompareNoCase(wanted, actual) == 0 ? 1 : 0;
}
