#include "devicemodel/structures/CommandErrorStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ErrorRow {
    std::string type, name, value;
    bool operator==(const ErrorRow&) const = default;
};

std::vector<ErrorRow> ErrorRows(const Core::AttributeComposite& structure)
{
    std::vector<ErrorRow> rows;
    for (auto child = structure.ChildrenBegin(); child != structure.ChildrenEnd(); ++child) {
        EXPECT_EQ((*child)->first, "ATTR_NAME_ERROR");
        Core::AttributeMap entry = (*child)->second.ToMap();
        EXPECT_NE(entry["ATTR_NAME_TYPE"].Held<char*>(), nullptr);  // constants, held as char*
        rows.push_back({entry["ATTR_NAME_TYPE"].ToString(), entry["ATTR_NAME_NAME"].ToString(),
                        entry["ATTR_NAME_VALUE"].ToString()});
    }
    return rows;
}

// A command object as the transports give it: status through accessors.
struct FakeCommand {
    std::int32_t low = 0;
    std::uint16_t command = 0;
    std::uint8_t scsi = 0, key = 0, asc = 0, ascq = 0;
    std::int32_t GetLowLevelStatus() const { return low; }
    std::uint16_t GetCommandStatus() const { return command; }
    std::uint8_t GetScsiStatus() const { return scsi; }
    std::uint8_t GetSenseKey() const { return key; }
    std::uint8_t GetASC() const { return asc; }
    std::uint8_t GetASCQ() const { return ascq; }
};

TEST(CommandErrorStatus, RecordsWhyTheSenseCommandFailed)
{
    struct Case {
        const char* what;
        FakeCommand command;
        std::vector<ErrorRow> rows;
    };
    const Case cases[] = {
        {"driver failure", {-1, 4, 2, 5, 0x24, 0}, {{"INT32", "i32LowLevelStatus", "0xFFFFFFFF"}}},
        {"command status",
         {0, 4, 0, 0, 0, 0},
         {{"WORD", "wCommandStatus", "0x0004"},
          {"BYTE", "bScsiStatus", "0x00"},
          {"BYTE", "bSenseKey", "0x00"},
          {"BYTE", "bASC", "0x00"},
          {"BYTE", "bASCQ", "0x00"}}},
        {"check condition",
         {0, 0, 2, 5, 0x24, 0},
         {{"WORD", "wCommandStatus", "0x0000"},
          {"BYTE", "bScsiStatus", "0x02"},
          {"BYTE", "bSenseKey", "0x05"},
          {"BYTE", "bASC", "0x24"},
          {"BYTE", "bASCQ", "0x00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Core::SharedAttributeComposite root(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", {}));
        DumpCommandErrorStatus(c.command, "IDENTIFY_CONTROLLER", root);
        ASSERT_EQ(std::distance(root->ChildrenBegin(), root->ChildrenEnd()), 1);
        const Core::AttributeComposite& structure = **root->ChildrenBegin();
        EXPECT_EQ(structure.first, "ATTR_NAME_STRUCTURE");
        const Core::AttributeMap header = structure.second.ToMap();
        EXPECT_EQ(header.Size(), 1u);
        EXPECT_EQ(ErrorRows(structure), c.rows);
    }
}

TEST(CommandErrorStatus, KeepsTheNamesPointersAndTheVariation)
{
    static const char kName[] = "SENSE_MNP_STATISTICS";
    static const char kVariation[] = "ATTR_VALUE_VARIATION_MNP_SINCE_RESET";
    const Core::SharedAttributeComposite root(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", {}));
    CommandErrorStatus status;
    status.lowLevelStatus = 31;
    DumpCommandErrorStatus(status, kName, root, kVariation);
    Core::AttributeMap header = (*root->ChildrenBegin())->second.ToMap();
    EXPECT_EQ(header.Size(), 2u);
    ASSERT_NE(header["ATTR_NAME_NAME"].Held<const char*>(), nullptr);
    EXPECT_EQ(*header["ATTR_NAME_NAME"].Held<const char*>(), kName);
    EXPECT_EQ(header["ATTR_NAME_VARIATION"].ToString(), kVariation);
    EXPECT_EQ(ErrorRows(**root->ChildrenBegin()),
              (std::vector<ErrorRow>{{"INT32", "i32LowLevelStatus", "0x0000001F"}}));

    DumpCommandErrorStatus(status, kName, Core::SharedAttributeComposite());  // no parent: nothing to do
}

}  // namespace
