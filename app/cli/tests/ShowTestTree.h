/*
 * Builds small in-memory device trees and captures what the show operation prints for them, so
 * tests can compare whole output texts. SetUp hangs one controller, slot 1, under the inherited
 * top node; tests then attach arrays and drives with the static helpers and pass chosen nodes to
 * Show. Show turns a ShowOptions into an operation, runs it over the devices in the order given
 * and returns the captured text. Spare placements outlive a single operation, so the fixture
 * clears them around each test.
 */
#pragma once
// A hand-made tree for the show printers' tests: array controllers in
// slots, drives by address, and a show object run over devices in order.
#include "app/cli/show/CShowOp.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <string>
#include <vector>

namespace ShowTest {

using FacadeTest::Attributes;
using FacadeTest::Node;

struct ShowOptions {
    bool detail = false;
    bool config = false;
    bool physicalView = false;
    bool ssdInfo = false;
    std::string targetText;
};

class ShowTree : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        VWDCML_PRIVATE::ClearSparePlacements();
        controller_ = AddSlotController(top_, "1");
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::ClearSparePlacements();
        TreeTest::TearDown();
    }

    // Shown as "Orrin Array T1 in Slot <slot>".
    static Node AddSlotController(const Node& parent, const char* slot)
    {
        // The slot text also forms the id and controller name, so slot "1" gives CTRL1.
        // Controllers in one tree need different slots to stay distinguishable.
        return Add(parent, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                   {{"ATTR_NAME_UNIQUE_ID", std::string("CTRL") + slot},
                    {"ATTR_NAME_CONTROLLER_NAME", std::string("CTRL") + slot},
                    {"ATTR_NAME_SLOT", slot},
                    {"ATTR_NAME_MARKETING_NAME", "Orrin Array T1"}});
    }
    // An OK SAS drive at port:box:bay, unassigned unless `attributes` say.
    static Node AddDrive(const Node& parent, const char* port, const char* box, const char* bay,
                         Attributes attributes = {})
    {
        Node drive = Add(parent, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                         {{"ATTR_NAME_PORT", port},
                          {"ATTR_NAME_BOX", box},
                          {"ATTR_NAME_BAY", bay},
                          {"ATTR_NAME_UNIQUE_ID", std::string("PD") + port + box + bay},
                          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                          {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
        // Applied after the defaults, so a caller can replace one of them, such as the drive type
        // or status, as well as add new attributes.
        for (const auto& [name, value] : attributes)
            drive->Set(name, value);
        return drive;
    }
    static Node AddArray(const Node& controller, const char* label, const char* number, Attributes attributes = {})
    {
        Node array = Add(controller, "ATTR_VALUE_TYPE_ARRAY",
                         {{"ATTR_NAME_ARRAY_LABEL", label},
                          {"ATTR_NAME_ARRAY_NUMBER", number},
                          {"ATTR_NAME_UNIQUE_ID", std::string("ARRAY") + label}});
        for (const auto& [name, value] : attributes)
            array->Set(name, value);
        return array;
    }

    static VWDCML_PRIVATE::CShowOp MakeOp(const VWDCML_PRIVATE::CLIPrinter& printer, const ShowOptions& options)
    {
        // The fourth, seventh and eighth arguments stay false for every tree test. The target text
        // is no constructor argument and has to be set before the operation runs.
        VWDCML_PRIVATE::CShowOp op(options.detail, printer, options.config, false, options.physicalView,
                                   options.ssdInfo, false, false);
        op.targetText = options.targetText;
        return op;
    }
    // What a copy of one show object prints over the devices in order.
    static std::string Show(const std::vector<Core::DevicePtr>& devices, const ShowOptions& options = {})
    {
        FacadeTest::CapturedPrinter out;
        // One operation serves the whole list, so state it keeps from one device is still there
        // for the next. A second Show call starts with a new operation.
        VWDCML_PRIVATE::CShowOp op = MakeOp(out.printer, options);
        for (const Core::DevicePtr& device : devices)
            op.RunOn(device);
        return out.Text();
    }

    Node controller_;
};

} // namespace ShowTest
