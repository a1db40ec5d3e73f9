#pragma once
// The two boot orders of the system ROM (boot device kinds in "QJHIPL",
// boot controllers in "QJHORD") and the ROM's list of device kinds (the
// "$IPL" table of the legacy firmware region), kept as process-wide copies
// for the boot settings and the bootable-status read.
#include <cstdint>
#include <string>

#include "common/List.h"

namespace Core::SysMod {

// Where firmware variables are read and written: the process's own store
// asks the machine's firmware, which may keep none (no support; reads and
// writes then fail and leave the buffer untouched).
class FirmwareVariableStore {
public:
    virtual ~FirmwareVariableStore() = default;
    virtual bool IsSupported();
    // `size` holds the capacity on entry and the bytes read on return.
    virtual bool Read(const std::string& name, void* buffer, std::int32_t& size);
    // `size` is the number of bytes to write.
    virtual bool Write(const std::string& name, const void* buffer, std::int32_t& size);
};

// Puts another store in place of the process's own; null restores it (tests).
void SetFirmwareVariableStoreForTests(FirmwareVariableStore* store);

class IPLTable {
public:
    struct _IPL_TABLE_ENTRY {
        std::uint16_t recordWord = 0;
        std::uint8_t byte11 = 0;
        std::uint8_t highBits = 0;  // bits 3 to 7 of byte 10
        std::uint8_t lowBits = 0;   // bits 0 and 1 of byte 10
        std::string typeText;
        std::string description;
    };

    static bool IsFirmwareVariableSupported();
    static bool ReadFirmwareVariable(const std::string& name, void* buffer, std::int32_t& size);
    static bool WriteFirmwareVariable(const std::string& name, const void* buffer, std::int32_t& size);

    // The device-kind texts ("ATTR_VALUE_BOOT_DEVICE_ORDER_...") in boot order.
    static Common::list<std::string> GetBootDeviceOrder();
    // Makes the first position of that kind first and writes the order.
    static bool SetFirstBootDevice(const std::string& typeText);

    // Index of the controller's entry in the controller order, or -1.
    static std::int32_t FindBootControllerEntry(std::uint8_t slot, std::uint32_t subsystemId);
    // Index of the new entry, or 65535 when the order is full.
    static std::uint16_t AddBootControllerEntry(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t bus,
                                                std::uint8_t function);
    static bool IsFirstBootController(std::uint8_t slot, std::uint32_t subsystemId);
    static bool SetFirstBootController(std::uint8_t slot, std::uint32_t subsystemId);

    // Back to the state at load: initial orders, nothing loaded, no records.
    static void ResetForTests();
};

} // namespace Core::SysMod
