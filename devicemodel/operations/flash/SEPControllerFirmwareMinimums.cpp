#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <string>

namespace Operations {

namespace {

#define NAME(x) "ATTR_VALUE_CONTROLLER_NAME_" #x
#define FAMILY(x) "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" #x

constexpr ControllerFirmwareMinimum kFlashRows[] = {
    {false, NAME(TESSMER), 1.72f},     {true, FAMILY(OSTRAND), 1.94f}, {true, FAMILY(DUNMERE), 1.54f},
    {false, NAME(MARROK), 2.49f},      {true, FAMILY(TVX_KESTLE), 1.54f}, {true, FAMILY(BRANNOCK), 0.02f},
    {true, FAMILY(CADDOW), 0.01f},     {true, FAMILY(VARROW), 0.01f},
};

// The reset names the other models of the two families one by one, so a
// model added to a family later is not admitted by accident.
constexpr ControllerFirmwareMinimum kResetRows[] = {
    {false, NAME(TESSMER), 1.72f},  {false, NAME(MARROK), 2.49f},
    {false, NAME(FALSTEAD), 1.94f}, {false, NAME(JARKIRK), 1.94f},
    {false, NAME(SELDEN), 1.94f},   {false, NAME(YARKIRK), 1.94f},
    {false, NAME(ZELLOW), 1.94f},   {false, NAME(ALROCK), 1.54f},
    {false, NAME(BREDEN), 1.54f},   {false, NAME(CALFORD), 1.54f},
    {false, NAME(DARKIRK), 1.54f},  {false, NAME(MALSHAW), 1.54f},
    {false, NAME(ZELBURN), 1.54f},  {true, FAMILY(TVX_KESTLE), 1.54f},
    {true, FAMILY(BRANNOCK), 0.02f}, {true, FAMILY(CADDOW), 0.01f},
    {true, FAMILY(VARROW), 0.01f},
};

#undef NAME
#undef FAMILY

} // namespace

std::span<const ControllerFirmwareMinimum> SEPFlashControllerMinimums()
{
    return kFlashRows;
}

std::span<const ControllerFirmwareMinimum> SEPResetControllerMinimums()
{
    return kResetRows;
}

bool MeetsControllerFirmwareMinimum(const Core::DevicePtr& controller,
                                    std::span<const ControllerFirmwareMinimum> rows)
{
    if (!controller)
        return false;
    const bool hasVersion = controller->HasAttribute("ATTR_NAME_FIRMWARE_VERSION");
    double version = 0;
    if (hasVersion)
        Common::StringToDouble(controller->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), version);
    const float v = static_cast<float>(version);
    const std::string model = hasVersion ? controller->GetValueFor("ATTR_NAME_CONTROLLER_NAME") : std::string();
    const std::string family = controller->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    for (const ControllerFirmwareMinimum& row : rows)
        if ((row.byFamily ? family : model) == row.value && v >= row.minimumVersion)
            return true;
    return false;
}

Core::DevicePtr FindArrayControllerBelow(const Core::DevicePtr& owner)
{
    if (!owner)
        return Core::DevicePtr();
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

bool ArrayControllerMeetsFirmwareMinimum(const Core::DevicePtr& owner,
                                         std::span<const ControllerFirmwareMinimum> rows)
{
    return MeetsControllerFirmwareMinimum(FindArrayControllerBelow(owner), rows);
}

} // namespace Operations
