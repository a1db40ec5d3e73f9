#pragma once
// What the creation tests share: the arguments of a run, a result or a
// configuration field in short, and golden files.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Operations::Test {

using Arguments = std::map<std::string, std::string>;

inline void AddArguments(Core::DeviceOperation& operation, const Arguments& arguments)
{
    for (const auto& [name, value] : arguments)
        operation.AddArgument(Core::DeviceOperation::ActionSet, name, value);
}

// The arguments of one run, held by the operation that reads them.
struct WithArguments {
    explicit WithArguments(const Arguments& arguments) { AddArguments(operation, arguments); }
    WriteCreateLogicalDrive operation;
};

// "array N" or "drive N" on success; else the status and the argument it
// names, or the failure reason.
inline std::string Outcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return result.HasAttribute("ATTR_NAME_ARRAY_NUMBER") ? "array " + result.GetValueFor("ATTR_NAME_ARRAY_NUMBER")
                                                             : "ok";
    if (result.HasAttribute("ATTR_NAME_ARGUMENT_NAME"))
        return result.GetValueFor("ATTR_NAME_STATUS") + " " + result.GetValueFor("ATTR_NAME_ARGUMENT_NAME");
    return result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
}

// All ones when the field is unknown.
inline std::uint64_t ConfigField(const Schema::LogicalDriveConfigBuffer& buffer, const char* field)
{
    return Structures::ReadField("LOGICAL_DRIVE_CONFIG", field, buffer.ByteSpan()).value_or(~0ull);
}

// Compares with data/<name>; VW_UPDATE_GOLDEN=1 rewrites the file instead.
inline void ExpectGolden(const std::string& text, const std::string& name)
{
    const std::string path = "data/" + name;
    if (std::getenv("VW_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path) << text;
        return;
    }
    std::ifstream file(path);
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text, golden.str()) << path;
}

} // namespace Operations::Test
