// The process-wide capability-mask switches: five on and the others off at
// start, and the reset for tests puts every one of them back.
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

namespace {

struct Switch {
    const char* name;
    bool (*get)();
    void (*set)(bool);
    bool atStart;
};

const Switch kSwitches[] = {
    {"experimental", Schema::IsExperimentalCapabilityMaskEnabled, Schema::SetExperimentalCapabilityMaskEnabled, false},
    {"tkv", Schema::IsTkvCapabilityMaskEnabled, Schema::SetTkvCapabilityMaskEnabled, false},
    {"offline", Schema::IsOfflineCapabilityMaskEnabled, Schema::SetOfflineCapabilityMaskEnabled, false},
    {"acoustic", Schema::IsAcousticDebugCapabilityMaskEnabled, Schema::SetAcousticDebugCapabilityMaskEnabled, false},
    {"yarwick", Schema::IsYarwickDebugCapabilityMaskEnabled, Schema::SetYarwickDebugCapabilityMaskEnabled, false},
    {"scripting", Schema::IsScriptingCapabilityMaskEnabled, Schema::SetScriptingCapabilityMaskEnabled, false},
    {"split join", Schema::IsScriptingSplitJoinCapabilityMaskEnabled,
     Schema::SetScriptingSplitJoinCapabilityMaskEnabled, false},
    {"controller info", Schema::IsControllerInfoReadEnabled, Schema::SetControllerInfoReadEnabled, false},
    {"any SEP flash", Schema::IsAnySepFlashCapabilityMaskEnabled, Schema::SetAnySepFlashCapabilityMaskEnabled, true},
    {"encryption", Schema::IsEncryptionSupportEnabled, Schema::SetEncryptionSupportEnabled, true},
    {"sanitize", Schema::IsSanitizeSupportEnabled, Schema::SetSanitizeSupportEnabled, true},
    {"cache", Schema::IsOrrinCacheSupportEnabled, Schema::SetOrrinCacheSupportEnabled, true},
    {"path", Schema::IsOrrinPathSupportEnabled, Schema::SetOrrinPathSupportEnabled, true},
};

TEST(CapabilityMaskSwitches, ResetRestoresTheStartingStates)
{
    Schema::ResetCapabilityMaskSwitchesForTests();
    for (const Switch& s : kSwitches) {
        EXPECT_EQ(s.get(), s.atStart) << s.name;
        s.set(!s.atStart);
    }
    // Each switch is its own: flipping all flipped each.
    for (const Switch& s : kSwitches)
        EXPECT_EQ(s.get(), !s.atStart) << s.name;
    Schema::ResetCapabilityMaskSwitchesForTests();
    for (const Switch& s : kSwitches)
        EXPECT_EQ(s.get(), s.atStart) << s.name;
}

} // namespace
