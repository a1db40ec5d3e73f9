// External array controllers and their remote volumes in a description:
// what is refused, and that they survive the saved state.
#include "SimulatedMachineFixture.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

// A controller with one drive and the given external controllers; `disks`
// is the machine's disk table list.
std::string WithExternal(const std::string& externals, const std::string& disks = "[]")
{
    // Both arguments are pasted in as raw JSON, so each must be a complete array. The physical
    // drive takes device index 0, which is why the external controllers in the cases below use 9
    // and 10 unless a clash is wanted.
    return R"({"name": "bad", "adapters": [{"id": "c", "controller": {"model": "MARROK",
      "ports": [{"name": "1I"}, {"name": "1E", "external": true}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}], "externalControllers": )" +
           externals + R"(}}], "disks": )" + disks + "}";
}

TEST(ExternalArraysTest, BadExternalControllersAreRefusedNamingTheField)
{
    const std::string prefix = "adapters[0].controller.externalControllers";
    // Index 0 clashes with the physical drive, so drives and external controllers share one set of
    // device indexes. Remote volume 0 under a second external controller is refused too: volume
    // numbers are unique across all external controllers of the adapter, not within each. "10.0.0"
    // has three parts instead of four, 256 does not fit in a byte, and "600F" is two bytes where
    // sixteen are expected. In the last case the volume exists but is hidden, so a disk entry may
    // not refer to it.
    const struct {
        std::string text;
        // Searched for as a part of the error. Where a row gives only the field's path, the
        // wording of the reason is left open.
        std::string message;
    } cases[] = {
        {WithExternal(R"([{"index": 0}])"), prefix + "[0].index: device 0 is described twice"},
        {WithExternal(R"([{"index": 9, "remoteBox": 2}, {"index": 10, "remoteBox": 2}])"),
         prefix + "[1].remoteBox: box 2 is given twice"},
        {WithExternal(R"([{"index": 9, "remoteBox": 64}])"), prefix + "[0].remoteBox"},
        {WithExternal(R"([{"index": 9, "networkAddress": "10.0.0"}])"), prefix + "[0].networkAddress: expected four"},
        {WithExternal(R"([{"index": 9, "networkAddress": "10.0.0.256"}])"), prefix + "[0].networkAddress"},
        {WithExternal(R"([{"index": 9, "vendorDesignatorLength": 19}])"), prefix + "[0].vendorDesignatorLength"},
        {WithExternal(R"([{"index": 9, "volumes": [{"number": 0, "sizeGiB": 1}]},
                          {"index": 10, "remoteBox": 2, "volumes": [{"number": 0, "sizeGiB": 1}]}])"),
         prefix + "[1].volumes[0].number: remote volume 0 is described twice"},
        {WithExternal(R"([{"index": 9, "volumes": [{"number": 0}]}])"), prefix + "[0].volumes[0].sizeGiB"},
        {WithExternal(R"([{"index": 9, "volumes": [{"number": 0, "sizeGiB": 1, "uniqueId": "600F"}]}])"),
         prefix + "[0].volumes[0].uniqueId: expected 16 bytes"},
        {WithExternal(R"([{"index": 9, "volumes": [{"number": 0, "sizeGiB": 1, "hidden": true}]}])",
                      R"([{"adapter": "c", "remoteVolume": 0, "style": "mbr"}])"),
         "disks[0].remoteVolume: no remote volume 0 shown to the operating system"},
    };
    for (const auto& test : cases) {
        // Declared anew for each row, so that a message left by an earlier row cannot satisfy this
        // one.
        Sim::MachineDescription machine;
        std::string error;
        EXPECT_FALSE(Sim::LoadMachineDescription(test.text, machine, error)) << test.message;
        EXPECT_NE(error.find(test.message), std::string::npos) << "got: " << error;
    }
    Sim::MachineDescription machine;
    std::string error;
    // The counterpart of the last refused row: the same disk reference is accepted once the volume
    // is not hidden. The raw string passes both backslashes on to JSON, which reads them as one,
    // so the mount point is R:\.
    EXPECT_TRUE(Sim::LoadMachineDescription(
        WithExternal(
            R"([{"index": 9, "volumes": [{"number": 0, "sizeGiB": 1}]}])",
            R"([{"adapter": "c", "remoteVolume": 0, "style": "mbr", "partitions": [{"mountPoints": ["R:\\"]}]}])"),
        machine, error))
        << error;
}

TEST(ExternalArraysTest, ExternalControllersAndVolumesSurviveTheSavedState)
{
    const std::string dir = FreshStateDirectory();
    Sim::MachineDescription machine = Sim::ParseMachineDescription(DefaultDescription());
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    // The second parse already has the external controller before the state is loaded over it. The
    // exact sizes checked below therefore also show that loading does not append a second copy.
    Sim::MachineDescription reread = Sim::ParseMachineDescription(DefaultDescription());
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;

    // The default description has its external controller on the second adapter; reordering the
    // adapters there breaks this test.
    const auto& a = machine.adapters[1].controller->externalControllers;
    const auto& b = reread.adapters[1].controller->externalControllers;
    // The sizes are fatal checks because element 0 of both lists is read next.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].index, b[0].index);
    EXPECT_EQ(a[0].remoteBox, b[0].remoteBox);
    EXPECT_EQ(a[0].productId, b[0].productId);
    EXPECT_EQ(a[0].wwid, b[0].wwid);
    // The address is a built-in array, which == would compare by location and not by content, so
    // its elements are compared one by one.
    EXPECT_TRUE(std::equal(std::begin(a[0].networkAddress), std::end(a[0].networkAddress), b[0].networkAddress));
    EXPECT_EQ(a[0].enclosureAddresses, b[0].enclosureAddresses);
    EXPECT_EQ(a[0].paths.paths.size(), b[0].paths.paths.size());
    // Fatal, since the loop below indexes both volumes.
    ASSERT_EQ(b[0].volumes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a[0].volumes[i].number, b[0].volumes[i].number);
        EXPECT_EQ(a[0].volumes[i].blocks, b[0].volumes[i].blocks);
        EXPECT_EQ(a[0].volumes[i].uniqueId, b[0].volumes[i].uniqueId);
        EXPECT_EQ(a[0].volumes[i].hidden, b[0].volumes[i].hidden);
    }
}

} // namespace
