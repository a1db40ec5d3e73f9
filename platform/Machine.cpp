#include "platform/Machine.h"

#include "platform/DeviceNodeSnapshot.h"
#include "platform/RegistryStore.h"

#include "common/Clock.h"
#include "platform/Registry.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <atomic>
#include <mutex>

namespace win {

bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) {
            return false;
        }
    }
    return true;
}

RegistryValue RegistryValue::Text(std::string text)
{
    RegistryValue value;
    value.type = REG_SZ;
    value.strings.push_back(std::move(text));
    return value;
}

RegistryValue RegistryValue::MultiText(std::vector<std::string> texts)
{
    RegistryValue value;
    value.type = REG_MULTI_SZ;
    value.strings = std::move(texts);
    return value;
}

RegistryValue RegistryValue::Dword(std::uint32_t number)
{
    RegistryValue value;
    value.type = REG_DWORD;
    value.number = number;
    return value;
}

RegistryValue RegistryValue::Qword(std::uint64_t number)
{
    RegistryValue value;
    value.type = REG_QWORD;
    value.number = number;
    return value;
}

RegistryValue RegistryValue::Binary(std::vector<std::uint8_t> bytes)
{
    RegistryValue value;
    value.type = REG_BINARY;
    value.bytes = std::move(bytes);
    return value;
}

RegistryValue RegistryValue::Typed(DWORD type, std::vector<std::uint8_t> bytes)
{
    RegistryValue value;
    value.type = type;
    value.bytes = std::move(bytes);
    return value;
}

namespace {

void AppendText(std::vector<std::uint8_t>& out, const std::string& text, bool wide)
{
    if (!wide) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        return;
    }
    for (char16_t unit : Utf8ToUtf16(text)) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

} // namespace

std::vector<std::uint8_t> RegistryValue::Encode(bool wide) const
{
    if (!bytes.empty()) {
        return bytes;
    }
    std::vector<std::uint8_t> out;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        AppendText(out, strings.empty() ? std::string() : strings.front(), wide);
        break;
    case REG_MULTI_SZ:
        for (const auto& text : strings) {
            AppendText(out, text, wide);
        }
        AppendText(out, std::string(), wide);
        break;
    case REG_DWORD:
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        }
        break;
    case REG_QWORD:
        for (int i = 0; i < 8; ++i) {
            out.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        }
        break;
    default:
        out = bytes;
        break;
    }
    return out;
}

Device::~Device() = default;
Machine::~Machine() = default;

std::vector<DeviceNode> Machine::GetDeviceNodes()
{
    return {};
}

std::shared_ptr<const DeviceNodeSnapshot> Machine::GetDeviceNodeSnapshot()
{
    return std::make_shared<const DeviceNodeSnapshot>(GetDeviceNodes());
}

std::optional<RegistryKey> Machine::GetRegistryKey(HKEY root, const std::string& path)
{
    // Read at every call: the settings are few and seldom read, and a change
    // of the file is seen at once.
    return ReadRegistryStore(RegistryStorePath()).Find(root, path);
}

std::vector<Volume> Machine::GetVolumes()
{
    return {};
}

std::vector<RemovableDrive> Machine::GetRemovableDrives()
{
    return {};
}

std::vector<std::uint8_t> Machine::GetFirmwareTable(DWORD, DWORD)
{
    return {};
}

DWORD Machine::ReadFirmwareVariable(const std::string&, std::vector<std::uint8_t>&)
{
    return ERROR_INVALID_FUNCTION;
}

DWORD Machine::WriteFirmwareVariable(const std::string&, std::span<const std::uint8_t>)
{
    return ERROR_INVALID_FUNCTION;
}

DWORD Machine::RegisterRootDevice(const RootDevice&)
{
    return ERROR_NOT_SUPPORTED;
}

DWORD Machine::InstallRootDevice(const std::string&, const std::optional<InstalledDriver>&)
{
    return ERROR_NOT_SUPPORTED;
}

DWORD Machine::RemoveRootDevice(const std::string&)
{
    return ERROR_NOT_SUPPORTED;
}

DWORD Machine::UpdateDeviceDriver(const std::string&, const InstalledDriver&)
{
    return ERROR_NOT_SUPPORTED;
}

void Machine::Sleep(DWORD milliseconds)
{
    Common::GetClock().Sleep(milliseconds);
}

std::uint64_t Machine::GetSystemTimeAsFileTime()
{
    return Common::GetClock().GetSystemTimeAsFileTime();
}

DWORD EmptyMachine::OpenDevice(const std::string&, DWORD, std::shared_ptr<Device>&)
{
    return ERROR_FILE_NOT_FOUND;
}

namespace {

struct MachineSlots {
    std::mutex mutex;  // guards the factory and the default machine
    std::function<std::unique_ptr<Machine>()> factory;
    std::unique_ptr<Machine> defaultMachine;
    std::atomic<Machine*> scoped{nullptr};
};

MachineSlots& Slots()
{
    static MachineSlots slots;
    return slots;
}

} // namespace

Machine& GetMachine()
{
    MachineSlots& slots = Slots();
    if (Machine* scoped = slots.scoped.load()) {
        return *scoped;
    }
    std::lock_guard<std::mutex> lock(slots.mutex);
    if (!slots.defaultMachine) {
        if (slots.factory) {
            slots.defaultMachine = slots.factory();
        }
        if (!slots.defaultMachine) {
            slots.defaultMachine = std::make_unique<EmptyMachine>();
        }
    }
    return *slots.defaultMachine;
}

void SetDefaultMachineFactory(std::function<std::unique_ptr<Machine>()> factory)
{
    MachineSlots& slots = Slots();
    std::lock_guard<std::mutex> lock(slots.mutex);
    slots.factory = std::move(factory);
    slots.defaultMachine.reset();
}

void ResetDefaultMachine()
{
    MachineSlots& slots = Slots();
    std::lock_guard<std::mutex> lock(slots.mutex);
    slots.defaultMachine.reset();
}

ScopedMachine::ScopedMachine(Machine& machine)
    : machine_(&machine), previous_(Slots().scoped.exchange(&machine))
{
}

ScopedMachine::ScopedMachine(std::unique_ptr<Machine> machine)
    : owned_(std::move(machine)), machine_(owned_.get()), previous_(Slots().scoped.exchange(owned_.get()))
{
}

ScopedMachine::~ScopedMachine()
{
    Slots().scoped.store(previous_);
}

} // namespace win
