// The access check and the host queries of the platform layer.
#include "platform/DeviceIo.h"
#include "platform/HostInformation.h"
#include "platform/Machine.h"
#include "platform/Security.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace win;

// Gives the platform calls a host with known answers. Its fields are public so that a test can
// change an answer while the machine is in use, as the name is below.
class HostMachine : public EmptyMachine {
public:
    AdministratorsGroup administrators = AdministratorsGroup::Enabled;
    std::string name = "store01.example.test";
    AdministratorsGroup GetAdministratorsGroup() override { return administrators; }
    std::string GetComputerDnsName() override { return name; }
    OsVersion GetOsVersion() override { return {6, 3}; }
};

// A descriptor whose DACL lets the Administrators group read (mask 1).
struct AdministratorsDescriptor {
    // The descriptor stores pointers to the SID and to the acl buffer of this same object, so the
    // object must stay in place while the descriptor is in use.
    PSID sid = nullptr;
    SECURITY_DESCRIPTOR descriptor{};
    // An ACL must start on a four-byte boundary, which a plain byte array does not promise.
    alignas(4) unsigned char acl[64] = {};

    AdministratorsDescriptor()
    {
        EXPECT_TRUE(AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                             DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &sid));
        // 8 bytes of header and two sub-authorities of 4 bytes.
        EXPECT_EQ(GetLengthSid(sid), 16u);
        // The 16 added bytes are 8 for the list's header, 4 for the entry's header and 4 for its
        // mask. With the SID that makes 32, which one entry fills.
        const DWORD aclSize = GetLengthSid(sid) + 16;
        auto* list = reinterpret_cast<PACL>(acl);
        EXPECT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
        EXPECT_TRUE(InitializeAcl(list, aclSize, ACL_REVISION));
        EXPECT_TRUE(AddAccessAllowedAce(list, ACL_REVISION, 1, sid));
        // The list was sized for exactly one entry.
        EXPECT_FALSE(AddAccessAllowedAce(list, ACL_REVISION, 1, sid));
        EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
        EXPECT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE));
        EXPECT_TRUE(SetSecurityDescriptorGroup(&descriptor, sid, FALSE));
        EXPECT_TRUE(SetSecurityDescriptorOwner(&descriptor, sid, FALSE));
    }
    ~AdministratorsDescriptor() { FreeSid(sid); }
};

TEST(AccessCheck, NeedsAnImpersonationTokenAndRoomForThePrivileges)
{
    HostMachine machine;
    ScopedMachine scope(machine);
    AdministratorsDescriptor sd;
    // Read is 1, write 2, execute nothing and all 3. The checks below ask for these specific bits
    // directly.
    const GENERIC_MAPPING mapping{1, 2, 0, 3};
    PRIVILEGE_SET privileges{};
    DWORD length = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;

    HANDLE primary = nullptr;
    // A process token is a primary token, which AccessCheck does not take.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &primary));
    EXPECT_FALSE(AccessCheck(&sd.descriptor, primary, 1, &mapping, &privileges, &length, &granted, &allowed));
    EXPECT_EQ(GetLastError(), ERROR_NO_IMPERSONATION_TOKEN);
    EXPECT_TRUE(CloseHandle(primary));

    HANDLE token = nullptr;
    // The thread has no token of its own until ImpersonateSelf gives it one.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
    // Too small for a PRIVILEGE_SET; the call fails and puts the size it needs in the variable. A
    // separate one is used so that length stays right for the later checks.
    DWORD shortLength = 8;
    EXPECT_FALSE(AccessCheck(&sd.descriptor, token, 1, &mapping, &privileges, &shortLength, &granted, &allowed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(shortLength, sizeof(PRIVILEGE_SET));

    EXPECT_TRUE(AccessCheck(&sd.descriptor, token, 1, &mapping, &privileges, &length, &granted, &allowed));
    EXPECT_TRUE(allowed);
    EXPECT_EQ(granted, 1u);
    // Write was not granted.
    EXPECT_TRUE(AccessCheck(&sd.descriptor, token, 2, &mapping, &privileges, &length, &granted, &allowed));
    // The call itself succeeded, so it returned TRUE; the refusal is in allowed and the last
    // error.
    EXPECT_FALSE(allowed);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A descriptor without owner is refused.
    EXPECT_TRUE(SetSecurityDescriptorOwner(&sd.descriptor, nullptr, FALSE));
    EXPECT_FALSE(AccessCheck(&sd.descriptor, token, 1, &mapping, &privileges, &length, &granted, &allowed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
    EXPECT_TRUE(CloseHandle(token));
    EXPECT_TRUE(RevertToSelf());
    // Both opened tokens were closed, and the failed open left none behind.
    EXPECT_EQ(OpenTokenHandleCount(), 0u);
}

TEST(HostInformation, ComputerNameSizeProtocolAndVersionRecords)
{
    HostMachine machine;
    ScopedMachine scope(machine);
    // No buffer and size 0 ask for the room needed: 20 characters and the NUL.
    DWORD size = 0;
    EXPECT_FALSE(GetComputerNameExA(ComputerNameDnsFullyQualified, nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(size, 21u);  // with the NUL
    char name[32] = {};
    size = sizeof name;
    EXPECT_TRUE(GetComputerNameExA(ComputerNameDnsFullyQualified, name, &size));
    // On success the size leaves out the NUL. The call overwrites it, so it is set again before
    // each later one.
    EXPECT_EQ(size, 20u);
    EXPECT_STREQ(name, "store01.example.test");
    size = sizeof name;
    EXPECT_TRUE(GetComputerNameExA(ComputerNameDnsHostname, name, &size));
    // The host name is the part before the first dot.
    EXPECT_STREQ(name, "store01");
    machine.name.clear();
    size = sizeof name;
    EXPECT_FALSE(GetComputerNameExA(ComputerNameDnsFullyQualified, name, &size));
    EXPECT_EQ(size, 0u);

    OSVERSIONINFOEXA extended{};
    // The caller's size tells which of the two records it passed, so it must be set before the
    // call.
    extended.dwOSVersionInfoSize = sizeof extended;
    // A value other than zero, to show that the call clears the field.
    extended.wReserved = 0xAA;
    EXPECT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)));
    EXPECT_EQ(extended.dwMajorVersion, 6u);
    EXPECT_EQ(extended.dwMinorVersion, 3u);
    EXPECT_EQ(extended.wReserved, 0);
    OSVERSIONINFOA plain{};
    // 100 is the size of neither record, so the call is refused.
    plain.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&plain));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
