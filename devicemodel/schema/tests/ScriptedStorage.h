/*
 * Lets tests run controller and logical-drive code without hardware and then look at what was
 * sent. LoggingController and LoggingLogicalDrive override the Send methods, and both work on one
 * ScriptedMachine, which holds the contents to answer with, the data written and a common log.
 * Because the log is shared, it shows the order of commands across the controller and all its
 * drives. A test fills the machine, runs the code and compares the log and the written data. The
 * machine must outlive the devices, which keep only a pointer to it.
 */
#pragma once
// A controller and logical drives whose transports answer from a small
// in-memory machine and log every command in order: controller commands by
// name and target, block reads and writes by drive and block.
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SchemaTest {

using Bytes = std::vector<std::uint8_t>;

struct ScriptedMachine {
    std::vector<std::string> log;
    // Operating-system disk blocks by (logical drive, block); unwritten
    // blocks read as zeros.
    std::map<std::pair<std::uint16_t, std::uint64_t>, Bytes> blocks;
    // Configuration records by logical drive, as read and as last written.
    std::map<std::uint16_t, Bytes> configs;
    // Kept apart from configs, so a written record does not change what a later read returns.
    std::map<std::uint16_t, Bytes> writtenConfigs;
    // Logical drives whose configuration write is to be refused.
    std::set<std::uint16_t> failingConfigWrites;
    Bytes parameters = Bytes(512, 0);
    std::vector<Bytes> writtenParameters;
    // The block count (extra parameter) of each read-logical-drive command.
    std::vector<std::uint32_t> readLogicalDriveBlockCounts;

    // Creates the block on first use and pads it with zeros up to the wanted size, but never
    // shortens it. The returned reference stays valid when other blocks are added, since map
    // entries do not move.
    Bytes& Block(std::uint16_t drive, std::uint64_t block, std::size_t size = 512)
    {
        Bytes& bytes = blocks[{drive, block}];
        if (bytes.size() < size)
            bytes.resize(size, 0);
        return bytes;
    }

    void Log(const std::string& line) { log.push_back(line); }
};

class LoggingController : public Schema::ArrayController {
public:
    LoggingController(ScriptedMachine& machine, const std::string& key)
        : ArrayController(Address("ctl", "0", "CISS:00"), 32, 128, key), machine_(&machine)
    {
    }

    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        const std::uint16_t drive = request.target16;
        auto* data = static_cast<std::uint8_t*>(request.data);
        switch (request.opcode) {
        // The stored record itself is brought to 1024 bytes, so a short one is padded with zeros
        // and a longer one loses its tail. At most the caller's buffer length is copied.
        case 0x50: {
            machine_->Log("sense config LD " + std::to_string(drive));
            Bytes& record = machine_->configs[drive];
            record.resize(1024, 0);
            std::memcpy(data, record.data(), std::min<std::size_t>(request.dataLength, record.size()));
            return true;
        }
        case 0x51:
            machine_->Log("set config LD " + std::to_string(drive));
            // A refused write still appears in the log but leaves no entry in writtenConfigs.
            if (machine_->failingConfigWrites.count(drive) != 0) {
                request.lowLevelStatus = 31;
                return false;
            }
            machine_->writtenConfigs[drive].assign(data, data + request.dataLength);
            return true;
        case 0x64:
            machine_->Log("sense parameters");
            std::memcpy(data, machine_->parameters.data(), std::min<std::size_t>(request.dataLength, 512));
            return true;
        // Written parameters are collected in order and do not replace the ones that the sense
        // command returns.
        case 0x63:
            machine_->Log("set parameters");
            machine_->writtenParameters.emplace_back(data, data + request.dataLength);
            return true;
        // The 32-bit target carries two numbers: the operation in the upper 16 bits and the
        // logical drive in the lower 16. A target of 0x00050002 is logged as op 5 LD 2.
        case 0xC0:
            machine_->Log("ssd cache op " + std::to_string(request.target >> 16) + " LD " +
                          std::to_string(request.target & 0xFFFF) + " cdb1 " + std::to_string(request.target16));
            return true;
        // Works on block 0 of the same store that LoggingLogicalDrive uses, so data written
        // through one path is read back through the other.
        case 0x20: {
            machine_->Log("controller read LD " + std::to_string(drive));
            machine_->readLogicalDriveBlockCounts.push_back(request.blockCount);
            Bytes& block = machine_->Block(drive, 0);
            std::memcpy(data, block.data(), std::min<std::size_t>(request.dataLength, block.size()));
            return true;
        }
        case 0x30:
            machine_->Log("controller write LD " + std::to_string(drive));
            machine_->Block(drive, 0).assign(data, data + request.dataLength);
            return true;
        // An opcode without a case is logged in decimal and fails, so an unexpected command shows
        // up in the log.
        default:
            machine_->Log("opcode " + std::to_string(request.opcode));
            return false;
        }
    }

    bool RescanBus() override
    {
        machine_->Log("rescan");
        return true;
    }

private:
    ScriptedMachine* machine_;
};

class LoggingLogicalDrive : public Schema::LogicalDrive {
public:
    LoggingLogicalDrive(ScriptedMachine& machine, std::uint16_t number)
        : LogicalDrive(number, Address("disk" + std::to_string(number), "0", "")), machine_(&machine),
          number_(number)
    {
    }

    // A whole transfer is stored under its first block number. A 1024-byte read at block 0
    // therefore does not pick up what was stored under block 1.
    bool Send(Interface::SysMod::LogicalIOCommand& command) override
    {
        auto* request = command.GetRequest();
        const bool write = request->direction != 0;
        machine_->Log(std::string(write ? "write" : "read") + " LD " + std::to_string(number_) + " block " +
                      std::to_string(request->firstBlock));
        auto* data = static_cast<std::uint8_t*>(request->data);
        // Asking for the full request length makes the block large enough for the read copy below.
        Bytes& block = machine_->Block(number_, request->firstBlock, request->length);
        if (write)
            block.assign(data, data + request->length);
        else
            std::memcpy(data, block.data(), request->length);
        return true;
    }

private:
    ScriptedMachine* machine_;
    std::uint16_t number_;
};

// Disk contents the label helpers look for.
inline void PutBootSignature(Bytes& block)
{
    // Writes the last two bytes of a 512-byte sector, so the block must already hold at least 512
    // bytes.
    block[510] = 0x55;
    block[511] = 0xAA;
}

// Stores the alternate header's block number at bytes 32 to 39, lowest byte first: 0x0102 gives 02
// at byte 32 and 01 at byte 33. The block must hold at least 40 bytes.
inline void PutGptHeader(Bytes& block, std::uint64_t alternate)
{
    std::memcpy(block.data(), "EFI PART", 8);
    for (int i = 0; i < 8; ++i)
        block[32 + i] = static_cast<std::uint8_t>(alternate >> (8 * i));
}

} // namespace SchemaTest
