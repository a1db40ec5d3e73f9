// The generic structure walk on small structures of the tests' own, compared
// with hand-written goldens: every member kind, arrays of structures, what
// is left out, and bytes that do not hold the whole structure.
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/structures/TypeProxy.h"
#include "devicemodel/structures/tests/DiagnosticOperationStandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace DumpStructureTesting {

// One row of a fixture layout. Offset and size are in bytes, and the type text, brackets included,
// is handed to the dictionary exactly as written, so "BYTE []" and "BYTE[]" are two different
// spellings to the walk.
struct Field {
    const char* name;
    std::uint64_t offset;
    std::uint64_t size;
    const char* type;
};

// Registers the structure, then its fields, then its size. The size is passed separately and not
// summed from the fields, so each caller must keep the two in step: the last field of DIAG_FIXTURE
// starts at 62 and takes 4 bytes, which gives 66.
void AddFixtureStructure(const char* name, std::uint64_t size, std::initializer_list<Field> fields)
{
    StructureDictionary::AddStructure(name);
    for (const Field& f : fields)
        StructureDictionary::AddField(name, f.name, f.offset, f.size, f.type);
    StructureDictionary::SetStructureSize(name, size);
}

class DumpStructureTest : public ::testing::Test {
protected:
    // The dictionary and the type proxies are static state shared by all tests in the process, so
    // both are emptied before they are filled; otherwise a fixture would be added on top of what
    // an earlier test left.
    void SetUp() override
    {
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
        RegisterStandardTypeProxies();
        // This layout is also the element type of other fixtures, and its 20 bytes are the step
        // through an array: 400 bytes of DIAG_ELEMENT [] hold 20 elements, 40 bytes hold 2.
        AddFixtureStructure("DIAG_ELEMENT", 20, {{"wId", 0, 2, "WORD"}, {"reserved", 2, 18, "RESERVED []"}});
        // Members follow each other without padding, so wWord sits at the odd offset 1. Several
        // sizes do not fit their type on purpose: wOdd has 3 bytes for 2-byte words, qwShort has 4
        // for a QWORD, and bEmpty has none and shares offset 18 with bList.
        AddFixtureStructure("DIAG_FIXTURE", 66,
                            {
                                {"bFlags", 0, 1, "BYTE"},
                                {"wWord", 1, 2, "WORD"},
                                {"wList", 3, 4, "WORD []"},
                                {"dwValue", 7, 4, "DWORD"},
                                {"wOdd", 11, 3, "WORD []"},
                                {"qwShort", 14, 4, "QWORD"},
                                {"bEmpty", 18, 0, "BYTE []"},
                                {"bList", 18, 3, "BYTE []"},
                                {"sText", 21, 16, "char []"},
                                {"bLower", 37, 1, "byte"},
                                {"bNoBlank", 38, 2, "BYTE[]"},
                                {"reserved", 40, 2, "RESERVED"},
                                {"element", 42, 20, "DIAG_ELEMENT"},
                                {"sKey", 62, 4, "SECRET []"},
                            });
        AddFixtureStructure("DIAG_ARRAY", 400, {{"elements", 0, 400, "DIAG_ELEMENT []"}});
        AddFixtureStructure("DIAG_RESERVED", 12, {{"r1", 0, 4, "RESERVED"}, {"r2", 4, 8, "RESERVED []"}});
        // DIAG_SHORT has 8 bytes of this element type, so a walk that divided the member size by
        // the element size would compute 8 / 0.
        StructureDictionary::AddStructure("DIAG_EMPTY_ELEMENT"); // size 0
        AddFixtureStructure("DIAG_SHORT", 53,
                            {
                                {"bFirst", 0, 1, "BYTE"},
                                {"dwSecond", 1, 4, "DWORD"},
                                {"pair", 5, 40, "DIAG_ELEMENT []"},
                                {"empty", 45, 8, "DIAG_EMPTY_ELEMENT []"},
                            });
    }
    void TearDown() override
    {
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
    }

    // The structure walked into a fresh entry below a root; the root printed.
    std::string Walk(const char* structure, const std::vector<unsigned char>& bytes)
    {
        const Core::SharedAttributeComposite root(
            new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
        // The length passed is that of the bytes at hand, not the size in the dictionary, which is
        // how a test can offer fewer bytes than the structure needs. The new entry under the root
        // is the one the walk fills.
        DumpStructure(operation, structure, bytes.data(), bytes.size(), AddStructureEntry(root, structure));
        return CoreTest::PrintTree(root);
    }

    StructuresTest::DiagnosticOperationStandIn operation;
};

TEST_F(DumpStructureTest, EveryMemberKindAsTheTypeProxiesShowIt)
{
    // Bytes not set below stay zero, so the 16 bytes of sText hold "ABC" followed by 13 NULs.
    std::vector<unsigned char> bytes(66, 0);
    // Numbers are laid down low byte first: 78 56 34 12 at offset 7 is 0x12345678 in little-endian
    // order. The 0xEE lands at 42 + 2 = 44, inside the element's own reserved bytes, and the 0x55
    // pair fills the outer reserved member.
    const std::vector<std::pair<std::size_t, std::vector<unsigned char>>> fields = {
        {0, {0x1F}},
        {1, {0x34, 0x12}},
        {3, {0x01, 0x00, 0xFF, 0xFF}},
        {7, {0x78, 0x56, 0x34, 0x12}},
        {11, {0xAA, 0xBB, 0xCC}},
        {14, {1, 2, 3, 4}},
        {18, {0x00, 0x0A, 0xFF}},
        {21, {'A', 'B', 'C'}},
        {37, {0x07}},
        {38, {0x01, 0x02}},
        {40, {0x55, 0x55}},
        {42, {0x01, 0x02, 0xEE}},
        {62, {'p', 'w', 'd', '!'}},
    };
    // The copy has no bounds check, so each offset plus value length must stay within the 66
    // bytes; the last row ends exactly there, at 62 + 4.
    for (const auto& [offset, value] : fields)
        std::memcpy(bytes.data() + offset, value.data(), value.size());
    EXPECT_EQ(Walk("DIAG_FIXTURE", bytes), CoreTest::ReadGolden("data/walk_every_member_kind.txt"));
}

TEST_F(DumpStructureTest, ArrayOfStructuresGivesOneInstancePerElement)
{
    std::vector<unsigned char> bytes(400, 0);
    // Each element gets its own index as the low byte of wId, so a wrong step or order shows in
    // the golden. Element 19 starts at byte 380.
    for (unsigned k = 0; k < 20; ++k)
        bytes[k * 20] = static_cast<unsigned char>(k);
    EXPECT_EQ(Walk("DIAG_ARRAY", bytes), CoreTest::ReadGolden("data/walk_array_of_structures.txt"));
}

TEST_F(DumpStructureTest, ReservedMembersAndUnknownStructuresRecordNothing)
{
    // The fill is not zero, so any reserved byte that was recorded would be visible in the printed
    // tree.
    const std::vector<unsigned char> bytes(12, 0xAB);
    EXPECT_EQ(Walk("DIAG_RESERVED", bytes), "DIAGNOSTIC_DATA\n"
                                            "  STRUCTURE NAME=\"DIAG_RESERVED\" SIZE=u64:12\n");
    // No members, and no size either: the dictionary knows nothing of it.
    EXPECT_EQ(Walk("DIAG_MISSING", bytes), "DIAGNOSTIC_DATA\n"
                                           "  STRUCTURE NAME=\"DIAG_MISSING\"\n");
}

TEST_F(DumpStructureTest, MembersBeyondTheBytesGetEmptyValues)
{
    // Three bytes of 53: the first member is held, the rest not; the
    // elements of zero size give no instances.
    EXPECT_EQ(Walk("DIAG_SHORT", {0x5A, 0x01, 0x02}), CoreTest::ReadGolden("data/walk_short_buffer.txt"));
}

TEST_F(DumpStructureTest, FindStructureMemberLooksAtDirectChildrenOnly)
{
    std::vector<unsigned char> bytes(66, 0);
    // The entry is made with an empty root, and the test works on the returned pointer alone.
    const Core::SharedAttributeComposite structure =
        AddStructureEntry(Core::SharedAttributeComposite(), "DIAG_FIXTURE");
    DumpStructure(operation, "DIAG_FIXTURE", bytes.data(), bytes.size(), structure);
    // A second wWord now follows the one from the walk. The lookup must return the earlier one,
    // whose value is 0x0000 from the zeroed bytes and not "second".
    AddTextMember(structure, "wWord", "second");

    const Core::SharedAttributeComposite first = FindStructureMember(operation, structure, "wWord");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->second.ToMap()["ATTR_NAME_VALUE"].ToString(), "0x0000");
    EXPECT_TRUE(FindStructureMember(operation, structure, "element"));
    EXPECT_FALSE(FindStructureMember(operation, structure, "wId")); // inside the element's instance
    EXPECT_FALSE(FindStructureMember(operation, structure, "reserved"));
    // Names are matched with regard to case.
    EXPECT_FALSE(FindStructureMember(operation, structure, "wwORD"));
}

} // namespace DumpStructureTesting
