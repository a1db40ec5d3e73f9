/*
 * Pins the two tables that turn an array's conditions and a parity initialization code into status
 * texts. The tests check the number of rows and look up chosen inputs, so a changed row count or
 * order shows up here.
 */
#include "devicemodel/operations/read/ArrayStatusTable.h"
#include "devicemodel/operations/read/ParityInitializationTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ArrayStatusTable, SevenRowsEndingInOk)
{
    const auto rows = Operations::ArrayStatusRows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_STREQ(rows.front().status, "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE");
    EXPECT_EQ(rows.back().condition, Operations::ArrayCondition::Always);
    EXPECT_STREQ(rows.back().status, "ATTR_VALUE_STATUS_OK");
    // An earlier row wins over every later one.
    Operations::ArrayConditions all;
    // Several problems hold at once, so more than one row matches and only the order of the rows
    // decides the result.
    all.hasFailedDriveInMap = true;
    all.allDataDrivesGood = false;
    all.erasing = all.hasGaps = all.initializing = true;
    all.sparesLargeEnough = false;
    EXPECT_STREQ(Operations::ArrayStatus(all), "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE");
    Operations::ArrayConditions late;
    // A spare that is too small and a running initialization both apply; the spare's row stands
    // earlier and gives the text.
    late.sparesLargeEnough = false;
    late.initializing = true;
    EXPECT_STREQ(Operations::ArrayStatus(late), "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL");
}

TEST(ParityInitializationTable, FourRowsThenInProgress)
{
    EXPECT_EQ(Operations::ParityInitializationRows().size(), 4u);
    EXPECT_STREQ(Operations::ParityInitializationStatus(0x85), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED");
    EXPECT_STREQ(Operations::ParityInitializationStatus(0x81), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
    EXPECT_STREQ(Operations::ParityInitializationStatus(0x86), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED");
}

} // namespace
