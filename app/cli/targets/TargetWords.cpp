#include "app/cli/targets/TargetWords.h"

#include "app/cli/show/CommandFlags.h"
#include "app/client/HttpText.h"
#include "app/webui/OPLState.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

std::string FindTargetWordValue(const std::vector<std::string>& words, const std::string& key)
{
    std::string result;
    for (const std::string& word : words) {
        if (!result.empty())
            break;
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || word.substr(0, equals) != key)
            continue;
        const std::size_t next = word.find('=', equals + 1);
        result = word.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
    }
    return result;
}

Common::pair<std::string, std::string> SplitKeyValue(const std::string& text, const std::string& delimiter)
{
    const std::vector<std::string> fields = VWDCLIENT_PRIVATE::SplitString(text, delimiter);
    Common::pair<std::string, std::string> result;
    if (!fields.empty())
        result.first = fields[0];
    if (fields.size() > 1)
        result.second = fields[1];
    return result;
}

std::string ToUpperCase(const std::string& text)
{
    return Common::ToUpper(text);
}

void ReplaceTargetDevices(const Core::DeviceList& found, TargetDeviceList& devices)
{
    TargetDeviceList rebuilt;
    for (const Core::DevicePtr& device : found) {
        if (!IsCommandErrorFree())
            break;
        bool refreshed = false;
        for (const auto& old : devices) {
            if (old.second.first.get() == device.get()) {
                refreshed = old.second.second;
                break;
            }
        }
        rebuilt.PushBack(TargetDevice(device, refreshed));
    }
    devices = rebuilt;
}

Core::DeviceList FindDevicesOfType(const Core::DevicePtr& root, const std::string& type,
                                   const std::vector<std::pair<std::string, std::string>>& criteria)
{
    Core::DeviceList found;
    if (!root)
        return found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    for (const auto& [name, text] : criteria)
        finder.AddCriterion(Core::NamedAttribute(name, text));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

Core::DevicePtr GetTreeRoot()
{
    return VWDOPL_PRIVATE::GetOPLState().deviceManager.GetRootDevice();
}

Core::DevicePtr FirstTargetDevice(const TargetDeviceList& devices)
{
    return devices.IsEmpty() ? Core::DevicePtr() : devices.Begin()->second.first;
}

std::string AttributeText(const Core::DevicePtr& device, const std::string& name)
{
    if (!device || !device->HasAttribute(name))
        return {};
    return device->GetAttribute(name).ToString();
}

} // namespace VWDCML_PRIVATE
