// Cache health, batteries, power warnings, host identity and the encryption
// engine: answered as the description says, and kept in the saved state.
#include "CissRequest.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using namespace SimTest;

std::string LargeMachinePath()
{
    return (std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string();
}

Sim::ArrayController& ControllerOf(Sim::MachineDescription& machine, const std::string& id)
{
    for (Sim::Adapter& adapter : machine.adapters) {
        if (adapter.id == id && adapter.controller)
            return *adapter.controller;
    }
    throw std::logic_error("no controller " + id);
}

TEST(ControllerStatusAnswersTest, DefaultControllerReportsEachBatteryAndItsWarnings)
{
    MachineScope scope{DefaultDescription(), ""};
    const std::string slot1 = scope.Path("slot1");
    const auto cache = ReadBmic(slot1, 0xC1, 512).data;
    EXPECT_EQ(Little(cache, 40, 2), 2u);        // two batteries
    EXPECT_EQ(Little(cache, 42, 2), 0x0003u);   // both charged: one bit each
    EXPECT_EQ(Little(cache, 208, 2), 0u);       // none failed
    EXPECT_EQ(Little(cache, 32, 4), 1u | 1u << 16);  // configured, flash-backed module
    EXPECT_EQ(cache[230] & 0x24, 0x24);         // can wait for cache room, can recover the module
    // 4,096 MiB of cache: the sizes count MiB, so they are shifted by 10 to KiB.
    EXPECT_EQ(cache[217], 10);
    EXPECT_EQ(Little(cache, 38, 2), 4096u);     // total
    EXPECT_EQ(Little(cache, 222, 2), 4096u);    // available
    EXPECT_EQ(Little(cache, 4, 2) + Little(cache, 6, 2), 4095u);  // read and write shares, 10/90
    EXPECT_EQ(Little(ReadBmic(slot1, 0xEE, 12, 1).data, 8, 4), 2u);  // temperature warning
    const auto identify = ReadBmic(slot1, 0x11, 512).data;
    EXPECT_EQ(identify[128], 0x07);             // all three power modes
    EXPECT_EQ(identify[126], 0);                // no encryption
    EXPECT_EQ(ReadBmic(slot1, 0x1E, 512, 9).data[0], 0);
}

TEST(ControllerStatusAnswersTest, LargeMachineEncryptionAndCacheFaults)
{
    MachineScope scope{DescriptionFile{LargeMachinePath()}, ""};
    ASSERT_TRUE(scope.Opened());
    const std::string keys = scope.Path("keymanager");
    const auto identify = ReadBmic(keys, 0x11, 512).data;
    EXPECT_EQ(identify[126], 0x01 | 36);         // encryption offered, with its feature bits
    EXPECT_EQ(Little(identify, 282, 4), 0x08010801u);
    EXPECT_EQ(Little(identify, 286, 4) & 3, 1u);  // alternating bypass
    EXPECT_EQ(Text(ReadBmic(keys, 0x1E, 512, 3).data, 0, 64), "Name of the first server room?");
    EXPECT_EQ(Little(ReadBmic(keys, 0x1E, 512, 6).data, 0, 2), 0x3001u);
    EXPECT_EQ(ReadBmic(keys, 0x1E, 512, 7).data[0], 3);

    const auto cache = ReadBmic(scope.Path("cachefault"), 0xC1, 512).data;
    EXPECT_EQ(Little(cache, 32, 4) & 0x07, 0x04u);  // permanently disabled, not configured
    EXPECT_EQ(Little(cache, 36, 2), 17u);
    EXPECT_TRUE(Little(ReadBmic(scope.Path("altsurface"), 0x11, 512).data, 184, 4) & (1u << 11));
}

TEST(ControllerStatusAnswersTest, StatusStateSurvivesTheSavedState)
{
    const std::string dir = FreshStateDirectory();
    Sim::MachineDescription machine = Sim::ParseMachineDescription(ReadFile(LargeMachinePath()));
    Sim::ArrayController& keys = ControllerOf(machine, "keymanager");
    keys.cache.health.sizeShift = 3;
    keys.cache.health.validData = true;
    keys.powerWarnings = 0x31;
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    Sim::MachineDescription reread = Sim::ParseMachineDescription(ReadFile(LargeMachinePath()));
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;
    const Sim::ArrayController& back = ControllerOf(reread, "keymanager");
    ASSERT_TRUE(back.encryption);
    EXPECT_EQ(back.encryption->status, keys.encryption->status);
    EXPECT_EQ(back.encryption->recoveryText, keys.encryption->recoveryText);
    EXPECT_EQ(back.encryption->initialKeys, keys.encryption->initialKeys);
    EXPECT_EQ(back.encryption->userLockoutSeconds, 60u);
    EXPECT_EQ(back.cache.health.sizeShift, 3);
    EXPECT_TRUE(back.cache.health.validData);
    EXPECT_EQ(back.powerWarnings, 0x31u);
    EXPECT_EQ(ControllerOf(reread, "cachefault").cache.health.disableCode, 17);
    EXPECT_TRUE(ControllerOf(reread, "altsurface").alternateSurfaceDelay);
}

} // namespace
