#include "devicemodel/sysmod/ConcreteTransports.h"

#include <mutex>

#include "common/Log.h"
#include "common/Stopwatch.h"
#include "common/TextConversion.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

namespace {

// Guards every controller transport's transfer sizes: the serial-log
// reader, firmware-update threads and operations send to one controller at
// once.
std::mutex& TransferSizeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Times one send when the command-timing switch is on; `log` writes the line
// with the elapsed seconds as text.
template <class Send, class Log>
bool TimedSend(Send send, Log log) {
    std::uint32_t start = 0;
    Common::StopwatchStart(start);
    const bool result = send();
    if (IsCommandTimingLogEnabled())
        log(Common::FloatToString(Common::StopwatchElapsedSeconds(start)).c_str());
    return result;
}

} // namespace

ConcreteBMICDevice::ConcreteBMICDevice(const std::string& address, std::uint16_t maxLogicalDevices,
                                       std::uint16_t maxPhysicalDevices)
    : address_(address), maxLogicalDevices_(maxLogicalDevices), maxPhysicalDevices_(maxPhysicalDevices) {}

ConcreteBMICDevice::ConcreteBMICDevice(const ConcreteBMICDevice& other)
    : BMICDevice(other),
      address_(other.address_),
      maxLogicalDevices_(other.maxLogicalDevices_),
      maxPhysicalDevices_(other.maxPhysicalDevices_) {
    std::lock_guard<std::mutex> lock(TransferSizeMutex());
    transferSizes_ = other.transferSizes_;
}

ConcreteBMICDevice& ConcreteBMICDevice::operator=(const ConcreteBMICDevice& other) {
    if (this != &other) {
        address_ = other.address_;
        maxLogicalDevices_ = other.maxLogicalDevices_;
        maxPhysicalDevices_ = other.maxPhysicalDevices_;
        std::lock_guard<std::mutex> lock(TransferSizeMutex());
        transferSizes_ = other.transferSizes_;
    }
    return *this;
}

bool ConcreteBMICDevice::Send(BmicCommand& command) {
    Command::BMICRequest& request = command.Request();
    return TimedSend(
        [&] {
            return SendBMIC(address_, request, command.GetBypassCache(), command.GetNoCacheStore()) &&
                   request.scsiStatus == 0;
        },
        [&](const char* seconds) {
            Common::LogWithLevel(Common::LogLevel::Bmic, "BMIC Opcode 0x%02X took %s seconds", request.opcode,
                                 seconds);
        });
}

std::uint32_t ConcreteBMICDevice::GetTransferSize(std::uint8_t opcode) {
    std::lock_guard<std::mutex> lock(TransferSizeMutex());
    return transferSizes_[opcode];
}

void ConcreteBMICDevice::SetTransferSize(std::uint8_t opcode, std::uint32_t size) {
    std::lock_guard<std::mutex> lock(TransferSizeMutex());
    transferSizes_[opcode] = size;
}

bool ConcreteSCSIDevice::Send(ScsiCommand& command) {
    Command::SCSIRequest& request = command.Request();
    const unsigned opcode = request.cdb != nullptr && request.cdbLength != 0 ? request.cdb[0] : 0;
    return TimedSend(
        [&] {
            return SendSCSI(address_.Text(), request, command.GetBypassCache(), command.GetNoCacheStore()) &&
                   request.scsiStatus == 0;
        },
        [&](const char* seconds) { Common::Log("SCSI Command 0x%02X took %s seconds", opcode, seconds); });
}

bool ConcreteSCSIDevice::SendSmp(SMPCommand& command) {
    Command::SMPRequest& request = *command.GetRequest();
    // The send replaces the function code by the response's.
    const unsigned function = request.function;
    return TimedSend(
        [&] { return SendSMP(address_.Text(), request); },
        [&](const char* seconds) { Common::Log("SMP Command 0x%02X took %s seconds", function, seconds); });
}

bool ConcreteSCSIDevice::RescanBus() {
    return Interface::SysMod::RescanBus(address_.Text());
}

bool ConcreteSCSIDevice::IsExpander() {
    return IsExpanderAddress(address_.Text());
}

bool ConcreteATADevice::Send(ATACommand& command) {
    return TimedSend([&] { return SendATA(address_.Text(), *command.GetRequest()); },
                     [](const char* seconds) { Common::Log("ATA Command took %s seconds", seconds); });
}

bool ConcreteCSMIDevice::Send(Command::CSMIParameterBlock& block) {
    return TimedSend([&] { return SendCSMI(address_.Text(), block); },
                     [](const char* seconds) { Common::Log("CSMI Command took %s seconds", seconds); });
}

bool ConcreteNVMEDevice::Send(NVMECommand& command) {
    return TimedSend([&] { return SendNVME(address_, *command.GetRequest()); },
                     [](const char* seconds) { Common::Log("NVME Command took %s seconds", seconds); });
}

bool ConcreteLogicalIODevice::Send(LogicalIOCommand& command) {
    Command::LogicalIORequest& request = *command.GetRequest();
    return TimedSend([&] { return SendLogicalIO(address_, request) && request.osError == 0; },
                     [](const char* seconds) { Common::Log("Logical IO Command took %s seconds", seconds); });
}

} // namespace Interface::SysMod
