/*
 * Decides whether a controller is the first one in the firmware's boot order and records the
 * answer as a true or false attribute. The visit turns the slot and subsystem identifier into
 * numbers and compares them through IPLTable. The filter requires both attributes and readable
 * firmware variables, and the visit relies on that, since it does not check for them itself.
 */
#include "devicemodel/operations/read/ReadArrayControllerBootableStatus.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/BootOrderTable.h"

#include <cstdint>
#include <string>

namespace Operations {

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // The slot is kept as text because one family needs its last digit dropped before conversion:
    // "12" becomes slot 1. A single digit is left as it is, since dropping it would leave nothing
    // to convert.
    std::string slot = controller.GetValueFor("ATTR_NAME_SLOT");
    int id = 0;
    Common::ParseInt32(controller.GetValueFor("ATTR_NAME_SUBSYSTEM_ID"), id);
    // This family reports its slot with one more digit than the firmware's
    // boot order keeps.
    if (controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL") &&
        slot.size() > 1)
        slot.pop_back();
    const auto slotNumber = static_cast<std::uint8_t>(Common::StringToInt8(slot));
    const bool boot = Core::SysMod::IPLTable::IsFirstBootController(slotNumber, static_cast<std::uint32_t>(id));
    controller.SetAttribute(Core::NamedAttribute(
        "ATTR_NAME_IS_BOOT_CONTROLLER", boot ? "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE" : "ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE"));
    return result;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerBootableStatus::pFilterImpl() const
{
    // Inside this function the local filter class hides the operation of the same name, so the new
    // expression below creates the filter.
    class ReadArrayControllerBootableStatus : public Core::Filter {
    public:
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
        {
            Core::FilterReturn answer;
            // The null test must come first because the later branches dereference the device. A
            // device that matches no branch gets the answer as constructed, with no reason for
            // being unavailable.
            if (!device || !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
            else if (!Core::SysMod::IPLTable::IsFirmwareVariableSupported())
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED");
            else if (!device->HasAttribute("ATTR_NAME_SLOT") || !device->HasAttribute("ATTR_NAME_SUBSYSTEM_ID") ||
                     device->HasAttributeWithValue("ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN") ||
                     device->HasAttribute("ATTR_NAME_CABINET"))
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
            return answer;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadArrayControllerBootableStatus);
}

} // namespace Operations
