#pragma once
// An array controller whose controller commands are answered from a table
// by opcode, with every command logged, and IDENTIFY CONTROLLER answers
// built from named fields.
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ReadTest {

using Bytes = std::vector<std::uint8_t>;
using Fields = std::vector<std::pair<const char*, std::uint64_t>>;
using Texts = std::vector<std::pair<const char*, const char*>>;

// A structure of `size` bytes with the given integer fields.
inline Bytes Structure(const char* name, std::size_t size, const Fields& fields)
{
    Bytes bytes(size, 0);
    for (const auto& [field, value] : fields)
        EXPECT_TRUE(Structures::WriteField(name, field, bytes, value)) << field;
    return bytes;
}

// The extended fields valid and the whole fixed part present, then `fields`.
inline Fields WithExtendedFields(Fields fields)
{
    fields.insert(fields.begin(), {{"dwYetMoreControllerFlags", 1u << 20}, {"dwFixedStructureLength", 512}});
    return fields;
}

// Later entries for the same field replace earlier ones, as WriteField does.
inline Schema::IdentifyControllerBuffer IdentifyAnswer(const Fields& fields, const Texts& texts = {})
{
    auto identify = Schema::IdentifyControllerBuffer::Make();
    Bytes bytes = Structure("IDENTIFY_CONTROLLER", identify.Size(), fields);
    for (const auto& [field, text] : texts)
        EXPECT_TRUE(Structures::WriteFieldText("IDENTIFY_CONTROLLER", field, bytes, text)) << field;
    std::memcpy(identify.Bytes(), bytes.data(), bytes.size());
    return identify;
}

class ScriptedController : public Schema::ArrayController {
public:
    ScriptedController() : ArrayController(SchemaTest::Address("ctl", "0", "CISS:00"), 32, 128, "K") {}

    // Commands of an opcode without an answer fail.
    std::map<std::uint8_t, Bytes> answers;
    std::vector<std::uint8_t> opcodes;
    std::vector<std::uint32_t> targets;
    std::vector<std::uint16_t> cdbByte1;

    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        opcodes.push_back(request.opcode);
        targets.push_back(request.target);
        cdbByte1.push_back(request.target16);
        auto found = answers.find(request.opcode);
        if (found == answers.end()) {
            request.lowLevelStatus = 31;
            return false;
        }
        std::memcpy(request.data, found->second.data(), std::min<std::size_t>(request.dataLength, found->second.size()));
        return true;
    }

    bool RescanBus() override
    {
        ++rescans;
        return true;
    }

    int rescans = 0;
};

} // namespace ReadTest
