#include "plugins/compinst/Source/ScmConnection.h"

#include "platform/Utf16.h"
#include "platform/WinErrors.h"

CScmConnection::CScmConnection(const win::WCHAR* machine) : machine_(machine) {}

CScmConnection::~CScmConnection()
{
    Close();
}

bool CScmConnection::Open()
{
    if (manager_ == nullptr) {
        const std::string machine = win::Utf16ToUtf8(machine_.Text());
        manager_ =
            win::OpenSCManagerA(machine.empty() ? nullptr : machine.c_str(), nullptr, win::SC_MANAGER_ALL_ACCESS);
        error_ = win::GetLastError();
    }
    return manager_ != nullptr;
}

void CScmConnection::Close()
{
    if (manager_ != nullptr) {
        if (win::CloseServiceHandle(manager_)) {
            manager_ = nullptr;
        }
        error_ = win::GetLastError();
    }
}
