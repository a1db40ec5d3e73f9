#include "devicemodel/operations/settings/CapabilityMaskSwitchTable.h"

#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <array>

namespace Operations {

namespace {

#define VW_MASK_SWITCH(suffix, isOn, set)                                                                              \
    CapabilityMaskSwitch                                                                                               \
    {                                                                                                                  \
        "ATTR_NAME_CAPABILITY_MASK_" suffix, "ATTR_VALUE_CAPABILITY_MASK_" suffix "_ENABLE",                           \
            "ATTR_VALUE_CAPABILITY_MASK_" suffix "_DISABLE", isOn, set                                                 \
    }

const std::array<CapabilityMaskSwitch, 14> kSwitches = {
    VW_MASK_SWITCH("EXPERIMENTAL", Schema::IsExperimentalCapabilityMaskEnabled,
                   Schema::SetExperimentalCapabilityMaskEnabled),
    VW_MASK_SWITCH("TKV", Schema::IsTkvCapabilityMaskEnabled, Schema::SetTkvCapabilityMaskEnabled),
    VW_MASK_SWITCH("GENERIC_CONTROLLER", IsGenericControllerMode, SetGenericControllerMode),
    VW_MASK_SWITCH("OFFLINE", Schema::IsOfflineCapabilityMaskEnabled, Schema::SetOfflineCapabilityMaskEnabled),
    VW_MASK_SWITCH("ACOUSTIC_DEBUG", Schema::IsAcousticDebugCapabilityMaskEnabled,
                   Schema::SetAcousticDebugCapabilityMaskEnabled),
    VW_MASK_SWITCH("YARWICK_DEBUG", Schema::IsYarwickDebugCapabilityMaskEnabled,
                   Schema::SetYarwickDebugCapabilityMaskEnabled),
    VW_MASK_SWITCH("VWD_SCRIPTING", Schema::IsScriptingCapabilityMaskEnabled,
                   Schema::SetScriptingCapabilityMaskEnabled),
    VW_MASK_SWITCH("VWD_SCRIPTING_SPLITJOIN", Schema::IsScriptingSplitJoinCapabilityMaskEnabled,
                   Schema::SetScriptingSplitJoinCapabilityMaskEnabled),
    VW_MASK_SWITCH("ANY_SEP_FLASH", Schema::IsAnySepFlashCapabilityMaskEnabled,
                   Schema::SetAnySepFlashCapabilityMaskEnabled),
    VW_MASK_SWITCH("READ_PDRIVE_CONTROLLER_INFO", Schema::IsControllerInfoReadEnabled,
                   Schema::SetControllerInfoReadEnabled),
    VW_MASK_SWITCH("ENCRYPTION_SUPPORT", Schema::IsEncryptionSupportEnabled, Schema::SetEncryptionSupportEnabled),
    VW_MASK_SWITCH("ORRIN_CACHE_SUPPORT", Schema::IsOrrinCacheSupportEnabled, Schema::SetOrrinCacheSupportEnabled),
    VW_MASK_SWITCH("ORRIN_PATH_SUPPORT", Schema::IsOrrinPathSupportEnabled, Schema::SetOrrinPathSupportEnabled),
    VW_MASK_SWITCH("SANITIZE_SUPPORT", Schema::IsSanitizeSupportEnabled, Schema::SetSanitizeSupportEnabled),
};

#undef VW_MASK_SWITCH

} // namespace

std::span<const CapabilityMaskSwitch> CapabilityMaskSwitches()
{
    return kSwitches;
}

void ResetAllCapabilityMaskSwitchesForTests()
{
    Schema::ResetCapabilityMaskSwitchesForTests();
    SetGenericControllerMode(false);
}

} // namespace Operations
