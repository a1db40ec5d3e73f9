#pragma once
// An array controller that answers the encryption command (0x1E) from a
// script: sense pages by page number, a login accepted for one password,
// set commands refused by sub-function, and IDENTIFY CONTROLLER with an
// encryption status word. Every set command's buffer is kept.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Operations::Test {

class ScriptedEncryptionController : public Schema::ArrayController {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct SetCommand {
        std::uint32_t subFunction;
        Bytes data;
    };

    explicit ScriptedEncryptionController(const std::string& key = "ENC")
        : ArrayController(SchemaTest::Address(key, "0", "CISS:00"), 32, 128, key)
    {
        SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "AC:" + key));
    }

    // A page of role words: crypto officer, user, no login.
    void SetRoles(std::uint32_t crypto, std::uint32_t user, std::uint32_t noLogin, std::uint8_t cryptoValue = 0)
    {
        Bytes page(512, 0);
        const char* s = "ENCRYPTION_ROLE_ATTRIBUTES";
        Structures::WriteField(s, "dwNumberOfROles", page, 3);
        Structures::WriteField(s, "bRoleValue0", page, cryptoValue);
        Structures::WriteField(s, "bRoleValue1", page, 1);
        Structures::WriteField(s, "bRoleValue2", page, 2);
        Structures::WriteField(s, "dwSupportedDetailField0", page, crypto);
        Structures::WriteField(s, "dwSupportedDetailField1", page, user);
        Structures::WriteField(s, "dwSupportedDetailField2", page, noLogin);
        pages[2] = page;
    }

    // The 0x1E set commands sent with one sub-function.
    std::vector<SetCommand> SentWith(std::uint32_t subFunction) const
    {
        std::vector<SetCommand> found;
        for (const SetCommand& c : sets)
            if (c.subFunction == subFunction)
                found.push_back(c);
        return found;
    }

    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        const auto* data = static_cast<std::uint8_t*>(request.data);
        if (request.opcode == 0x11 && encryptionStatus) {
            Bytes identify(request.dataLength, 0);
            Structures::WriteField("IDENTIFY_CONTROLLER", "dwEncryptionStatus", identify, *encryptionStatus);
            std::memcpy(request.data, identify.data(), identify.size());
            return true;
        }
        if (request.opcode != 0x1E)
            return Fail(request);
        if (request.direction == Interface::SysMod::Command::kDirectionIn) {
            ++senses[request.target];
            Bytes page;
            if (request.target == 7 && !ikekReplies.empty()) {
                page = ikekReplies.front();
                if (ikekReplies.size() > 1)
                    ikekReplies.pop_front();
            } else if (auto found = pages.find(request.target); found != pages.end()) {
                page = found->second;
            } else {
                return Fail(request);
            }
            std::memcpy(request.data, page.data(), std::min<std::size_t>(request.dataLength, page.size()));
            return true;
        }
        sets.push_back({request.target, Bytes(data, data + request.dataLength)});
        if (refused.count(request.target) != 0)
            return Fail(request);
        if (request.target == 20) {
            const std::string sentPassword(reinterpret_cast<const char*>(data),
                                           strnlen(reinterpret_cast<const char*>(data), 16));
            if (sentPassword != password)
                return Fail(request);
        }
        return true;
    }

    std::map<std::uint32_t, Bytes> pages;
    std::deque<Bytes> ikekReplies;  // page 7, one per read; the last repeats
    std::set<std::uint32_t> refused;
    std::string password = "Secret-Pass1";
    std::optional<std::uint32_t> encryptionStatus;
    std::vector<SetCommand> sets;
    std::map<std::uint32_t, unsigned> senses;

private:
    static bool Fail(Interface::SysMod::Command::BMICRequest& request)
    {
        request.lowLevelStatus = 31;
        return false;
    }
};

} // namespace Operations::Test
