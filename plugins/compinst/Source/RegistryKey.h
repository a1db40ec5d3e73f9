#pragma once
// One registry key of a machine, opened (or created) for each operation and
// closed after it.
#include "plugins/compinst/Source/CStr.h"

#include "platform/RegistryWide.h"

class CRegistryKey {
public:
    explicit CRegistryKey(const win::WCHAR* path);
    CRegistryKey(const win::WCHAR* machine, const win::WCHAR* path);
    CRegistryKey(win::HKEY root, const win::WCHAR* path);
    CRegistryKey(win::HKEY root, const win::WCHAR* machine, const win::WCHAR* path);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // KEY_ALL_ACCESS unless set.
    void SetAccessMask(win::REGSAM mask) { access_ = mask; }

    // Connects to the machine's root and opens the path; an empty path fails.
    bool Open();
    void Close();
    bool Exists();
    // True only when the value is a 32-bit number.
    bool ReadDword(const win::WCHAR* name, win::DWORD& value);
    // True only for a plain string of at most 260 bytes.
    bool ReadString(const win::WCHAR* name, CStr& value);
    // True only for binary data; `size` holds the buffer's bytes and gets the value's.
    bool ReadBinary(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size);
    // Any value into the caller's buffer, with its type.
    bool ReadValue(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size, win::DWORD& type);
    bool QueryValueSize(const win::WCHAR* name, win::DWORD& size);

    // Creates the key (with its parents) or opens it, with all access.
    bool Create();
    bool CreateVolatile();
    // Create the key, write the value, close.
    bool WriteDword(const win::WCHAR* name, win::DWORD value);
    bool WriteValue(const win::WCHAR* name, const win::BYTE* data, win::DWORD size, win::DWORD type);
    bool DeleteValue(const win::WCHAR* name);
    // The key with every subkey; true also when it does not exist. A
    // deletion refused for lack of access is tried once more after
    // GrantFullAccess; a subkey that cannot go ends it with false.
    bool DeleteTree();
    // Gives the key a security descriptor without an access list.
    bool GrantFullAccess();

    win::HKEY GetHandle() const { return key_; }
    const CStr& GetPath() const { return path_; }

private:
    bool Query(const win::WCHAR* name, win::BYTE* buffer, win::DWORD& size, win::DWORD& type);
    bool CreateWith(win::DWORD options);

    CStr machine_;
    CStr path_;
    win::HKEY root_;
    win::REGSAM access_;
    win::HKEY connected_ = nullptr;
    win::HKEY key_ = nullptr;
};
