#include "devicemodel/operations/maintenance/WriteModifyRIS.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/MNPStatisticsCommands.h"

#include <cstring>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kOptions = "ATTR_NAME_MODIFY_RIS_OPTIONS";
constexpr const char* kResetAll = "ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS";
constexpr const char* kClearPredictive = "ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL";
constexpr const char* kSetPredictive = "ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL";
constexpr const char* kEraseData = "ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA";

// Selectors: the high byte says what is done, the low byte which copy.
constexpr std::uint16_t kEraseSelector = 0x1000;
constexpr std::uint16_t kResetSelector = 0x8400;
constexpr std::uint16_t kReadSelector = 0x0200;
constexpr std::uint16_t kWriteSelector = 0x0800;
constexpr std::uint16_t kCopies = 2;

// Bytes 0-79 of a reset request; the rest is zero.
constexpr std::size_t kResetMarkerLength = 80;
constexpr const char* kResetMarker = "MNP STATISTICS RESET REQUESTED BY THE HOST";

void Fail(Core::OperationReturn& result)
{
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
}

void SendReset(Schema::PhysicalDrive& drive, std::uint16_t selector, bool withMarker, Core::OperationReturn& result)
{
    SysMod::ResetMNPStatistics reset(drive.GetDriveNumber(), selector);
    if (withMarker) {
        std::memset(reset.Data().Bytes(), ' ', kResetMarkerLength);
        std::memcpy(reset.Data().Bytes(), kResetMarker, std::strlen(kResetMarker));
    }
    if (!reset.SendWithRetry(&drive))
        Fail(result);
}

// One copy: read it (twice; the second read decides), write it back with
// the mark changed, read it back.
void SetPredictiveFailInCopy(Schema::PhysicalDrive& drive, std::uint16_t copy, bool clear,
                             Core::OperationReturn& result)
{
    SysMod::SenseMNPStatistics sense(drive.GetDriveNumber(), static_cast<std::uint16_t>(kReadSelector | copy));
    sense.SendWithRetry(&drive);
    if (!sense.SendWithRetry(&drive)) {
        Fail(result);
        return;
    }
    const auto bytes = sense.Data().ByteSpan();
    Structures::WriteField("SENSE_MNP_STATISTICS", "dwPredictiveFailureErrors", bytes, clear ? 0 : 1);
    SysMod::SetMNPStatistics write(drive.GetDriveNumber(), static_cast<std::uint16_t>(kWriteSelector | copy));
    write.Data() = sense.Data();
    if (!write.SendWithRetry(&drive))
        Fail(result);
    sense.SetSelector(static_cast<std::uint16_t>(kWriteSelector | copy));
    sense.SendWithRetry(&drive);
}

} // namespace

Core::OperationReturn WriteModifyRIS::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kOptions))
        return Core::OperationReturn("ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    const std::string option = GetArgument(kOptions);
    if (option == kResetAll) {
        SendReset(drive, kResetSelector, true, result);
    } else if (option == kEraseData) {
        SendReset(drive, kEraseSelector, false, result);
    } else if (option == kClearPredictive || option == kSetPredictive) {
        for (std::uint16_t copy = 0; copy < kCopies && result.IsSuccess(); ++copy)
            SetPredictiveFailInCopy(drive, copy, option == kClearPredictive, result);
    } else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kOptions, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteModifyRIS::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(SettingChoices(kOptions, {{kResetAll, false, false},
                                                     {kClearPredictive, true, true},
                                                     {kSetPredictive, false, false},
                                                     {kEraseData, false, false}}));
    return root;
}

Common::shared_ptr<Core::Filter> WriteModifyRIS::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteClearSmartTripInRISFilter(this));
}

Core::FilterReturn WriteClearSmartTripInRISFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

} // namespace Operations
