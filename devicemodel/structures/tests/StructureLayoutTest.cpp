/*
 * Checks the table of structure layouts as data, then the functions that find a field by path and
 * read or write it in a byte buffer. The first tests walk the whole table for order, unique names,
 * gaps and secret types, and compare sampled rows with fixed numbers. The later ones turn paths
 * such as "internalPortInfo[1].sPhysicalPort" into an offset, size and type. Field access takes
 * either names or such a location, and applies the same limits of buffer, width and type to both.
 * Missing names, bad indexes and short buffers give an empty or false result.
 */
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/StructureLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Structures;

TEST(StructureLayout, HoldsEveryStructureAndField) {
    std::size_t fields = 0;
    for (const StructureLayout* layout : AllStructures()) {
        fields += layout->fields.size();
    }
    EXPECT_EQ(AllStructures().size(), 112u);
    EXPECT_EQ(fields, 1380u);
    // The table's order matters as well as its content, so both ends are pinned.
    EXPECT_STREQ(AllStructures().front()->name, "NO_PAYLOAD");
    EXPECT_STREQ(AllStructures().back()->name, "MANUFACTURING_DATA");
}

// A structure's name joins the set after its own fields are checked, so one that contains itself
// fails as well as one placed before a type it needs. QUARL_DDFF_FIXED, for example, must come
// after DDFF_HEADER.
TEST(StructureLayout, NamesAreUniqueAndNestedTypesComeFirst) {
    std::set<std::string> seen;
    for (const StructureLayout* layout : AllStructures()) {
        for (const FieldLayout& field : layout->fields) {
            const FieldType type = DescribeType(field.type);
            if (type.kind == ElementKind::Structure) {
                EXPECT_TRUE(seen.count(std::string(type.elementType))) << layout->name << "." << field.name;
            }
        }
        // insert reports false for a name already in the set, which is how a duplicate shows.
        EXPECT_TRUE(seen.insert(layout->name).second) << layout->name;
    }
}

// Fields stand in ascending offset, each one right after the previous, and the
// last one ends at the structure's end - except for the gaps the controllers'
// layouts really have.
TEST(StructureLayout, FieldsAreContiguousExceptKnownGaps) {
    // Each pair holds the first unnamed byte and the offset of the next field. {115, 116} is the
    // single byte 115, and bAccessModuleStatus follows at 116.
    const std::map<std::string, std::vector<std::pair<std::uint64_t, std::uint64_t>>> knownGaps = {
        {"IDENTIFY_CONTROLLER", {{115, 116}}},
        // The local NVRAM keeps 256 unnamed bytes between the second signature table and the reserved tail.
        {"TAMBER_LOCAL_NVRAM", {{588, 844}}},
        {"DUNMERE_LOCAL_NVRAM", {{588, 844}}},
    };
    for (const StructureLayout* layout : AllStructures()) {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
        // The first byte not yet covered by a field. Starting at 0 makes a first field with a
        // higher offset count as a gap too.
        std::uint64_t end = 0;
        for (const FieldLayout& field : layout->fields) {
            // Stops at an overlap, since the gaps after it would be measured from a wrong end.
            ASSERT_GE(field.offset, end) << layout->name << "." << field.name << " overlaps";
            if (field.offset > end) {
                gaps.emplace_back(end, field.offset);
            }
            const FieldType type = DescribeType(field.type);
            if (type.elementSize != 0) {
                // An array must hold whole elements: the 128 bytes of pbExpanderErrorInfo are 16
                // QWORDs of 8. A single value must match its type's size exactly.
                EXPECT_EQ(field.size % type.elementSize, 0u) << layout->name << "." << field.name;
                if (!type.isArray) {
                    EXPECT_EQ(field.size, type.elementSize) << layout->name << "." << field.name;
                }
            } else {
                // The one type that names no structure: the 8 leading bytes of an inquiry.
                EXPECT_STREQ(field.type, "SCSI_DEVICE_INFO");
                EXPECT_EQ(field.size, 8u);
            }
            end = field.offset + field.size;
        }
        // Unused bytes at the end need a field of their own, such as a reserved one; otherwise the
        // sum falls short of the size.
        EXPECT_EQ(end, layout->size) << layout->name;
        const auto known = knownGaps.find(layout->name);
        // Compared for equality, so a listed gap that gets filled must also leave the table above.
        // Structures not listed there must have none.
        EXPECT_EQ(gaps, known == knownGaps.end() ? decltype(gaps){} : known->second) << layout->name;
    }
}

TEST(StructureLayout, SampledRowsAndSizes) {
    struct Row {
        const char* structure;
        const char* field;
        std::uint32_t offset, size;
        const char* type;
        std::uint32_t structureSize;
    };
    // The rows include cases where a guess would go wrong: transfer_count stands at the odd offset
    // 3 in a structure of 5 bytes, so there is no padding, and wOffsetToPhysicalDriveEraseState is
    // a DWORD despite its prefix.
    const Row rows[] = {
        {"IDENTIFY_CONTROLLER", "pbBigDrivePresentMap", 54, 16, "BYTE []", 512},
        {"IDENTIFY_CONTROLLER", "bAccessModuleStatus", 116, 1, "BYTE", 512},
        {"CONTROLLER_PARAMETERS", "sPNDXPassword", 136, 4, "SECRET []", 512},
        {"REDUNDANT_CONTROLLER_PARAMETERS", "wOffsetToExtendedPreferedLunOwnership", 138, 2, "WORD", 512},
        {"ENCRYPTION_UNLOCK_VOLUMES", "bBootPassword", 1, 3968, "SECRET []", 4096},
        {"ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "bKeyName", 20, 32, "BYTE []", 512},
        {"ENCRYPTION_ROLE_ATTRIBUTES", "dwSupportedDetailField9", 200, 4, "DWORD", 512},
        {"LOGICAL_DRIVE_CONFIG", "reserved1", 27, 1, "RESERVED []", 1024},
        {"VOLUME_PROFILE_DATA_TOTAL", "volumeProfileData", 0, 24360, "VOLUME_PROFILE_DATA []", 24368},
        {"SCSI_STANDARD_INQUIRY_DATA", "deviceInfo", 0, 8, "SCSI_DEVICE_INFO", 256},
        {"SENSE_BUS_PARAMETERS", "pbExpanderErrorInfo", 1062, 128, "QWORD []", 1536},
        {"ERASE_STATE", "wOffsetToPhysicalDriveEraseState", 0, 4, "DWORD", 512},
        {"SENSE_DEFERRED_UPDATE_STATUS", "DDFFREquest", 44, 112, "DDFF_REQUEST", 156},
        {"TRANSFER_DATA", "transfer_count", 3, 2, "WORD", 5},
        {"TAMBER_LOCAL_NVRAM", "wChecksum", 1022, 2, "WORD", 1024},
        {"DUNMERE_LOCAL_NVRAM", "wChecksum2", 8190, 2, "WORD", 8192},
        {"NO_PAYLOAD", "EMPTY", 0, 512, "BYTE []", 512},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.structure) + "." + row.field);
        const StructureLayout* layout = FindStructure(row.structure);
        // Fatal, because the next lines use the pointer; the same goes for the field below.
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->size, row.structureSize);
        const FieldLayout* field = layout->FindField(row.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset, row.offset);
        EXPECT_EQ(field->size, row.size);
        EXPECT_STREQ(field->type, row.type);
    }
    // A field has this type, but no layout describes it, so the search must return null.
    EXPECT_EQ(FindStructure("SCSI_DEVICE_INFO"), nullptr);
    EXPECT_EQ(FindStructure("IDENTIFY_CONTROLLER")->FindField("nothing"), nullptr);
}

TEST(StructureLayout, SecretsAreExactlyThePasswordsKeysAndAnswers) {
    std::set<std::string> secrets;
    for (const StructureLayout* layout : AllStructures()) {
        for (const FieldLayout& field : layout->fields) {
            // The type text decides, not the field's name. A password field given a plain BYTE
            // type would be missing from this set.
            if (IsSecretType(field.type)) {
                secrets.insert(std::string(layout->name) + "." + field.name);
            }
        }
    }
    // The total also covers secrets not named below. A new secret field changes it, and so does
    // one that loses its type.
    EXPECT_EQ(secrets.size(), 26u);
    for (const char* name : {"CONTROLLER_PARAMETERS.sPNDXPassword", "ENCRYPTION_PASSWORD.bMyPassword",
                             "ENCRYPTION_PASSWORD.bNewPassword", "ENCRYPTION_RETURN_TO_FACTORY.bKEK",
                             "ENCRYPTION_LOCAL_KEK.bLocalKEK", "ENCRYPTION_IKEK.bIKEK", "ENCRYPTION_GET_KEY.bKey",
                             "ENCRYPTION_PASSWORD_RECOVERY_PARAMS.bAnswer",
                             "ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK.bAnswer",
                             "ENCRYPTION_BOOT_PASSWORD.bBootPassword", "ENCRYPTION_UNLOCK_VOLUMES.bBootPassword"}) {
        EXPECT_TRUE(secrets.count(name)) << name;
    }
    // Questions, server names and key names are no secrets.
    for (const char* name : {"ENCRYPTION_PASSWORD_RECOVERY.bQuestion", "ENCRYPTION_SERVER_NAME.bServerName",
                             "ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT.bKeyName", "PHYSICAL_DRIVE_STATUS.sEncryptionKeyName"}) {
        EXPECT_FALSE(secrets.count(name)) << name;
    }
}

TEST(StructureLayout, LocatesNestedFieldsAndArrayElements) {
    struct Case {
        const char* structure;
        const char* path;
        bool found;
        std::uint64_t offset, size;
    };
    // Offsets are written as sums to show the steps. The port array starts at 496 with 12 bytes
    // per element, so [1].sPhysicalPort is 496 + 12 + 8 = 516 and [7] is 496 + 84 = 580. It has 8
    // elements, so [8] is out of range. pwPairedDrive[255] is 255 * 2 = 510.
    const Case cases[] = {
        {"SENSE_BUS_PARAMETERS", "boxInquiryData.sVendorID", true, 8, 8},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo[1].sPhysicalPort", true, 496 + 12 + 8, 2},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo[7]", true, 496 + 7 * 12, 12},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo[8]", false, 0, 0},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo.sPhysicalPort", false, 0, 0},  // an array needs an index
        {"MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive[255]", true, 510, 2},
        {"MIRROR_DRIVE_PAIR_INFO", "wOffsetToExtendedPairedDrive[0]", false, 0, 0},  // no array
        {"MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive[x]", false, 0, 0},
        {"MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive[1", false, 0, 0},
        {"IDENTIFY_CONTROLLER", "dwBoardID.x", false, 0, 0},
        {"IDENTIFY_CONTROLLER", "", false, 0, 0},
        {"NOT_A_STRUCTURE", "dwBoardID", false, 0, 0},
        {"QUARL_DDFF_FIXED", "DDFFRequest.sDeviceVendorId", true, 92 + 52, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + " " + c.path);
        const auto location = LocateField(c.structure, c.path);
        // Fatal, so the location is read below only when there is one.
        ASSERT_EQ(location.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(location->offset, c.offset);
            EXPECT_EQ(location->size, c.size);
        }
    }
    const auto element = LocateField("SUBSYSTEM_PARAMETERS", "internalPortInfo[2]");
    ASSERT_TRUE(element);
    // An index takes the array off the type: the element is a single structure, and the path may
    // go on into its fields.
    EXPECT_EQ(element->type.kind, ElementKind::Structure);
    EXPECT_FALSE(element->type.isArray);
}

// Places found by name are remembered: a path rewritten in the same buffer,
// and one name in two structures, must each still find their own place.
TEST(StructureLayout, ARememberedPlaceIsTheOneOfThatPathAndStructure) {
    const StructureLayout* identify = FindStructure("IDENTIFY_CONTROLLER");
    ASSERT_NE(identify, nullptr);
    std::string path = "pbBigDrivePresentMap[3]";
    // The first round may fill the memory of found places; the second asks again when both are
    // already known.
    for (int round = 0; round < 2; ++round) {
        // Overwrites the digit before the closing bracket. Address and length of the text stay the
        // same, so a memory that compared just those would give the place of [3] for [5].
        path[path.size() - 2] = '3';
        const auto third = LocateTableField(*identify, path);
        path[path.size() - 2] = '5';
        const auto fifth = LocateTableField(*identify, path);
        ASSERT_TRUE(third && fifth);
        // The elements are single bytes from offset 54, so [3] is at 57 and [5] at 59.
        EXPECT_EQ(fifth->offset, third->offset + 2);
        EXPECT_EQ(fifth->offset, LocateField(*identify, path)->offset);
    }
    path = "pbBigDrivePresentMap[9999]";
    // The map has 16 elements, so this index is far past its end.
    EXPECT_FALSE(LocateTableField(*identify, path));
    EXPECT_FALSE(LocateTableField(*identify, path)); // a miss is not remembered as a place

    const StructureLayout* bus = FindStructure("SENSE_BUS_PARAMETERS");
    ASSERT_NE(bus, nullptr);
    // QWORDs from offset 1062: element 15 starts at 1062 + 15 * 8 = 1182.
    const auto inBus = LocateTableField(*bus, "pbExpanderErrorInfo[15]");
    ASSERT_TRUE(inBus);
    EXPECT_EQ(inBus->offset, LocateField(*bus, "pbExpanderErrorInfo[15]")->offset);
    // The same path was just found in the other structure. A memory without the structure in its
    // key would return that place here.
    EXPECT_FALSE(LocateTableField(*identify, "pbExpanderErrorInfo[15]"));
}

TEST(StructureFieldAccess, ReadsAndWritesIntegersTextsAndBytesWithinTheBuffer) {
    std::vector<std::uint8_t> block(512, 0);
    EXPECT_TRUE(WriteField("IDENTIFY_CONTROLLER", "dwBoardID", block, 0x12345678));
    // The lowest byte comes first: 0x12345678 is stored as 78 56 34 12 in bytes 26 to 29.
    EXPECT_EQ(block[26], 0x78);
    EXPECT_EQ(block[29], 0x12);
    EXPECT_EQ(ReadField("IDENTIFY_CONTROLLER", "dwBoardID", block), 0x12345678u);
    // A value too large for its field is refused, not cut; 256 cut to one byte would be stored as
    // 0.
    EXPECT_FALSE(WriteField("IDENTIFY_CONTROLLER", "bConfiguredLogicalDrives", block, 256));  // does not fit
    EXPECT_FALSE(WriteField("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block, 1));            // no integer
    EXPECT_FALSE(WriteField("IDENTIFY_CONTROLLER", "pbBigDrivePresentMap", block, 1));       // an array
    EXPECT_TRUE(WriteField("IDENTIFY_CONTROLLER", "pbBigDrivePresentMap[3]", block, 0x80));
    EXPECT_EQ(block[57], 0x80);

    // Four characters fill the field with no room for a NUL, so reading must stop at the field's
    // end. Five are refused.
    EXPECT_TRUE(WriteFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block, "1.98"));
    EXPECT_EQ(ReadFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block), "1.98");
    EXPECT_FALSE(WriteFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block, "1.980"));
    // Shorter than the text already there: if the rest weren't cleared, this would read back as
    // "2.98".
    EXPECT_TRUE(WriteFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block, "2"));
    EXPECT_EQ(ReadFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", block), "2");
    EXPECT_EQ(block[6], 0);  // the rest is NUL-filled

    const std::uint8_t map[] = {1, 2, 3};
    // Three bytes into a field of 16. Element 3 held 0x80 from the write above and reads 0 below,
    // so the bytes after the given ones are cleared.
    EXPECT_TRUE(WriteFieldBytes("IDENTIFY_CONTROLLER", "pbBigDrivePresentMap", block, map));
    const auto bytes = FieldBytes("IDENTIFY_CONTROLLER", "pbBigDrivePresentMap", std::span<const std::uint8_t>(block));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 16u);
    EXPECT_EQ((*bytes)[2], 3);
    EXPECT_EQ((*bytes)[3], 0);

    // A short answer: fields beyond its end are neither read nor written.
    std::vector<std::uint8_t> shortBlock(28, 0xEE);
    // The field needs bytes 26 to 29 and the buffer ends after 27. Half a field counts as none.
    EXPECT_FALSE(ReadField("IDENTIFY_CONTROLLER", "dwBoardID", shortBlock));
    EXPECT_FALSE(WriteField("IDENTIFY_CONTROLLER", "dwBoardID", shortBlock, 1));
    EXPECT_FALSE(FieldBytes("IDENTIFY_CONTROLLER", "dwBoardID", std::span<const std::uint8_t>(shortBlock)));
    // The refused write didn't store the two bytes that would have fitted.
    EXPECT_EQ(shortBlock[26], 0xEE);
    EXPECT_EQ(ReadField("IDENTIFY_CONTROLLER", "dwDrivePresentMap", shortBlock), 0xEEEEEEEEu);

    std::vector<std::uint8_t> password(512, 0);
    EXPECT_TRUE(WriteFieldText("ENCRYPTION_VERIFY_PASSWORD", "bPassword", password, "secret"));
    EXPECT_FALSE(ReadFieldText("ENCRYPTION_VERIFY_PASSWORD", "bPassword", password));  // no copies of secrets
    // The raw bytes of a secret can still be reached this way, so callers must not log or keep
    // them.
    const auto secret = FieldBytes("ENCRYPTION_VERIFY_PASSWORD", "bPassword", std::span<const std::uint8_t>(password));
    ASSERT_TRUE(secret);
    EXPECT_EQ(std::string(secret->begin(), secret->begin() + 6), "secret");

    std::vector<std::uint8_t> bus(1536, 0);
    EXPECT_TRUE(WriteFieldText("SENSE_BUS_PARAMETERS", "boxInquiryData.sVendorID", bus, "VENDOR01"));
    EXPECT_EQ(ReadFieldText("SENSE_BUS_PARAMETERS", "boxInquiryData.sVendorID", bus), "VENDOR01");
    // The largest 64-bit value must pass the width check. Shifting a 64-bit number by 64 bits is
    // undefined in C++, so eight-byte fields can't be checked by a plain shift.
    EXPECT_TRUE(WriteField("SENSE_BUS_PARAMETERS", "pbExpanderErrorInfo[15]", bus, ~0ull));
    EXPECT_EQ(ReadField("SENSE_BUS_PARAMETERS", "pbExpanderErrorInfo[15]", bus), ~0ull);
}

// A location carries type and size as well as offset, so access through it can refuse the same
// values without a new search by name.
TEST(StructureFieldAccess, AFieldLocatedOnceIsAccessedWithTheSameChecks) {
    const auto board = LocateField("IDENTIFY_CONTROLLER", "dwBoardID");
    const auto revision = LocateField("IDENTIFY_CONTROLLER", "sRAMFirmwareRev");
    const auto password = LocateField("ENCRYPTION_VERIFY_PASSWORD", "bPassword");
    ASSERT_TRUE(board && revision && password);

    std::vector<std::uint8_t> block(512, 0);
    EXPECT_TRUE(WriteField(*board, block, 0x12345678));
    EXPECT_EQ(ReadField("IDENTIFY_CONTROLLER", "dwBoardID", block), 0x12345678u);
    // One more than a DWORD can hold.
    EXPECT_FALSE(WriteField(*board, block, 0x100000000ull));  // does not fit
    EXPECT_FALSE(WriteField(*revision, block, 1));            // no integer
    EXPECT_TRUE(WriteFieldText(*revision, block, "1.98"));
    EXPECT_EQ(ReadFieldText(*revision, block), "1.98");
    EXPECT_FALSE(WriteFieldText(*revision, block, "1.980"));

    std::vector<std::uint8_t> secret(512, 0);
    EXPECT_TRUE(WriteFieldText(*password, secret, "secret"));
    EXPECT_FALSE(ReadFieldText(*password, secret));

    // A short answer: the field past its end is neither read nor written.
    std::vector<std::uint8_t> shortBlock(28, 0xEE);
    EXPECT_FALSE(ReadField(*board, shortBlock));
    EXPECT_FALSE(WriteField(*board, shortBlock, 1));
    EXPECT_FALSE(FieldBytes(*board, shortBlock));
    const std::uint8_t bytes[] = {1, 2};
    // Two bytes at 26 and 27 would fit into the 28, but the whole field must lie inside the
    // buffer, so this is refused as well.
    EXPECT_FALSE(WriteFieldBytes(*board, shortBlock, bytes));
    EXPECT_EQ(shortBlock[26], 0xEE);
}

TEST(StructureFieldAccess, ClearSecretFieldsZeroesOnlySecrets) {
    // Filled with 0xAA so that cleared and untouched bytes can be told apart.
    std::vector<std::uint8_t> block(512, 0xAA);
    ClearSecretFields("ENCRYPTION_PASSWORD", block);
    for (const char* secret : {"bMyPassword", "bNewPassword"}) {
        const auto bytes = FieldBytes("ENCRYPTION_PASSWORD", secret, std::span<const std::uint8_t>(block));
        ASSERT_TRUE(bytes);
        for (std::uint8_t b : *bytes) {
            EXPECT_EQ(b, 0);
        }
    }
    // The roles next to the passwords must keep their values.
    EXPECT_EQ(ReadField("ENCRYPTION_PASSWORD", "dwMyRole", block), 0xAAAAAAAAu);
    EXPECT_EQ(ReadField("ENCRYPTION_PASSWORD", "dwRoleToChange", block), 0xAAAAAAAAu);
    EXPECT_EQ(block[40], 0xAA);

    // Bounded by the buffer: a short one is cleared as far as it goes.
    std::vector<std::uint8_t> partial(10, 0xAA);
    // Here a field that runs past the end is handled in part, unlike in WriteField: bytes 4 to 9
    // are cleared, so a cut-off block keeps no piece of the password.
    ClearSecretFields("ENCRYPTION_PASSWORD", partial);
    EXPECT_EQ(partial[3], 0xAA);
    EXPECT_EQ(partial[4], 0);
    EXPECT_EQ(partial[9], 0);
}

}  // namespace
