// The answers to the host's property queries and the log hand-over.
#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/FileVersionInfo.h"

#include <cstring>

namespace {

enum PropertyId : unsigned {
    kName = 1,
    kDescription = 2,
    kInstalledVersion = 3,
    kPackageVersion = 4,
    kDiscoveryStatus = 5,
    kSilent = 6,
    kSilentToo = 7,
    kConstantOne = 8,
    kHostLog = 9,
};

// Copies a text that is shorter than the capacity, with its NUL: 1; else
// nothing, 0.
int CopyWhole(const win::WCHAR* text, win::WCHAR* buffer, unsigned capacity)
{
    if (text == nullptr || buffer == nullptr) {
        return 0;
    }
    const std::size_t length = CompInst::WideLength(text);
    if (length >= capacity) {
        return 0;
    }
    std::memcpy(buffer, text, (length + 1) * sizeof(win::WCHAR));
    return 1;
}

void StoreInt(void* buffer, int value)
{
    if (buffer != nullptr) {
        std::memcpy(buffer, &value, sizeof value);
    }
}

} // namespace

int CBaseComponent::GetProperty(unsigned id, void* buffer, unsigned size, const win::WCHAR* language)
{
    auto* text = static_cast<win::WCHAR*>(buffer);
    switch (id) {
    case kName:
        return GetName(text, size, language);
    case kDescription:
        return GetDescription(text, size, language);
    case kInstalledVersion:
        return GetInstalledVersion(text, size);
    case kPackageVersion:
        return GetPackageVersion(text, size);
    case kDiscoveryStatus:
        return GetDiscoveryStatus(buffer, size, language);
    case kSilent:
        StoreInt(buffer, GetProperty6());
        return 1;
    case kSilentToo:
        StoreInt(buffer, GetProperty7());
        return 1;
    case kConstantOne:
        StoreInt(buffer, GetProperty8());
        return 1;
    case kHostLog:
        AdoptHostLog(static_cast<CCmpLog*>(buffer));
        return 1;
    default:
        return 0;
    }
}

CBrdXMLNode* CBaseComponent::LocalizedElement(const win::WCHAR* group, const win::WCHAR* item,
                                              const win::WCHAR* language) const
{
    if (!packageReader_ || !packageReader_->IsParsed()) {
        return nullptr;
    }
    CBrdXMLNode* package = ChildOf(*packageReader_, packageReader_->GetRoot(), u"brd_package");
    CBrdXMLNode* texts = ChildOf(*packageReader_, package, group);
    CBrdXMLNode* chosen = language == nullptr ? nullptr : ChildOf(*packageReader_, texts, item, u"lang", language);
    return chosen != nullptr ? chosen : ChildOf(*packageReader_, texts, item, u"lang", u"en");
}

int CBaseComponent::GetName(win::WCHAR* buffer, unsigned capacity, const win::WCHAR* language)
{
    return CopyWhole(FirstText(LocalizedElement(u"name", u"name_xlate", language)), buffer, capacity);
}

int CBaseComponent::GetDescription(win::WCHAR* buffer, unsigned capacity, const win::WCHAR* language)
{
    CBrdXMLNode* description = LocalizedElement(u"description", u"description_xlate", language);
    const CBrdXMLNode* section = description == nullptr ? nullptr : description->FindChildNamed(u"#CDATA");
    if (section == nullptr || section->GetKind() != CBrdXMLNode::kText) {
        return 0;
    }
    return CopyWhole(section->GetValue(), buffer, capacity);
}

int CBaseComponent::GetInstalledVersion(win::WCHAR* buffer, unsigned capacity)
{
    if (keyFile_.IsEmpty()) {
        return 0;
    }
    const FileVersionInfo info(keyFile_.c_str());
    const win::WCHAR* version = info.GetFileVersionText();
    if (version == nullptr || *version == u'\0') {
        return 0;
    }
    return CopyWhole(version, buffer, capacity);
}

int CBaseComponent::GetPackageVersion(win::WCHAR* buffer, unsigned capacity)
{
    if (!packageReader_ || !packageReader_->IsParsed()) {
        return 0;
    }
    CBrdXMLNode* package = ChildOf(*packageReader_, packageReader_->GetRoot(), u"brd_package");
    CBrdXMLNode* version = ChildOf(*packageReader_, package, u"version");
    const win::WCHAR* value = version == nullptr ? nullptr : version->GetAttribute(u"value");
    if (value == nullptr || *value == u'\0') {
        return 0;
    }
    return CopyWhole(value, buffer, capacity);
}

void CBaseComponent::AdoptHostLog(CCmpLog* hostLog)
{
    // Once the host's log is in use, a second hand-over would close and
    // delete the host's own object: it is ignored.
    if (hostLog == nullptr || hostLogAdopted_ || !log_->IsVerbose() || hostLog->GetVerboseFileName() == nullptr) {
        return;
    }
    ownLog_->MoveVerboseLog(hostLog->GetVerboseFileName(), hostLog->GetVerboseFolder());
    ownLog_->Close();
    ownLog_.reset();
    log_ = hostLog;
    hostLogAdopted_ = true;
    win::WCHAR name[256] = {};
    CompInst::CopyBounded(name, 256, CompInst::FormatWide(u"%s.exe.log", componentNumber_));
    // The folder is copied first: the move rewrites the record it lives in.
    win::WCHAR folder[CompInst::kMaxPath] = {};
    CompInst::CopyBounded(folder, CompInst::kMaxPath, hostLog->GetVerboseFolder());
    hostLog->MoveVerboseLog(name, folder);
}
