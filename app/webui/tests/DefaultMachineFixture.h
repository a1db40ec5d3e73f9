#pragma once
// The default machine started and its whole tree recorded: the controllers
// in slot order, and the first one's arrays and drives in tree order (the
// arrays: six data drives with RAID 5, 6 and 10 logical drives; four with
// RAID 10 and RAID 0; the caching array).
#include "app/webui/tests/OPLFixture.h"

#include <vector>

namespace WebUiTest {

class DefaultMachineFixture : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start();
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_GE(controllers_.size(), 2u);
        controller_ = Manager().GetDevice(controllers_[0]);
        for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY", controller_))
            arrays_.push_back(array);
        ASSERT_EQ(arrays_.size(), 3u);
        array_ = arrays_.front();
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controller_))
            drives_.push_back(IdOf(drive));
        ASSERT_GE(drives_.size(), 6u);
    }

    Ids controllers_;
    Core::DevicePtr controller_;
    std::vector<Core::DevicePtr> arrays_;
    Core::DevicePtr array_;
    Ids drives_;
};

} // namespace WebUiTest
