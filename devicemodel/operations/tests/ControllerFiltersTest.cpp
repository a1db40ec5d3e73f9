// The controller-status and HBA-mode filters, and array discovery's use of
// both, judged on a small tree.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/create/FilterControllerStatusHBAMode.h"
#include "devicemodel/operations/discovery/DiscoverArray.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/FailedArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Operations::Test {

namespace {

using Attributes = std::map<std::string, std::string>;

// Root, controller (or failed controller) and one drive below it.
struct SmallTree {
    explicit SmallTree(bool failedController = false)
    {
        if (failedController)
            controller = Core::DevicePtr(new Schema::FailedArrayController("F"));
        root->AddChild(controller);
        controller->AddChild(drive);
    }

    void Set(Core::DevicePtr& device, const Attributes& attributes)
    {
        for (const auto& [name, value] : attributes)
            device->SetAttribute(Core::NamedAttribute(name, value));
    }

    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller{new Schema::ArrayController("ctl", 32, 128, "K")};
    Core::DevicePtr drive{new Schema::PhysicalDrive("pd", 5, 2)};
};

std::string ReasonOf(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

const Attributes kOk = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}};

TEST(ControllerStatusFilter, JudgesEveryDeviceByItsController)
{
    const struct {
        Attributes controller;
        bool failedController;
        const char* reason;
    } cases[] = {
        {{}, false, "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
          {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
         false, "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
        // The lockout is not this filter's business.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
         false, "-"},
        {kOk, true, "-"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK "}}, true,
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
    };
    for (const auto& c : cases) {
        SmallTree tree(c.failedController);
        tree.Set(tree.controller, c.controller);
        tree.drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
        FilterControllerStatusNoEncryptionLockoutCheck filter;
        for (const Core::DevicePtr& device : {tree.controller, tree.drive}) {
            const Core::FilterReturn answer = filter.Apply(device);
            EXPECT_EQ(ReasonOf(answer), c.reason) << device->GetValueFor("ATTR_NAME_TYPE");
            if (!answer.IsAvailable()) {
                EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                          "Controller attr ATTR_NAME_STATUS is not OK");
            }
        }
    }
    // A device without a controller has no status to wait for, for both
    // filters.
    Core::DevicePtr alone(new Schema::PhysicalDrive("pd", 1, 2));
    EXPECT_TRUE(FilterControllerStatusNoEncryptionLockoutCheck().Apply(alone).IsAvailable());
    EXPECT_TRUE(FilterControllerStatus().Apply(alone).IsAvailable());
}

TEST(ControllerStatusFilter, AddsTheEncryptionLockoutAfterTheStatus)
{
    const char* locked = "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE";
    const struct {
        Attributes controller;
        const char* reason;
    } cases[] = {
        {kOk, "-"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}, {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", locked}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"}},
         "-"},
        // The status reason alone, without the lockout.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"}, {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", locked}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
    };
    for (const auto& c : cases) {
        SmallTree tree;
        tree.Set(tree.controller, c.controller);
        const Core::FilterReturn answer = FilterControllerStatus().Apply(tree.drive);
        EXPECT_EQ(ReasonOf(answer), c.reason);
        if (std::string(c.reason) == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED") {
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                      "The controller is locked due to a missing Encryption boot password - "
                      "(pBootPasswordStatus->wStatus & BIT1)");
        }
    }
}

TEST(HbaModeFilter, RefusesHbaModeAndMismatchedPorts)
{
    const char* inHbaMode = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE";
    const char* mismatched = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS";
    const Attributes mixed = {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}};
    const Attributes mismatch = {{"ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE"}};
    const struct {
        Attributes controller;
        Attributes drive;
        const char* reason;
    } cases[] = {
        {{}, {}, "-"},
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, {}, inHbaMode},
        // HBA mode after the next reboot.
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {}, inHbaMode},
        {mixed, mismatch, mismatched},
        {mixed, {{"ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE"}}, "-"},
        // Without mixed mode the drives' ports are not looked at.
        {{}, mismatch, "-"},
    };
    for (const auto& c : cases) {
        SmallTree tree;
        tree.Set(tree.controller, c.controller);
        tree.Set(tree.drive, c.drive);
        const Core::FilterReturn answer = FilterControllerStatusHBAMode().Apply(tree.drive);
        EXPECT_EQ(ReasonOf(answer), c.reason);
    }
}

TEST(DiscoverArrayFilter, ControllerStatusComesBeforeHbaMode)
{
    SmallTree tree;
    tree.Set(tree.controller, {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
    DiscoverArrayFilter filter;
    EXPECT_EQ(ReasonOf(filter.Apply(tree.controller)), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
    tree.Set(tree.controller, kOk);
    const Core::FilterReturn answer = filter.Apply(tree.controller);
    EXPECT_EQ(ReasonOf(answer), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE");
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
}

} // namespace

} // namespace Operations::Test
