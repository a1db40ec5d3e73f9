#include "platform/Security.h"

#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/WinErrors.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

struct Token {
    AdministratorsGroup administrators = AdministratorsGroup::Absent;
    bool impersonation = false;
};

HandleTable<Token>& Tokens()
{
    static HandleTable<Token> table(0x4C000000);
    return table;
}

thread_local bool t_impersonating = false;

HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

constexpr std::size_t kSidHeader = 8;  // revision, count, six authority bytes
constexpr BYTE kSidRevision = 1;
constexpr BYTE kMaxSubAuthorities = 8;

BOOL FailSecurityCall(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL SucceedSecurityCall()
{
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL OpenToken(PHANDLE token, bool impersonation)
{
    if (token == nullptr)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    auto object = std::make_shared<Token>();
    object->administrators = GetMachine().GetAdministratorsGroup();
    object->impersonation = impersonation;
    *token = Tokens().Add(std::move(object));
    return SucceedSecurityCall();
}

std::size_t SidLength(const BYTE* sid)
{
    return kSidHeader + std::size_t{sid[1]} * sizeof(DWORD);
}

bool IsAdministratorsSid(const BYTE* sid, std::size_t room)
{
    if (room < kSidHeader || sid[0] != kSidRevision || sid[1] != 2 || room < SidLength(sid))
        return false;
    if (std::memcmp(sid + 2, SECURITY_NT_AUTHORITY.Value, 6) != 0)
        return false;
    DWORD rids[2];
    std::memcpy(rids, sid + kSidHeader, sizeof rids);
    return rids[0] == SECURITY_BUILTIN_DOMAIN_RID && rids[1] == DOMAIN_ALIAS_RID_ADMINS;
}

ACCESS_MASK MapGeneric(ACCESS_MASK mask, const GENERIC_MAPPING& mapping)
{
    const struct {
        ACCESS_MASK bit;
        ACCESS_MASK mapped;
    } generic[] = {{GENERIC_READ, mapping.GenericRead},
                   {GENERIC_WRITE, mapping.GenericWrite},
                   {GENERIC_EXECUTE, mapping.GenericExecute},
                   {GENERIC_ALL, mapping.GenericAll}};
    for (const auto& g : generic) {
        if (mask & g.bit)
            mask = (mask & ~g.bit) | g.mapped;
    }
    return mask;
}

// The bytes in use by the list's entries; false when an entry leaves the list.
bool UsedAclBytes(const ACL& acl, std::size_t& used)
{
    used = sizeof(ACL);
    const auto* base = reinterpret_cast<const BYTE*>(&acl);
    for (WORD i = 0; i < acl.AceCount; ++i) {
        if (used + sizeof(ACE_HEADER) > acl.AclSize)
            return false;
        ACE_HEADER header;
        std::memcpy(&header, base + used, sizeof header);
        if (header.AceSize < sizeof(ACE_HEADER) || used + header.AceSize > acl.AclSize)
            return false;
        used += header.AceSize;
    }
    return true;
}

} // namespace

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level)
{
    if (level < SecurityAnonymous || level > SecurityDelegation)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    t_impersonating = true;
    return SucceedSecurityCall();
}

BOOL RevertToSelf()
{
    t_impersonating = false;
    return SucceedSecurityCall();
}

BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, PHANDLE token)
{
    if (thread != kCurrentThread)
        return FailSecurityCall(ERROR_INVALID_HANDLE);
    if (!t_impersonating)
        return FailSecurityCall(ERROR_NO_TOKEN);
    return OpenToken(token, true);
}

BOOL OpenProcessToken(HANDLE process, DWORD, PHANDLE token)
{
    if (process != kCurrentProcess)
        return FailSecurityCall(ERROR_INVALID_HANDLE);
    return OpenToken(token, false);
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                              DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid)
{
    if (authority == nullptr || sid == nullptr || count > kMaxSubAuthorities)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    const DWORD subAuthorities[kMaxSubAuthorities] = {s0, s1, s2, s3, s4, s5, s6, s7};
    auto* bytes = static_cast<BYTE*>(std::calloc(1, kSidHeader + count * sizeof(DWORD)));
    if (bytes == nullptr)
        return FailSecurityCall(ERROR_NOT_ENOUGH_MEMORY);
    bytes[0] = kSidRevision;
    bytes[1] = count;
    std::memcpy(bytes + 2, authority->Value, 6);
    std::memcpy(bytes + kSidHeader, subAuthorities, count * sizeof(DWORD));
    *sid = bytes;
    return SucceedSecurityCall();
}

PVOID FreeSid(PSID sid)
{
    std::free(sid);
    return nullptr;
}

DWORD GetLengthSid(PSID sid)
{
    return sid == nullptr ? 0 : static_cast<DWORD>(SidLength(static_cast<const BYTE*>(sid)));
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision)
{
    if (descriptor == nullptr)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    if (revision != SECURITY_DESCRIPTOR_REVISION)
        return FailSecurityCall(ERROR_INVALID_SECURITY_DESCR);
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    *sd = SECURITY_DESCRIPTOR{};
    sd->Revision = SECURITY_DESCRIPTOR_REVISION;
    return SucceedSecurityCall();
}

BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision)
{
    if (acl == nullptr || length < sizeof(ACL) || length > 0xFFFF)
        return FailSecurityCall(ERROR_INSUFFICIENT_BUFFER);
    if (revision != ACL_REVISION)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    *acl = ACL{};
    acl->AclRevision = static_cast<BYTE>(revision);
    acl->AclSize = static_cast<WORD>(length);
    return SucceedSecurityCall();
}

BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD accessMask, PSID sid)
{
    if (acl == nullptr || revision != ACL_REVISION || acl->AclRevision != ACL_REVISION)
        return FailSecurityCall(ERROR_INVALID_ACL);
    if (sid == nullptr || static_cast<const BYTE*>(sid)[0] != kSidRevision)
        return FailSecurityCall(ERROR_INVALID_SID);
    std::size_t used = 0;
    if (!UsedAclBytes(*acl, used))
        return FailSecurityCall(ERROR_INVALID_ACL);
    const std::size_t sidLength = GetLengthSid(sid);
    const std::size_t aceSize = offsetof(ACCESS_ALLOWED_ACE, SidStart) + sidLength;
    if (used + aceSize > acl->AclSize)
        return FailSecurityCall(ERROR_ALLOTTED_SPACE_EXCEEDED);
    BYTE* place = reinterpret_cast<BYTE*>(acl) + used;
    const ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(aceSize)};
    std::memcpy(place, &header, sizeof header);
    std::memcpy(place + offsetof(ACCESS_ALLOWED_ACE, Mask), &accessMask, sizeof accessMask);
    std::memcpy(place + offsetof(ACCESS_ALLOWED_ACE, SidStart), sid, sidLength);
    ++acl->AceCount;
    return SucceedSecurityCall();
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted)
{
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return FailSecurityCall(ERROR_INVALID_SECURITY_DESCR);
    sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    sd->Dacl = present ? dacl : nullptr;
    if (present)
        sd->Control |= SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0);
    return SucceedSecurityCall();
}

BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group, BOOL defaulted)
{
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return FailSecurityCall(ERROR_INVALID_SECURITY_DESCR);
    sd->Group = group;
    sd->Control = static_cast<WORD>((sd->Control & ~SE_GROUP_DEFAULTED) | (defaulted ? SE_GROUP_DEFAULTED : 0));
    return SucceedSecurityCall();
}

BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted)
{
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return FailSecurityCall(ERROR_INVALID_SECURITY_DESCR);
    sd->Owner = owner;
    sd->Control = static_cast<WORD>((sd->Control & ~SE_OWNER_DEFAULTED) | (defaulted ? SE_OWNER_DEFAULTED : 0));
    return SucceedSecurityCall();
}

BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor)
{
    const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(descriptor);
    return sd != nullptr && sd->Revision == SECURITY_DESCRIPTOR_REVISION ? TRUE : FALSE;
}

BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE tokenHandle, DWORD desiredAccess,
                 const GENERIC_MAPPING* mapping, PRIVILEGE_SET* privileges, LPDWORD privilegesLength,
                 LPDWORD grantedAccess, LPBOOL accessStatus)
{
    std::shared_ptr<Token> token = Tokens().Find(tokenHandle);
    if (!token)
        return FailSecurityCall(ERROR_INVALID_HANDLE);
    if (!token->impersonation)
        return FailSecurityCall(ERROR_NO_IMPERSONATION_TOKEN);
    if (mapping == nullptr || grantedAccess == nullptr || accessStatus == nullptr || privilegesLength == nullptr)
        return FailSecurityCall(ERROR_INVALID_PARAMETER);
    if (desiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL))
        return FailSecurityCall(ERROR_GENERIC_NOT_MAPPED);
    const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(descriptor);
    if (!IsValidSecurityDescriptor(descriptor) || sd->Owner == nullptr || sd->Group == nullptr)
        return FailSecurityCall(ERROR_INVALID_SECURITY_DESCR);
    if (privileges == nullptr || *privilegesLength < sizeof(PRIVILEGE_SET)) {
        *privilegesLength = sizeof(PRIVILEGE_SET);
        return FailSecurityCall(ERROR_INSUFFICIENT_BUFFER);
    }
    privileges->PrivilegeCount = 0;

    ACCESS_MASK granted = 0;
    ACCESS_MASK denied = 0;
    const ACL* dacl = (sd->Control & SE_DACL_PRESENT) ? sd->Dacl : nullptr;
    if (dacl == nullptr) {
        granted = desiredAccess;
    } else {
        std::size_t used = 0;
        if (!UsedAclBytes(*dacl, used))
            return FailSecurityCall(ERROR_INVALID_ACL);
        const auto* base = reinterpret_cast<const BYTE*>(dacl);
        std::size_t at = sizeof(ACL);
        for (WORD i = 0; i < dacl->AceCount; ++i) {
            ACE_HEADER header;
            std::memcpy(&header, base + at, sizeof header);
            const std::size_t sidAt = at + offsetof(ACCESS_ALLOWED_ACE, SidStart);
            if (header.AceSize >= offsetof(ACCESS_ALLOWED_ACE, SidStart) &&
                IsAdministratorsSid(base + sidAt, at + header.AceSize - sidAt)) {
                ACCESS_MASK mask = 0;
                std::memcpy(&mask, base + at + offsetof(ACCESS_ALLOWED_ACE, Mask), sizeof mask);
                mask = MapGeneric(mask, *mapping);
                // Each bit is decided by the first entry that names it.
                if (header.AceType == ACCESS_ALLOWED_ACE_TYPE && token->administrators == AdministratorsGroup::Enabled)
                    granted |= mask & ~denied;
                else if (header.AceType == ACCESS_DENIED_ACE_TYPE &&
                         token->administrators != AdministratorsGroup::Absent)
                    denied |= mask & ~granted;
            }
            at += header.AceSize;
        }
    }
    const bool allowed = desiredAccess != 0 && (granted & desiredAccess) == desiredAccess;
    *grantedAccess = allowed ? desiredAccess : 0;
    *accessStatus = allowed ? TRUE : FALSE;
    SetLastError(allowed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    return TRUE;
}

bool CloseTokenHandle(HANDLE handle)
{
    return Tokens().Remove(handle);
}

std::size_t OpenTokenHandleCount()
{
    return Tokens().Count();
}

} // namespace win
