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

bool CRegistryKey::CreateWith(win::DWORD options)
{
    Close();
    if (path_.IsEmpty() ||
        !Succeeded(win::RegConnectRegistryW(machine_.IsEmpty() ? nullptr : machine_.c_str(), root_, &connected_)) ||
        !Succeeded(win::RegCreateKeyExW(connected_, path_.c_str(), 0, nullptr, options, kAllAccess, nullptr, &key_,
                                        nullptr))) {
        key_ = nullptr;
        Close();
        return false;
    }
    return true;
}

bool CRegistryKey::Create()
{
    return CreateWith(win::REG_OPTION_NON_VOLATILE);
}

bool CRegistryKey::CreateVolatile()
{
    return CreateWith(win::REG_OPTION_VOLATILE);
}

bool CRegistryKey::WriteDword(const win::WCHAR* name, win::DWORD value)
{
    const win::BYTE bytes[4] = {static_cast<win::BYTE>(value), static_cast<win::BYTE>(value >> 8),
                                static_cast<win::BYTE>(value >> 16), static_cast<win::BYTE>(value >> 24)};
    return WriteValue(name, bytes, sizeof bytes, win::REG_DWORD);
}

bool CRegistryKey::WriteValue(const win::WCHAR* name, const win::BYTE* data, win::DWORD size, win::DWORD type)
{
    if (!Create()) {
        return false;
    }
    const bool written = Succeeded(win::RegSetValueExW(key_, name, 0, type, data, size));
    Close();
    return written;
}

bool CRegistryKey::DeleteValue(const win::WCHAR* name)
{
    if (!Open()) {
        return false;
    }
    const bool deleted = Succeeded(win::RegDeleteValueW(key_, name));
    Close();
    return deleted;
}

bool CRegistryKey::GrantFullAccess()
{
    if (!Open()) {
        return false;
    }
    // No access list: everybody may do everything.
    constexpr win::DWORD kDaclSecurityInformation = 0x4;
    const bool granted = Succeeded(win::RegSetKeySecurity(key_, kDaclSecurityInformation, nullptr));
    Close();
    return granted;
}

bool CRegistryKey::DeleteTree()
{
    if (!Exists()) {
        return true;
    }
    // The first subkey again and again, until none is left; one that stays
    // (it could not be deleted) ends the walk instead of looping.
    CompInst::WideString previous;
    for (;;) {
        // A key that only held its subkeys is gone with the last of them.
        if (!Open()) {
            return true;
        }
        win::WCHAR name[256] = {};
        win::DWORD length = 256;
        const bool found = Succeeded(win::RegEnumKeyExW(key_, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
        Close();
        if (!found) {
            break;
        }
        if (previous == name) {
            return false;
        }
        previous = name;
        CRegistryKey child(root_, machine_.c_str(), (path_.Text() + u"\\" + CompInst::WideString(name)).c_str());
        if (!child.DeleteTree()) {
            return false;
        }
    }
    const auto deleteKey = [this] {
        win::HKEY root = nullptr;
        if (!Succeeded(win::RegConnectRegistryW(machine_.IsEmpty() ? nullptr : machine_.c_str(), root_, &root))) {
            return win::LSTATUS(win::ERROR_BAD_NETPATH);
        }
        const win::LSTATUS status = win::RegDeleteKeyW(root, path_.c_str());
        win::RegCloseKey(root);
        return status;
    };
    win::LSTATUS status = deleteKey();
    if (status == static_cast<win::LSTATUS>(win::ERROR_ACCESS_DENIED) && GrantFullAccess()) {
        status = deleteKey();
    }
    // A key that only held its subkeys is gone with them.
    return Succeeded(status) || status == static_cast<win::LSTATUS>(win::ERROR_FILE_NOT_FOUND);
}
