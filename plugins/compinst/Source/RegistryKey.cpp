#include "plugins/compinst/Source/RegistryKey.h"

#include "platform/WinErrors.h"

namespace {

constexpr std::size_t kStringBytes = 260;
// Every right on a key (KEY_ALL_ACCESS).
constexpr win::REGSAM kAllAccess = 0xF003F;

bool Succeeded(win::LSTATUS status)
{
    return status == static_cast<win::LSTATUS>(win::ERROR_SUCCESS);
}

} // namespace

CRegistryKey::CRegistryKey(const win::WCHAR* path) : CRegistryKey(win::HKEY_LOCAL_MACHINE, nullptr, path) {}

CRegistryKey::CRegistryKey(const win::WCHAR* machine, const win::WCHAR* path)
    : CRegistryKey(win::HKEY_LOCAL_MACHINE, machine, path)
{}

CRegistryKey::CRegistryKey(win::HKEY root, const win::WCHAR* path) : CRegistryKey(root, nullptr, path) {}

CRegistryKey::CRegistryKey(win::HKEY root, const win::WCHAR* machine, const win::WCHAR* path)
    : machine_(machine), path_(path), root_(root), access_(kAllAccess)
{}

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::Open()
{
    Close();
    if (path_.IsEmpty()) {
        return false;
    }
    if (!Succeeded(win::RegConnectRegistryW(machine_.IsEmpty() ? nullptr : machine_.c_str(), root_, &connected_)) ||
        !Succeeded(win::RegOpenKeyExW(connected_, path_.c_str(), 0, access_, &key_))) {
        key_ = nullptr;
        Close();
        return false;
    }
    return true;
}

void CRegistryKey::Close()
{
    if (key_ != nullptr) {
        win::RegCloseKey(key_);
        key_ = nullptr;
    }
    if (connected_ != nullptr) {
        win::RegCloseKey(connected_);
        connected_ = nullptr;
    }
}

bool CRegistryKey::Exists()
{
    const bool opened = Open();
    Close();
    return opened;
}

bool CRegistryKey::Query(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size, win::DWORD& type)
{
    if (!Open()) {
        return false;
    }
    const bool read = Succeeded(win::RegQueryValueExW(key_, name, nullptr, &type, buffer, &size));
    Close();
    return read;
}

bool CRegistryKey::ReadDword(const win::WCHAR* name, win::DWORD& value)
{
    win::DWORD number = 0;
    win::DWORD size = sizeof number;
    win::DWORD type = 0;
    if (!Query(name, reinterpret_cast<win::BYTE*>(&number), size, type) || type != win::REG_DWORD) {
        return false;
    }
    value = number;
    return true;
}

bool CRegistryKey::ReadString(const win::WCHAR* name, CStr& value)
{
    win::WCHAR text[kStringBytes / sizeof(win::WCHAR) + 1] = {};
    win::DWORD size = kStringBytes;
    win::DWORD type = 0;
    if (!Query(name, reinterpret_cast<win::BYTE*>(text), size, type) || type != win::REG_SZ) {
        return false;
    }
    // The stored text need not end with a NUL: the array's last unit is one.
    value = CStr(CompInst::WideView(text, CompInst::WideLength(text)));
    return true;
}

bool CRegistryKey::ReadBinary(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size)
{
    win::DWORD type = 0;
    return Query(name, buffer, size, type) && type == win::REG_BINARY;
}

bool CRegistryKey::ReadValue(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size, win::DWORD& type)
{
    return Query(name, buffer, size, type);
}

bool CRegistryKey::QueryValueSize(const win::WCHAR* name, win::DWORD& size)
{
    win::DWORD type = 0;
    size = 0;
    return Query(name, nullptr, size, type);
}
