/*
 * Answers questions about the host through system calls. The administrator check builds a security
 * descriptor that admits only the Administrators group and asks the system whether the caller's
 * token passes it. The name and version queries read their values directly and turn a failed call
 * into empty text.
 */
#include "app/startup/HostInformation.h"

#include "platform/DeviceIo.h"
#include "platform/HostInformation.h"
#include "platform/Security.h"
#include "platform/WinErrors.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace VWDCOMMON {

namespace {

// These two rights have meaning only inside this check: the access entry grants them, and the
// generic mapping refers to them.
constexpr win::ACCESS_MASK kReadAccess = 1;
constexpr win::ACCESS_MASK kWriteAccess = 2;

// Stops impersonating and frees what the check built, on every way out.
struct AdminCheckResources {
    win::HANDLE token = nullptr;
    win::PSID administrators = nullptr;
    void* descriptor = nullptr;
    win::PACL acl = nullptr;

    // The members start out null, so this also works after a check that stopped halfway. Freeing a
    // null pointer is harmless, while the token and the SID are tested first.
    ~AdminCheckResources()
    {
        win::RevertToSelf();
        if (token != nullptr)
            win::CloseHandle(token);
        std::free(acl);
        std::free(descriptor);
        if (administrators != nullptr)
            win::FreeSid(administrators);
    }
};

// The thread's token comes first, so an impersonated identity is the one judged. The process token
// is used only when the thread has none; any other error fails the check.
bool OpenCallerToken(win::HANDLE& token)
{
    if (win::OpenThreadToken(win::GetCurrentThread(), win::TOKEN_QUERY, win::FALSE, &token))
        return true;
    return win::GetLastError() == win::ERROR_NO_TOKEN &&
           win::OpenProcessToken(win::GetCurrentProcess(), win::TOKEN_QUERY, &token);
}

} // namespace

bool IsUserAdmin()
{
    // AccessCheck accepts only an impersonation token, and a process token is a primary one. This
    // gives the thread an impersonation copy of the process's token.
    win::ImpersonateSelf(win::SecurityImpersonation);
    AdminCheckResources r;
    if (!OpenCallerToken(r.token))
        return false;
    if (!win::AllocateAndInitializeSid(&win::SECURITY_NT_AUTHORITY, 2, win::SECURITY_BUILTIN_DOMAIN_RID,
                                       win::DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &r.administrators))
        return false;
    // A descriptor that lets the Administrators group alone read and write.
    r.descriptor = std::calloc(1, win::SECURITY_DESCRIPTOR_MIN_LENGTH);
    // The 16 bytes hold the list's header (8) and the fixed part of one access entry (8), which
    // precede the SID. The two-part Administrators SID takes 16 bytes, so the list takes 32.
    const std::size_t aclSize = win::GetLengthSid(r.administrators) + 16;
    r.acl = static_cast<win::PACL>(std::calloc(1, aclSize));
    // The steps run in order and stop at the first failure, since each works on what the earlier
    // ones initialised. AccessCheck also requires an owner and a group, so both are set although
    // only the access list decides.
    if (r.descriptor == nullptr || r.acl == nullptr ||
        !win::InitializeSecurityDescriptor(r.descriptor, win::SECURITY_DESCRIPTOR_REVISION) ||
        !win::InitializeAcl(r.acl, static_cast<win::DWORD>(aclSize), win::ACL_REVISION) ||
        !win::AddAccessAllowedAce(r.acl, win::ACL_REVISION, kReadAccess | kWriteAccess, r.administrators) ||
        !win::SetSecurityDescriptorDacl(r.descriptor, win::TRUE, r.acl, win::FALSE) ||
        !win::SetSecurityDescriptorGroup(r.descriptor, r.administrators, win::FALSE) ||
        !win::SetSecurityDescriptorOwner(r.descriptor, r.administrators, win::FALSE) ||
        !win::IsValidSecurityDescriptor(r.descriptor))
        return false;

    const win::GENERIC_MAPPING mapping{kReadAccess, kWriteAccess, 0, kReadAccess | kWriteAccess};
    win::PRIVILEGE_SET privileges{};
    win::DWORD privilegesLength = sizeof privileges;
    win::DWORD granted = 0;
    win::BOOL allowed = win::FALSE;
    // The return value says whether the check could run, and the verdict is in allowed; both must
    // be true.
    return win::AccessCheck(r.descriptor, r.token, kReadAccess, &mapping, &privileges, &privilegesLength, &granted,
                            &allowed) &&
           allowed;
}

std::string GetComputerDnsName()
{
    win::DWORD size = 0;
    // This call has no buffer and only asks for the size, so its failure is expected and its
    // result is not looked at.
    win::GetComputerNameExA(win::ComputerNameDnsFullyQualified, nullptr, &size);
    if (size == 0)
        return {};
    // The extra zeroed character keeps the text terminated.
    std::vector<char> buffer(size + 1, '\0');
    win::DWORD capacity = size + 1;
    if (!win::GetComputerNameExA(win::ComputerNameDnsFullyQualified, buffer.data(), &capacity))
        return {};
    return std::string(buffer.data());
}

std::string GetOSName()
{
    return "Windows";
}

std::string GetOSVersion()
{
    // The extended record, whose size is the one the size field announces.
    win::OSVERSIONINFOEXA version{};
    // The size tells the system which of the two record layouts it is given, so it must be set
    // before the call.
    version.dwOSVersionInfoSize = sizeof version;
    if (!win::GetVersionExA(reinterpret_cast<win::OSVERSIONINFOA*>(&version)))
        return {};
    return std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion);
}

} // namespace VWDCOMMON
