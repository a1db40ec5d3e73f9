/*
 * Supplies the text and device-list steps that target resolvers build on. Words are cut into keys
 * and values, the values select devices through a subtree search, and the found devices then
 * replace the target's list. Entries of that list pair a device with its refreshed mark, and
 * devices are matched by object identity, not by name.
 */
#include "app/cli/targets/TargetWords.h"

#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/client/HttpText.h"
#include "app/webui/OPLState.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace VWDCML_PRIVATE {

// The key must match exactly, including case. A second equals sign ends the value, so "a=b=c"
// gives "b" for key "a". After "port=" the search goes on, because an empty result counts as not
// found yet.
std::string FindTargetWordValue(std::span<const std::string> words, const std::string& key)
{
    std::string result;
    for (const std::string& word : words) {
        if (!result.empty())
            break;
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || std::string_view(word).substr(0, equals) != key)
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
    // Built aside because the marks are still read from the old list during the loop. After a
    // command error the shorter list built so far still replaces the old one.
    TargetDeviceList rebuilt;
    for (const Core::DevicePtr& device : found) {
        if (!IsCommandErrorFree())
            break;
        // A device that was not in the old list starts as not refreshed.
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

bool HoldsWordPhrase(const std::string& line, const std::string& phrase)
{
    // The test below looks for substrings, so "show" also passes on a line with "showall"; the
    // comparison of whole words further down decides.
    const std::vector<std::string> wanted = SplitCommandLine(phrase, false, ' ');
    // Most lines lack some word of the phrase: they are not cut up at all.
    if (wanted.empty() || std::any_of(wanted.begin(), wanted.end(),
                                      [&line](const std::string& word) { return !Common::HoldsText(line, word); }))
        return false;
    // The line may hold passwords: its words go wiped.
    std::vector<std::string> words = SplitCommandLine(line, true, ' ');
    bool held = false;
    // Adding to start, rather than subtracting sizes, keeps the unsigned bound right when the line
    // has fewer words than the phrase. Two wanted words in a line of five are tried at starts 0 to
    // 3. A match ends the loop without returning, so the words are still wiped.
    for (std::size_t start = 0; !wanted.empty() && !held && start + wanted.size() <= words.size(); ++start)
        held = std::equal(wanted.begin(), wanted.end(), words.begin() + static_cast<std::ptrdiff_t>(start));
    WipeWords(words);
    return held;
}

Core::DevicePtr GetTreeRoot()
{
    return VWDOPL_PRIVATE::GetOPLState().deviceManager.GetRootDevice();
}

Core::DevicePtr FirstTargetDevice(const TargetDeviceList& devices)
{
    return devices.IsEmpty() ? Core::DevicePtr() : devices.Begin()->second.first;
}

Core::DeviceList ControllersOfTargets(const TargetDeviceList& devices)
{
    Core::DeviceList controllers;
    std::set<const Core::Device*> seen;
    for (const auto& entry : devices) {
        const Core::DevicePtr controller = FindNamedControllerAncestor(entry.second.first);
        // The insert reports true the first time a controller is seen, so targets on controllers
        // X, Y, X give X, Y.
        if (controller && seen.insert(controller.get()).second)
            controllers.PushBack(controller);
    }
    return controllers;
}

// A null device, a missing attribute and an empty attribute all give empty text, so a caller that
// must tell them apart has to check first.
std::string AttributeText(const Core::DevicePtr& device, const std::string& name)
{
    if (!device || !device->HasAttribute(name))
        return {};
    return device->GetAttribute(name).ToString();
}

} // namespace VWDCML_PRIVATE
