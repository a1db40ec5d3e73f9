#pragma once
// The views machine started and every controller's tree recorded: three
// controllers in slot order (the views controller with its arrays, caching
// array and unassigned drives; one in HBA mode; one with a split cache), an
// adapter with SSDs and an enclosure, and an NVMe adapter.
#include "app/webui/tests/OPLFixture.h"

namespace WebUiTest {

class ViewsMachineFixture : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start(SourcePath("app/webui/tests/data/views.json"));
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 3u);
        ASSERT_EQ(Manager().GetDevice(controllers_[0])->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"),
                  "OACVIEW00001");
    }

    void Select(const std::string& id) { ASSERT_TRUE(VWDOPL::SelectDevice(id)) << id; }

    Ids controllers_;
};

} // namespace WebUiTest
