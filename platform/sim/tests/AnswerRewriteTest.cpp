// Answer rewrites change what a device answered, in a fixed order.
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/ControllerCommands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace AnswerRewriteTesting {

using Sim::AnswerRewrite;
using Sim::ControllerReply;

TEST(AnswerRewrite, ReplacementMakesAGoodAnswerThatLaterStepsEdit)
{
    // The answer starts as a failure with sense data, so the checks below show that Replace clears
    // both the status and the sense.
    ControllerReply reply = ControllerReply::CheckCondition(5, 0x24, 0);
    AnswerRewrite("GET_POWER_MODE")
        .Replace({1, 2, 3})
        .Field("dwWarningMap", 0x11223344) // the answer grows to hold the field
        .Bytes(1, {0xAA, 0xBB})
        .Apply(reply);
    EXPECT_EQ(reply.scsiStatus, 0);
    EXPECT_TRUE(reply.sense.empty());
    // Three bytes are put in, the field at offset 9 stretches them to 13 with zeros between and is
    // stored low byte first, and the two bytes from offset 1 then overwrite the 2 and the 3.
    EXPECT_EQ(reply.data, (std::vector<std::uint8_t>{1, 0xAA, 0xBB, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
}

TEST(AnswerRewrite, LengthStatesItselfInTheTotalLength)
{
    ControllerReply reply = ControllerReply::Data(std::vector<std::uint8_t>(1536, 0));
    AnswerRewrite("SENSE_BUS_PARAMETERS").Length(2000).Apply(reply);
    ASSERT_EQ(reply.data.size(), 2000u);
    // The length is stored low byte first: 2000 is 0x07D0, so byte 412 holds 0xD0 and byte 413
    // holds 0x07.
    EXPECT_EQ(reply.data[412] | reply.data[413] << 8, 2000);

    // Cut short of the field: nothing states the length.
    AnswerRewrite("SENSE_BUS_PARAMETERS").Length(100).Apply(reply);
    EXPECT_EQ(reply.data.size(), 100u);
}

TEST(AnswerRewrite, AFieldTheStructureLacksIsAFaultOfTheTest)
{
    ControllerReply reply = ControllerReply::Data({});
    EXPECT_THROW(AnswerRewrite("GET_POWER_MODE").Field("dwMissing", 1).Apply(reply), std::logic_error);
    // The field is 4 bytes wide, and 1 shifted left by 32 needs a 33rd bit: a value that does not
    // fit throws and is not cut down.
    EXPECT_THROW(AnswerRewrite("GET_POWER_MODE").Field("dwWarningMap", 1ull << 32).Apply(reply), std::logic_error);
}

} // namespace AnswerRewriteTesting
