/*
 * Checks how drive maps find their bits or array items in a controller's answer. The controller's
 * logical or physical limit selects a direct place or an extended one, and the extended place is
 * found through an offset field in the block itself. A map copies its part of the block at
 * construction or in LoadFrom, is changed in memory, and goes back with StoreInto, which also
 * clears the places not chosen. The tests build blocks by hand with different contents in the
 * competing places, so a read from the wrong one shows. The last test compares the maps' positions
 * with the structure tables.
 */
#include "devicemodel/structures/DriveMap.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureLayout.h"
#include "devicemodel/structures/tests/ControllerLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using StructuresTest::ControllerLimits;

using Block = Common::copy_ptr<unsigned char>;

// Stores the low byte first, as the structures hold their words. Nothing checks the range, so the
// block must reach to offset + 1.
void PutWord(Block& block, std::uint64_t offset, std::uint16_t value)
{
    block.Bytes()[offset] = static_cast<unsigned char>(value);
    block.Bytes()[offset + 1] = static_cast<unsigned char>(value >> 8);
}

// Low byte first as well, four bytes from the offset on.
void PutDWord(Block& block, std::uint64_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block.Bytes()[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Drive n is bit n % 8 of byte n / 8: drive 127 in the place at 54 is bit 7 of byte 54 + 15 = 69.
// The OR keeps drives set earlier in the same byte.
void SetBit(Block& block, std::uint64_t offset, unsigned drive)
{
    block.Bytes()[offset + drive / 8] = static_cast<unsigned char>(block.Bytes()[offset + drive / 8] | 1u << (drive % 8));
}

// Asks for 16 drives more than the map holds, so a map that reported bits beyond its end would
// return extra numbers and fail the comparison.
std::vector<unsigned> SetDrives(const DriveMap& map)
{
    std::vector<unsigned> drives;
    for (unsigned n = 0; n < map.GetEntryCount() + 16; ++n) {
        if (map.IsSet(n))
            drives.push_back(n);
    }
    return drives;
}

// An IDENTIFY CONTROLLER block whose three drive-present places disagree:
// the 32-drive place says drive 1, the 128-drive place drives 2 and 127, the
// extended place at 300 drives 3, the limit's last drive and 255; and a
// cache-status block likewise for the cache-disabled map (drive 4 direct,
// drives 5 and the last one extended at 100).
struct Blocks {
    Block identify = Block::MakeBytes(512);
    Block cache = Block::MakeBytes(512);

    explicit Blocks(std::uint16_t limit)
    {
        SetBit(identify, 18, 1);
        SetBit(identify, 54, 2);
        SetBit(identify, 54, 127);
        // The extended place starts at 300 because this word says so; with up to 32 bytes it ends
        // at 332, well inside the block.
        PutWord(identify, 162, 300);
        SetBit(identify, 300, 3);
        SetBit(identify, 300, limit - 1);
        // With a limit of 129 the map has 17 bytes and ends at drive 135, so this bit must not be
        // seen. With 256 it is the last drive itself.
        SetBit(identify, 300, 255);
        SetBit(cache, 0, 4);
        PutWord(cache, 9, 100);
        SetBit(cache, 100, 5);
        // For a limit of 32 this sets drive 31 in the extended place, which must stay unseen
        // because the direct place is read.
        SetBit(cache, 100, limit - 1);
    }
};

TEST(DriveMapTemplate, TheControllerLimitsChooseWhereAMapIsRead)
{
    struct Case {
        std::uint16_t limit;
        std::uint64_t physicalLength;
        std::vector<unsigned> present;
        std::uint64_t logicalLength;
        std::vector<unsigned> cacheDisabled;
    };
    // The limits sit on both sides of the two thresholds. Physical maps keep 16 bytes up to 128
    // drives, then need (129 + 7) / 8 = 17. Logical maps keep 4 bytes up to 32 drives, then need
    // (33 + 7) / 8 = 5.
    const Case cases[] = {
        {32, 16, {2, 127}, 4, {4}},
        {33, 16, {2, 127}, 5, {5, 32}},
        {128, 16, {2, 127}, 16, {5, 127}},
        {129, 17, {3, 128}, 17, {5, 128}},
        {256, 32, {3, 255}, 32, {5, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // The same number serves as both limits, so one row tests a physical and a logical map,
        // which change layout at different values.
        ControllerLimits controller(c.limit, c.limit);
        Blocks blocks(c.limit);

        DriveMaps::DrivePresentMap present(controller, blocks.identify);
        EXPECT_EQ(present.GetLength(), c.physicalLength);
        // Entries are counted in whole bytes: a limit of 129 gives 17 * 8 = 136, so the entry
        // count can exceed the controller's limit.
        EXPECT_EQ(present.GetEntryCount(), c.physicalLength * 8);
        EXPECT_EQ(present.IsExtendedLayout(), c.limit > 128);
        EXPECT_EQ(SetDrives(present), c.present);

        DriveMaps::CacheDisabledMap cacheDisabled(controller, blocks.cache);
        EXPECT_EQ(cacheDisabled.GetLength(), c.logicalLength);
        // The scalar form is the direct 32-bit field; from 33 drives on the map is a byte array in
        // the extended place.
        EXPECT_EQ(cacheDisabled.IsScalar(), c.limit <= 32);
        EXPECT_EQ(SetDrives(cacheDisabled), c.cacheDisabled);
    }
}

TEST(DriveMapTemplate, StoringWritesTheChosenPlaceAndClearsTheOthers)
{
    // For 32 and 33 the 128-drive place is still used: the 32-drive place is cleared on a store
    // and not chosen for any of these limits.
    for (std::uint16_t limit : {32, 33, 128, 129, 256}) {
        SCOPED_TRACE(limit);
        ControllerLimits controller(32, limit);
        Block config = Block::MakeBytes(1024);
        // The map's constructor reads this field too, so it has to be in place before the map is
        // built.
        PutWord(config, 250, 600);
        DriveMaps::DriveAssignmentMap map(controller, config);
        // The first and last drives touch both ends of the map, so a store that is too short or
        // misplaced shows.
        map.SetDrive(0);
        map.SetDrive(limit - 1);

        // The block to send: every byte set, the offset field in place.
        Block out = Block::MakeBytes(1024);
        // Zeros would hide a place that was not cleared. The fill also overwrites the offset
        // field, which must be written again before the store because StoreInto looks up the
        // extended place in the target block.
        std::memset(out.Bytes(), 0xFF, 1024);
        PutWord(out, 250, 600);
        ASSERT_TRUE(map.StoreInto(out));

        const std::uint64_t place = limit > 128 ? 600 : 98;
        EXPECT_EQ(out.Bytes()[place], 0x01);
        // For 129 drives the last one is bit 0 of byte 600 + 16 = 616; for 256 it is bit 7 of byte
        // 600 + 31 = 631.
        EXPECT_EQ(out.Bytes()[place + (limit - 1) / 8], limit - 1 == 0 ? 0x01 : 1u << ((limit - 1) % 8));
        for (std::uint64_t i = 46; i < 50; ++i)
            EXPECT_EQ(out.Bytes()[i], 0) << "32-drive place byte " << i;
        if (limit > 128) {
            for (std::uint64_t i = 98; i < 114; ++i)
                EXPECT_EQ(out.Bytes()[i], 0) << "128-drive place byte " << i;
        } else {
            // The extended place the offset field names is cleared too.
            for (std::uint64_t i = 600; i < 616; ++i)
                EXPECT_EQ(out.Bytes()[i], 0) << "extended place byte " << i;
        }
        // The 128-drive place covers bytes 98 to 113, so this is the first byte a store of one
        // byte too many would damage.
        EXPECT_EQ(out.Bytes()[114], 0xFF); // the spare map beside it is untouched

        // Reading the stored block back must give the same bits, which shows that load and store
        // agree on the place.
        DriveMaps::DriveAssignmentMap back(controller, out);
        EXPECT_TRUE(back.HasSameBits(map));
    }
}

TEST(DriveMapTemplate, ArraysCountEntriesOfTheirWidth)
{
    // The two limits are separate here because some arrays are sized by logical drives and others
    // by physical ones.
    struct Case {
        const char* name;
        std::uint16_t logical, physical;
        std::function<std::unique_ptr<StructureDriveMap>(ControllerLimits&, Block&)> make;
        std::uint64_t length, entries;
    };
    // The pointer argument just carries the map type into the template and is not dereferenced, so
    // a null pointer will do. The returned lambda builds a map of that type for the row's
    // controller and block.
    auto make = []<class M>(M*) {
        return [](ControllerLimits& c, Block& b) { return std::unique_ptr<StructureDriveMap>(new M(c, b)); };
    };
    // Length is entries times item width, and the width can change with the layout: the current
    // block takes 128 * 4 = 512 bytes directly but 130 * 8 = 1040 extended. Unlike bitmaps, arrays
    // do not round the count, so 33 drives give 33 entries.
    const std::vector<Case> cases = {
        {"maintenance flags, 64 drives: not the whole 256-byte place", 32, 64, make((DriveMaps::MaintenanceFlags*)nullptr), 64, 64},
        {"maintenance flags, 200 drives", 32, 200, make((DriveMaps::MaintenanceFlags*)nullptr), 200, 200},
        {"erase state within the threshold: empty", 32, 128, make((DriveMaps::PhysicalDriveEraseState*)nullptr), 0, 0},
        {"erase state, 200 drives", 32, 200, make((DriveMaps::PhysicalDriveEraseState*)nullptr), 400, 200},
        {"spare to replace, direct bytes", 32, 128, make((DriveMaps::SpareToReplaceMap*)nullptr), 128, 128},
        {"spare to replace, extended words", 32, 130, make((DriveMaps::SpareToReplaceMap*)nullptr), 260, 130},
        {"current block, direct dwords", 32, 128, make((DriveMaps::CurrentBlock*)nullptr), 512, 128},
        {"current block, extended qwords", 32, 130, make((DriveMaps::CurrentBlock*)nullptr), 1040, 130},
        {"inconsistent block, extended qwords", 33, 128, make((DriveMaps::InconsistentBlock*)nullptr), 264, 33},
        {"surface status: always extended words", 32, 128, make((DriveMaps::SurfaceAnalysisStatus*)nullptr), 64, 32},
        {"initialization percent: always extended bytes", 32, 128, make((DriveMaps::InitializationPercentComplete*)nullptr), 32, 32},
        {"unit numbers: always extended words", 20, 128, make((DriveMaps::UnitNumber*)nullptr), 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerLimits controller(c.logical, c.physical);
        // The offset fields in this block are zero, yet the expected lengths still hold, since
        // they follow from the limits and not from the block's contents.
        Block block = Block::MakeBytes(8192);
        auto map = c.make(controller, block);
        EXPECT_EQ(map->GetLength(), c.length);
        EXPECT_EQ(map->GetEntryCount(), c.entries);
    }
}

TEST(DriveMapTemplate, ExtendedArraysAreReadAtTheOffsetTheStructureNames)
{
    ControllerLimits controller(32, 200);
    Block erase = Block::MakeBytes(1024);
    PutDWord(erase, 0, 100); // 32-bit offset field
    // Item 199 is the last of 200 words and lies at 100 + 398 = 498. Reading it back proves both
    // the offset and the item width.
    PutWord(erase, 100 + 2 * 199, 0xBEEF);
    DriveMaps::PhysicalDriveEraseState state(controller, erase);
    EXPECT_EQ(ReadWord(state.GetWordItem(199)), 0xBEEF);
    // Items come back as pointers, and an index past the end gives null, so callers must check
    // before reading.
    EXPECT_EQ(state.GetWordItem(200), nullptr);

    ControllerLimits small(32, 64);
    Block maintenance = Block::MakeBytes(512);
    // Drive 63 is the last of this controller. The 9 after it is inside the structure's field but
    // outside the map, so asking for item 64 must not find it.
    maintenance.Bytes()[8 + 63] = 7;
    maintenance.Bytes()[8 + 64] = 9;
    DriveMaps::MaintenanceFlags flags(small, maintenance);
    EXPECT_EQ(*flags.GetByteItem(63), 7);
    EXPECT_EQ(flags.GetByteItem(64), nullptr);
}

// The offset field comes from the controller: a map it places beyond the
// block reads as empty and is never written there.
TEST(DriveMapTemplate, AnOffsetBeyondTheBlockIsNotFollowed)
{
    ControllerLimits controller(32, 256);
    // The map needs 32 bytes, so 480 is the last offset that fits in 512: 481 ends one byte too
    // far, 500 twenty, and FFFFh starts outside altogether.
    for (std::uint16_t offset : {500, 481, 0xFFFF}) {
        SCOPED_TRACE(offset);
        Block identify = Block::MakeBytes(512);
        // With all bits set, any byte taken from the block would raise the drive count above 0.
        std::memset(identify.Bytes(), 0xFF, 512);
        PutWord(identify, 162, offset);
        DriveMaps::DrivePresentMap map(controller, identify);
        // The map keeps its full length in zeros, so setting a drive in memory still works; it is
        // the store that reports failure.
        EXPECT_EQ(map.GetLength(), 32u);
        EXPECT_EQ(map.CountDrives(), 0u);
        map.SetDrive(3);
        EXPECT_FALSE(map.StoreInto(identify));
    }
    // The field takes bytes 162 and 163, and a block of 163 bytes ends with byte 162. Half an
    // offset must not be used, and the map reads as empty.
    Block truncated = Block::MakeBytes(163); // the offset field itself is cut off
    PutWord(truncated, 161, 0);
    DriveMaps::DrivePresentMap map(controller, truncated);
    EXPECT_EQ(map.CountDrives(), 0u);
}

TEST(DriveMapTemplate, ByteArrayDirectStoreClearsTheNamedExtendedPlace)
{
    ControllerLimits controller(32, 64);
    Block block = Block::MakeBytes(512);
    std::memset(block.Bytes(), 0xAA, 512);
    // With 64 drives the direct place at 8 is used, but this field still names a place at 400 that
    // a store has to clear.
    PutWord(block, 264, 400);
    DriveMaps::MaintenanceFlags flags(controller, block);
    // The map was loaded with AAh bytes, so it must be emptied first for the store to write zeros
    // in the direct place.
    flags.Clear();
    ASSERT_TRUE(flags.StoreInto(block));
    for (std::uint64_t i = 8; i < 72; ++i)
        EXPECT_EQ(block.Bytes()[i], 0) << i;
    EXPECT_EQ(block.Bytes()[72], 0xAA); // beyond the 64 entries of this controller
    // The clearing covers this controller's 64 one-byte entries, 400 to 463, and stops there; byte
    // 464 keeps its AAh.
    for (std::uint64_t i = 400; i < 464; ++i)
        EXPECT_EQ(block.Bytes()[i], 0) << i;
    EXPECT_EQ(block.Bytes()[464], 0xAA);
}

// The spare-to-replace map holds a byte per drive in its 128-drive place
// and a word per drive in its extended place.
TEST(DriveMapTemplate, ByteOrWordItemsFollowTheLayout)
{
    Block status = Block::MakeBytes(1536);
    // One block holds different values for drive 5 in both places, 81h as a byte and 0190h as a
    // word, so the result tells which place was read.
    status.Bytes()[843 + 5] = 0x81;
    PutWord(status, 1012, 1100);
    PutWord(status, 1100 + 2 * 5, 0x0190);
    PutWord(status, 1100 + 2 * 129, 300);

    ControllerLimits direct(32, 128);
    DriveMaps::SpareToReplaceMap bytes(direct, status);
    EXPECT_EQ(bytes.GetByteOrWordItem(5), 0x81);
    // Past the end this accessor returns 0 and not a null pointer, so 0 can mean either an empty
    // item or no item.
    EXPECT_EQ(bytes.GetByteOrWordItem(128), 0);

    ControllerLimits extended(32, 130);
    DriveMaps::SpareToReplaceMap words(extended, status);
    EXPECT_EQ(words.GetByteOrWordItem(5), 0x0190);
    // 300 does not fit in a byte, so this fails if an extended item is cut to its low byte.
    EXPECT_EQ(words.GetByteOrWordItem(129), 300);
    EXPECT_EQ(words.GetByteOrWordItem(130), 0);
}

// Reloading keeps the layout chosen at construction; a block too short for
// it leaves the map all zeros, not its old bytes.
TEST(DriveMapTemplate, LoadFromRereadsInTheChosenLayout)
{
    ControllerLimits controller(32, 256);
    Block first = Block::MakeBytes(1024);
    PutWord(first, 250, 600);
    SetBit(first, 600, 200);
    DriveMaps::DriveAssignmentMap map(controller, first);
    EXPECT_EQ(SetDrives(map), std::vector<unsigned>{200});

    Block second = Block::MakeBytes(1024);
    // The second block names another place than the first. The offset has to be read again on each
    // load; keeping 600 would find no drives here.
    PutWord(second, 250, 700);
    SetBit(second, 700, 3);
    SetBit(second, 98, 9); // the 128-drive place, not read in this layout
    map.LoadFrom(second);
    EXPECT_EQ(SetDrives(map), std::vector<unsigned>{3});

    // The map would end at 700 + 32 = 732, beyond these 710 bytes. Drive 3 from the load before
    // must be gone, while the length stays at 32.
    Block shortBlock = Block::MakeBytes(710);
    PutWord(shortBlock, 250, 700);
    map.LoadFrom(shortBlock);
    EXPECT_EQ(map.GetLength(), 32u);
    EXPECT_TRUE(SetDrives(map).empty());
}

TEST(DriveMap, BitsBeyondTheMapAreIgnored)
{
    // A limit of 16 drives still gets the smallest physical map of 128 bits, so drive 127 can be
    // set and drive 128 is the first to be ignored.
    ControllerLimits controller(32, 16); // a 16-byte physical map
    PhysicalDriveMap map(controller);
    map.SetDrive(0);
    map.SetDrive(127);
    map.SetDrive(128);
    EXPECT_FALSE(map.IsSet(128));
    EXPECT_EQ(map.CountDrives(), 2u);
    map.ClearDrive(127);
    // Clearing far outside the map must have no effect, just as setting does.
    map.ClearDrive(1000);
    EXPECT_EQ(SetDrives(map), std::vector<unsigned>{0});

    PhysicalDriveMap copy = map;
    copy.Invert();
    EXPECT_FALSE(copy.IsSet(0));
    // Drive 0 was the one bit set, so inverting all 128 bits leaves 127. The whole map is
    // inverted, not just the controller's 16 drives.
    EXPECT_EQ(copy.CountDrives(), 127u);
    EXPECT_TRUE(map.IsSet(0)); // the copy has bytes of its own
    // A map and its inverse have no drive in common; setting drive 0 in the copy creates the first
    // shared one.
    EXPECT_FALSE(map.SharesDriveWith(copy));
    copy.SetDrive(0);
    EXPECT_TRUE(map.SharesDriveWith(copy));
    copy.Clear();
    EXPECT_EQ(copy.CountDrives(), 0u);

    LogicalDriveMap logical(controller);
    EXPECT_EQ(logical.GetLength(), 4u);
    // The maps differ in length, 4 bytes against 16, as well as in drive 0.
    EXPECT_FALSE(logical.HasSameBits(map));
}

TEST(DriveMap, CombinesOverTheShorterMap)
{
    ControllerLimits small(32, 128);
    ControllerLimits large(32, 256);
    PhysicalDriveMap shortMap(small); // 16 bytes
    PhysicalDriveMap longMap(large);  // 32 bytes
    shortMap.SetDrive(3);
    longMap.SetDrive(5);
    longMap.SetDrive(200);
    // Drive 200 is in byte 25 of the long map, beyond the 16 bytes here. It is dropped and the
    // short map does not grow.
    shortMap.OrWith(longMap);
    EXPECT_EQ(SetDrives(shortMap), (std::vector<unsigned>{3, 5}));

    longMap.SetDrive(3);
    // Drives 3 and 5 are in both maps and go. Bytes without a counterpart in the shorter map count
    // as having nothing to remove.
    longMap.AndNot(shortMap); // drive 200 lies beyond the short map and stays
    EXPECT_EQ(SetDrives(longMap), std::vector<unsigned>{200});
}

TEST(DriveBitmap128, HoldsAtMostSixteenBytes)
{
    // The 80h in byte 3 is drive 3 * 8 + 7 = 31, the last one given; the twelve bytes not supplied
    // must read as zero.
    const unsigned char four[4] = {0x01, 0, 0, 0x80};
    DriveBitmap128 small(four, 4);
    EXPECT_TRUE(small.IsSet(0));
    EXPECT_TRUE(small.IsSet(31));
    for (unsigned n = 32; n < 128; ++n)
        EXPECT_FALSE(small.IsSet(n)) << n;

    unsigned char twenty[20];
    std::memset(twenty, 0xFF, sizeof twenty);
    // Of the 20 bytes the first 16 are kept, so drive 128 stays clear although its bit was set in
    // the source.
    DriveBitmap128 large(twenty, sizeof twenty);
    EXPECT_TRUE(large.IsSet(127));
    EXPECT_FALSE(large.IsSet(128));
    EXPECT_EQ(DriveBitmap128::GetBitCount(), 128u);
}

TEST(DriveBitmap128, OrCombinesAllSixteenBytes)
{
    DriveBitmap128 members;
    EXPECT_FALSE(members.IsSet(0));
    const unsigned char data[16] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
    // 04h in byte 1 is drive 8 + 2 = 10. The two-byte source also shows that a short operand
    // leaves the remaining bits as they were.
    const unsigned char spares[2] = {0, 0x04};
    members |= DriveBitmap128(data, sizeof data);
    members |= DriveBitmap128(spares, sizeof spares);
    std::vector<unsigned> set;
    // Runs two drives past the last valid one, 127, so a wrong answer beyond the end would appear
    // in the list.
    for (unsigned n = 0; n < 130; ++n)
        if (members.IsSet(n))
            set.push_back(n);
    EXPECT_EQ(set, (std::vector<unsigned>{0, 10, 127}));
}

TEST(ConfiguredLogicalDriveCount, TakesTheExtendedCountBehind255)
{
    Block identify = Block::MakeBytes(512);
    PutWord(identify, 154, 300);
    std::uint16_t count = 0;
    // A count below 255 is taken from byte 0 as it is, and the 300 in the word at 154 is ignored.
    identify.Bytes()[0] = 12;
    GetConfiguredLogicalDriveCount(count, identify);
    EXPECT_EQ(count, 12);
    identify.Bytes()[0] = 255;
    GetConfiguredLogicalDriveCount(count, identify);
    EXPECT_EQ(count, 300);

    // Byte 0 points to the extended count, but this block ends before offset 154. The result must
    // be 0, neither the 255 nor the 300 left in the variable by the call before.
    Block shortAnswer = Block::MakeBytes(100);
    shortAnswer.Bytes()[0] = 255;
    GetConfiguredLogicalDriveCount(count, shortAnswer);
    EXPECT_EQ(count, 0);
}

// Every instance against the structure tables: its direct place and its
// offset field are the fields it names, and a store into a block full of
// ones clears its 32-drive place.
TEST(DriveMapInstances, PlacesAreTheNamedStructureFields)
{
    struct Row {
        const char* structure;
        const char* smallField;  // may be null
        const char* directField; // may be null
        const char* offsetField;
        std::function<std::unique_ptr<StructureDriveMap>(ControllerLimits&, Block&)> make;
    };
    // As above, the null pointer selects the map type, so a row can name its class without an
    // object of it.
    auto make = []<class M>(M*) {
        return [](ControllerLimits& c, Block& b) { return std::unique_ptr<StructureDriveMap>(new M(c, b)); };
    };
    using namespace DriveMaps;
    // clang-format off
    const std::vector<Row> rows = {
        {"IDENTIFY_CONTROLLER", "dwDrivePresentMap", "pbBigDrivePresentMap", "wOffsetToExtendedDrivePresentMap", make((DrivePresentMap*)nullptr)},
        {"IDENTIFY_CONTROLLER", "dwExternalDriveMap", "pbBigExternalDriveMap", "wOffsetToExtendedExternalDriveMap", make((ExternalDriveMap*)nullptr)},
        {"IDENTIFY_CONTROLLER", "dwNonDiskMap", "pbBigNonDiskMap", "wOffsetToExtendedNonDiskMap", make((NonDiskMap*)nullptr)},
        {"IDENTIFY_CONTROLLER", nullptr, nullptr, "wOffsetToZonedInDriveMap", make((ZonedInDriveMap*)nullptr)},
        {"SENSE_BUS_PARAMETERS", "dwInstalledDriveMap", "pbBigInstalledDriveMap", "wOffsetToExtendedInstalledDriveMap", make((InstalledDriveMap*)nullptr)},
        {"SENSE_BUS_PARAMETERS", "dwBusMap", "pbBigBusMap", "wOffsetToExtendedBusMap", make((BusMap*)nullptr)},
        {"CACHE_CONFIG_STATUS", nullptr, "dwCacheDisabledMap", "wOffsetToExtendedCacheDisabledMap", make((CacheDisabledMap*)nullptr)},
        {"ERASE_STATE", nullptr, nullptr, "wOffsetToPhysicalDriveEraseState", make((PhysicalDriveEraseState*)nullptr)},
        {"ERASE_STATE", nullptr, nullptr, "wOffsetToLogicalDriveEraseState", make((LogicalDriveEraseState*)nullptr)},
        {"SENSE_EXPANSION_ABILITY", nullptr, "pbTransformationCapabilityStatus", "wOffsetToExtendedTransformationCapabilityStatus", make((TransformationCapabilityStatus*)nullptr)},
        {"MAINTENANCE_OPERATION", nullptr, "pbMaintenanceFlags", "wOffsetToExtendedMaintenanceFlags", make((MaintenanceFlags*)nullptr)},
        {"SURFACE_STATUS", nullptr, nullptr, "dwOffsetToExtendedSurfaceAnalysisStatus", make((SurfaceAnalysisStatus*)nullptr)},
        {"SURFACE_STATUS", nullptr, "pdwSurfaceAnalysisPassTime", "dwOffsetToExtendedSurfaceAnalysisPassTime", make((SurfaceAnalysisPassTime*)nullptr)},
        {"SURFACE_STATUS", nullptr, "pdwSurfaceAnalysisPassCount", "dwOffsetToExtendedSurfaceAnalysisPassCount", make((SurfaceAnalysisPassCount*)nullptr)},
        {"SURFACE_STATUS", nullptr, "pwControllerResets", "dwOffsetToExtendedControllerResets", make((ControllerResets*)nullptr)},
        {"SURFACE_STATUS", nullptr, "pdwBlocksReassigned", "dwOffsetToExtendedBlocksReassigned", make((BlocksReassigned*)nullptr)},
        {"SURFACE_STATUS", nullptr, "pdwBigInconsistentBlock", "dwOffsetToExtendedInconsistentBlock", make((InconsistentBlock*)nullptr)},
        {"SURFACE_STATUS", "pdwCurrentBlock", "pdwBigCurrentBlock", "dwOffsetToExtendedCurrentBlock", make((CurrentBlock*)nullptr)},
        {"SURFACE_STATUS", nullptr, nullptr, "dwOffsetToExtendedInitializationPercentComplete", make((InitializationPercentComplete*)nullptr)},
        {"LOGICAL_DRIVE_CONFIG", "dwDriveAssignmentMap", "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap", make((DriveAssignmentMap*)nullptr)},
        {"LOGICAL_DRIVE_CONFIG", "dwSpareAssignmentMap", "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap", make((SpareAssignmentMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "dwDriveFailureMap", "pbBigDriveFailureMap", "wOffsetToExtendedDriveFailureMap", make((DriveFailureMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "dwReplacementDriveMap", "pbBigReplacementDriveMap", "wOffsetToExtendedReplacementDriveMap", make((ReplacementDriveMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "dwActiveSpareMap", "pbBigActiveSpareMap", "wOffsetToExtendedActiveSpareMap", make((ActiveSpareMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "dwReplacedMarkedOKMap", "pbBigReplacedMarkedOKMap", "wOffsetToExtendedReplacedMarkedOKMap", make((ReplacedMarkedOKMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "bSpareToReplaceMap", "pbBigSpareToReplaceMap", "wOffsetToExtendedSpareToReplaceMap", make((SpareToReplaceMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", "wRemapCount", "pwBigRemapCount", "wOffsetToExtendedRemapCount", make((RemapCount*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", nullptr, "pbBigRedundantPathFailureMap", "wOffsetToExtendedRedundantPathFailureMap", make((RedundantPathFailureMap*)nullptr)},
        {"LOGICAL_DRIVE_STATUS", nullptr, nullptr, "wOffsetToDriveRebuildPercentage", make((DriveRebuildPercentage*)nullptr)},
        {"MIRROR_DRIVE_PAIR_INFO", nullptr, "pwPairedDrive", "wOffsetToExtendedPairedDrive", make((PairedDrive*)nullptr)},
        {"REORDER_LOGICAL_DRIVES", nullptr, nullptr, "wOffsetToExtendedUnitNumber", make((UnitNumber*)nullptr)},
    };
    // clang-format on
    EXPECT_EQ(rows.size(), 31u);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.structure) + " " + row.offsetField);
        const Structures::StructureLayout* layout = Structures::FindStructure(row.structure);
        // Without the structure or the field the following lines would dereference null, so a
        // missing name ends the test.
        ASSERT_NE(layout, nullptr);
        const Structures::FieldLayout* offsetField = layout->FindField(row.offsetField);
        ASSERT_NE(offsetField, nullptr);

        // Limits of 64 and 256 are beyond both thresholds, so every map must be extended,
        // whichever limit it follows.
        ControllerLimits large(64, 256);
        Block block = Block::MakeBytes(layout->size);
        auto extended = row.make(large, block);
        EXPECT_TRUE(extended->IsExtendedLayout());
        // In the extended layout GetLocation gives the position of the offset field, not of the
        // data it points to. The width check tells two-byte offset fields from four-byte ones.
        EXPECT_EQ(extended->GetLocation(), offsetField->offset);
        EXPECT_EQ(extended->GetOffsetFieldWidth(), offsetField->size);

        // 32 and 128 are the highest limits that still use the direct places, so the direct length
        // is at its largest.
        ControllerLimits small(32, 128);
        auto direct = row.make(small, block);
        if (row.directField != nullptr) {
            const Structures::FieldLayout* field = layout->FindField(row.directField);
            ASSERT_NE(field, nullptr);
            EXPECT_FALSE(direct->IsExtendedLayout());
            EXPECT_EQ(direct->GetLocation(), field->offset);
            // The map may be shorter than the field, as the maintenance flags are: 128 entries in
            // a 256-byte place. It must not be longer, or a store would run into the next field.
            EXPECT_LE(direct->GetLength(), field->size);
            EXPECT_GT(direct->GetLength(), 0u);
        } else if (!direct->IsExtendedLayout()) {
            EXPECT_EQ(direct->GetLength(), 0u); // only an extended place exists
        }
        if (row.smallField != nullptr) {
            const Structures::FieldLayout* field = layout->FindField(row.smallField);
            ASSERT_NE(field, nullptr);
            // Both maps were built while the block was zero, so this map holds no drives. Filling
            // the block afterwards lets the check tell a cleared 32-drive field from one the store
            // did not reach.
            std::memset(block.Bytes(), 0xFF, layout->size);
            direct->StoreInto(block);
            for (std::uint32_t i = 0; i < field->size; ++i)
                EXPECT_EQ(block.Bytes()[field->offset + i], 0) << row.smallField << " byte " << i;
        }
    }
}

} // namespace
