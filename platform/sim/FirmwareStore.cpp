/*
 * Moves a device's firmware revisions and microcode report between memory and its JSON state.
 * Reading counts as a power-on: a staged revision becomes the running one and both slots end up
 * empty.
 */
#include "platform/sim/FirmwareStore.h"

#include "platform/sim/JsonFields.h"

namespace Sim {

namespace {

constexpr const char* kStaged = "stagedFirmware";

} // namespace

void ReadFirmwareStore(const nlohmann::json& device, const std::string& path, std::string& firmware,
                       FirmwareStore& slots)
{
    slots = FirmwareStore();
    // `firmware` must already hold the revision to boot, since it stays as it is when nothing is
    // staged.
    if (Json::Has(device, kStaged))
        firmware = Json::GetString(device, path, kStaged, firmware);
}

void WriteFirmwareStore(const std::string& firmware, const FirmwareStore& slots, nlohmann::json& device)
{
    // With B running unsaved over a saved A, this writes A, so the next read boots A.
    device["firmware"] = slots.saved.value_or(firmware);
    if (slots.staged)
        device[kStaged] = *slots.staged;
}

void ReadMicrocodeReport(const nlohmann::json& device, const std::string& path, MicrocodeReport& report)
{
    const MicrocodeReport plain;
    report.inquiryVersion =
        static_cast<std::uint8_t>(Json::GetUInt(device, path, "inquiryVersion", 0, 255, plain.inquiryVersion));
    report.activateMicrocode =
        static_cast<std::uint8_t>(Json::GetUInt(device, path, "activateMicrocode", 0, 3, plain.activateMicrocode));
}

void WriteMicrocodeReport(const MicrocodeReport& report, nlohmann::json& device)
{
    // The reader takes its defaults from the same plain report, so an omitted field reads back
    // unchanged.
    const MicrocodeReport plain;
    if (report.inquiryVersion != plain.inquiryVersion)
        device["inquiryVersion"] = report.inquiryVersion;
    if (report.activateMicrocode != plain.activateMicrocode)
        device["activateMicrocode"] = report.activateMicrocode;
}

} // namespace Sim
