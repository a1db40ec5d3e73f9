/*
 * Turns the JSON descriptions of drives, configuration areas, tape drives and enclosures into the
 * model's structures, and writes the first three back. The readers check ranges and combinations
 * as they go and report a bad field through Fail with its path. Later defaults lean on fields read
 * earlier, so the order of reads matters: a drive's type and size feed its model text, and its
 * block count then bounds the configuration area.
 */
#include "platform/sim/DriveDescription.h"

#include "platform/sim/DriveDiagnosticsDescription.h"
#include "platform/sim/DriveWorkload.h"
#include "platform/sim/EnclosureFirmware.h"
#include "platform/sim/SepRecords.h"

namespace Sim {

using Json::Fail;
using Json::Join;
using nlohmann::json;

// The vector holds the caller's pointers, not copies of the text, so the names in `more` must
// outlive it, as string literals do. A key newly read by ReadDriveFields belongs here too, or a
// caller that checks against this list would refuse it.
std::vector<const char*> DriveFieldNames(std::initializer_list<const char*> more)
{
    std::vector<const char*> names = {"interface",   "ssd",         "vendor",         "model",
                                      "serialNumber", "firmware",    "sizeGiB",        "blocks",
                                      "blockSize",   "rpm",         "failed",         "temperature",
                                      "maxTemperature", "powerOnHours", "enduranceUsedPercent", "sasAddress",
                                      "designators", "workload", "errorLog", "cachedDiagnostics",
                                      "stagedFirmware", "inquiryVersion", "activateMicrocode", "mnpStatistics",
                                      "sanitizeEstimate", "sanitizePage"};
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::vector<const char*> TapeFieldNames(std::initializer_list<const char*> more)
{
    std::vector<const char*> names = {"vendor", "productId", "serialNumber", "firmware", "sasAddress", "obdr",
                                      "cdromMode", "stagedFirmware"};
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The length is judged before padding, so the result has exactly 16 characters: "SXB12 ENCL" has
// 10 and gains six blanks. A padded text passes the same check when it is read again.
std::string ProductIdField(const json& value, const std::string& path, const char* key, const std::string& fallback)
{
    std::string text = Json::GetString(value, path, key, fallback);
    if (text.size() > 16) {
        Fail(Join(path, key), "a product identification has at most 16 characters");
    }
    text.resize(16, ' ');
    return text;
}

void ReadDriveFields(const json& d, const std::string& p, const std::string& key, std::uint64_t sasAddress,
                     PhysicalDrive& drive)
{
    const std::string interface = Json::GetString(d, p, "interface", "SAS");
    if (interface != "SAS" && interface != "SATA") {
        Fail(Join(p, "interface"), "expected \"SAS\" or \"SATA\"");
    }
    drive.sata = interface == "SATA";
    drive.ssd = Json::GetBool(d, p, "ssd", false);
    // The range alone would let sizes such as 1024 through; the test below narrows it to the two
    // accepted ones.
    drive.blockSize = static_cast<std::uint16_t>(Json::GetUInt(d, p, "blockSize", 512, 4096, 512));
    if (drive.blockSize != 512 && drive.blockSize != 4096) {
        Fail(Join(p, "blockSize"), "expected 512 or 4096");
    }
    // The upper limits keep byte counts within 64 bits: 2^20 GiB is 2^50 bytes, and 2^48 blocks of
    // 4096 bytes are 2^60.
    const auto gib = Json::FindUInt(d, p, "sizeGiB", 1, 1ull << 20);
    const auto blocks = Json::FindUInt(d, p, "blocks", 1, 1ull << 48);
    if (gib && blocks) {
        Fail(Join(p, "blocks"), "give sizeGiB or blocks, not both");
    }
    if (!gib && !blocks) {
        Fail(Join(p, "sizeGiB"), "missing");
    }
    // A sizeGiB of 1 gives 2,097,152 blocks of 512 bytes or 262,144 of 4096, so the block size
    // must be read first. Using gib without a test here relies on Fail not returning.
    drive.blocks = blocks ? *blocks : (*gib << 30) / drive.blockSize;
    drive.rpm = static_cast<std::uint32_t>(Json::GetUInt(d, p, "rpm", 0, 20000, drive.ssd ? 1 : 10000));
    if (drive.ssd && drive.rpm != 1) {
        Fail(Join(p, "rpm"), "a solid-state drive reports 1");
    }
    drive.vendor = Json::GetString(d, p, "vendor", "ORRIN");
    // The default joins kind, interface and whole GiB: a 480 GiB SATA solid-state drive becomes
    // "OSA480G". The size is worked back from the block count, rounding down, so it also serves
    // descriptions that give "blocks".
    drive.model = Json::GetString(d, p, "model",
                                  std::string(drive.ssd ? "OS" : "OH") + (drive.sata ? "A" : "S") +
                                      std::to_string((drive.blocks * drive.blockSize) >> 30) + "G");
    // Hashing the key gives the same serial number on each run. The word in front keeps a drive, a
    // tape drive and an enclosure that share a key from hashing the same text.
    drive.serialNumber = Json::GetString(d, p, "serialNumber", "ODR" + Json::HexDigits(Json::Fnv1a("drive" + key), 8));
    drive.firmware = Json::GetString(d, p, "firmware", drive.ssd ? "S310" : "H104");
    // Takes the revision set just above, so it must follow that line.
    ReadFirmwareStore(d, p, drive.firmware, drive.firmwareStore);
    ReadMicrocodeReport(d, p, drive.microcode);
    drive.failed = Json::GetBool(d, p, "failed", false);
    drive.temperature = static_cast<std::uint8_t>(Json::GetUInt(d, p, "temperature", 0, 120, 30));
    drive.maxTemperature = static_cast<std::uint8_t>(Json::GetUInt(d, p, "maxTemperature", 0, 120, 40));
    drive.powerOnHours = static_cast<std::uint16_t>(Json::GetUInt(d, p, "powerOnHours", 0, 0xFFFF, 1200));
    // The gauge holds hundredths of a percent up to 7FFFh: a drive can report
    // well past its rated endurance.
    drive.enduranceUsedPercent = static_cast<std::uint16_t>(Json::GetUInt(d, p, "enduranceUsedPercent", 0, 327, 0));
    // Without the key the estimate is not assigned here, and WriteDriveFields writes it only when
    // it is set.
    if (Json::Has(d, "sanitizeEstimate"))
        drive.sanitizeEstimate = static_cast<std::uint16_t>(Json::GetUInt(d, p, "sanitizeEstimate", 1, 0xFFFF, 1));
    drive.sanitizePage = Json::GetBool(d, p, "sanitizePage", true);
    drive.sasAddress = Json::FindHex(d, p, "sasAddress", 16).value_or(sasAddress);
    drive.designators = Json::GetBool(d, p, "designators", true);
    ReadDriveWorkload(d, p, drive);
    ReadDriveDiagnostics(d, p, drive);
}

// The size goes out as blocks alone: ReadDriveFields refuses both sizes together, and a block
// count need not be a whole number of GiB.
json WriteDriveFields(const PhysicalDrive& d)
{
    json drive = {{"interface", d.sata ? "SATA" : "SAS"},
            {"ssd", d.ssd},
            {"vendor", d.vendor},
            {"model", d.model},
            {"serialNumber", d.serialNumber},
            {"firmware", d.firmware},
            {"blocks", d.blocks},
            {"blockSize", d.blockSize},
            {"rpm", d.rpm},
            {"failed", d.failed},
            {"temperature", d.temperature},
            {"maxTemperature", d.maxTemperature},
            {"powerOnHours", d.powerOnHours},
            {"enduranceUsedPercent", d.enduranceUsedPercent},
            {"sasAddress", Json::HexDigits(d.sasAddress, 16)},
            {"designators", d.designators}};
    if (d.sanitizeEstimate)
        drive["sanitizeEstimate"] = *d.sanitizeEstimate;
    // The reader assumes true when the key is absent, so only false needs writing.
    if (!d.sanitizePage)
        drive["sanitizePage"] = false;
    WriteFirmwareStore(d.firmware, d.firmwareStore, drive);
    WriteMicrocodeReport(d.microcode, drive);
    WriteDriveWorkload(d, drive);
    WriteDriveDiagnostics(d, drive);
    return drive;
}

// Call it after ReadDriveFields: the drive's block size and block count decide whether an area is
// allowed and where it lies.
ConfigurationArea ReadConfigurationArea(const json& a, const std::string& p, const PhysicalDrive& drive)
{
    constexpr std::uint32_t kDefaultBlocks = 48;  // room for the record's 256 drive entries
    constexpr std::uint32_t kMaxBlocks = 16384;  // 8 MiB
    ConfigurationArea area;
    if (drive.blockSize != 512) {
        Fail(p, "the configuration area is kept on drives of 512-byte blocks");
    }
    if (a.is_boolean()) {
        if (!a.get<bool>()) {
            Fail(p, "leave the key out for a drive without a configuration area");
        }
        area.blocks = kDefaultBlocks;
    } else {
        Json::ExpectObject(a, p, {"startBlock", "blocks", "unreadable", "content"});
        area.content = Json::FindHexBytes(a, p, "content").value_or(std::vector<std::uint8_t>{});
        // Rounds up to whole blocks: 512 bytes need 1, 513 need 2. Empty content needs 0, which
        // selects the default size below instead of an empty area.
        const std::uint64_t needed = (area.content.size() + 511) / 512;
        area.blocks = static_cast<std::uint32_t>(
            Json::GetUInt(a, p, "blocks", 1, kMaxBlocks, needed != 0 ? needed : kDefaultBlocks));
        // Catches an explicit "blocks" that is too small for the content.
        if (needed > area.blocks) {
            Fail(Join(p, "content"), "longer than the area's " + std::to_string(area.blocks) + " blocks");
        }
        area.unreadable = Json::GetBool(a, p, "unreadable", false);
    }
    // Must come before the subtraction below, which is unsigned and would wrap to a huge start
    // block if the area were larger than the drive.
    if (area.blocks > drive.blocks) {
        Fail(Join(p, "blocks"), "larger than the drive");
    }
    // The highest start block at which the area still fits, also used as the default: 48 blocks on
    // a drive of 2,097,152 start at 2,097,104.
    const std::uint64_t last = drive.blocks - area.blocks;
    area.startBlock = a.is_object() ? Json::GetUInt(a, p, "startBlock", 0, last, last) : last;
    return area;
}

// The result is an object even if the description said true, with start and size spelled out.
// Empty content is left out, and the reader turns the missing key back into empty content.
json WriteConfigurationArea(const ConfigurationArea& area)
{
    json a = {{"startBlock", area.startBlock}, {"blocks", area.blocks}, {"unreadable", area.unreadable}};
    if (!area.content.empty()) {
        a["content"] = Json::ToHex(area.content);
    }
    return a;
}

void ReadTapeFields(const json& t, const std::string& p, const std::string& key, std::uint64_t sasAddress,
                    TapeDrive& tape)
{
    // Read first because the vendor default depends on it, as does the CD-ROM check at the end.
    tape.obdr = Json::GetBool(t, p, "obdr", false);
    // The maker's disaster-recovery drives identify with its short vendor id.
    tape.vendor = Json::GetString(t, p, "vendor", tape.obdr ? "QS" : "ORRIN");
    // The limits here follow the fixed text fields of standard INQUIRY data: 8 characters for the
    // vendor, 16 for the product, 4 for the revision.
    if (tape.vendor.size() > 8) {
        Fail(Join(p, "vendor"), "a vendor identification has at most 8 characters");
    }
    tape.productId = ProductIdField(t, p, "productId", "OR-LTO7 SAS");
    tape.serialNumber = Json::GetString(t, p, "serialNumber", "OTP" + Json::HexDigits(Json::Fnv1a("tape" + key), 8));
    tape.firmware = Json::GetString(t, p, "firmware", "T310");
    if (tape.firmware.size() != 4) {
        Fail(Join(p, "firmware"), "the revision level has four characters");
    }
    ReadFirmwareStore(t, p, tape.firmware, tape.firmwareStore);
    tape.sasAddress = Json::FindHex(t, p, "sasAddress", 16).value_or(sasAddress);
    tape.cdromMode = Json::GetBool(t, p, "cdromMode", false);
    if (tape.cdromMode && !tape.obdr) {
        Fail(Join(p, "cdromMode"), "only a drive with disaster recovery answers as a CD-ROM");
    }
}

json WriteTapeFields(const TapeDrive& t)
{
    json tape = {{"vendor", t.vendor},         {"productId", t.productId}, {"serialNumber", t.serialNumber},
                 {"firmware", t.firmware},     {"sasAddress", Json::HexDigits(t.sasAddress, 16)},
                 {"obdr", t.obdr},             {"cdromMode", t.cdromMode}};
    WriteFirmwareStore(t.firmware, t.firmwareStore, tape);
    return tape;
}

// The drive and tape readers leave the check of key names to their callers; this one checks the
// object against its own list, so a new key must be added there as well.
Enclosure ReadEnclosureDescription(const json& e, const std::string& p, const std::string& key,
                                   std::uint64_t sasAddress)
{
    Json::ExpectObject(e, p,
                       {"id", "vendor", "productId", "serialNumber", "firmware", "sasAddress", "bays",
                        "componentVersion", "configurationMode", "currentConfigurationMode", "zoning", "records",
                        "stagedFirmware", "restartMilliseconds"});
    Enclosure enclosure;
    enclosure.id = Json::GetString(e, p, "id", "");
    enclosure.vendor = Json::GetString(e, p, "vendor", "ORRIN");
    if (enclosure.vendor.size() > 8) {
        Fail(Join(p, "vendor"), "a vendor identification has at most 8 characters");
    }
    enclosure.productId = ProductIdField(e, p, "productId", "SXB12 ENCL");
    enclosure.serialNumber =
        Json::GetString(e, p, "serialNumber", "OEN" + Json::HexDigits(Json::Fnv1a("enclosure" + key), 8));
    enclosure.firmware = Json::GetString(e, p, "firmware", "3.10");
    if (enclosure.firmware.size() != 4) {
        Fail(Join(p, "firmware"), "the revision level has four characters");
    }
    enclosure.restartMilliseconds = static_cast<std::uint32_t>(Json::GetUInt(
        e, p, "restartMilliseconds", 0, 3600000, kDefaultEnclosureRestartMilliseconds));
    enclosure.sasAddress = Json::FindHex(e, p, "sasAddress", 16).value_or(sasAddress);
    // Runs once firmware, restart time and address are set, but before bays, component version and
    // modes are read, so it must not count on those.
    PowerOnEnclosure(e, p, enclosure);
    enclosure.bays = static_cast<std::uint8_t>(Json::GetUInt(e, p, "bays", 1, 255, 12));
    enclosure.componentVersion = Json::GetString(e, p, "componentVersion", "0126");
    if (enclosure.componentVersion.size() != 4) {
        Fail(Join(p, "componentVersion"), "a component version has four characters");
    }
    // Any byte: a processor may hold modes this system cannot set.
    enclosure.configurationMode = static_cast<std::uint8_t>(Json::GetUInt(e, p, "configurationMode", 0, 255, 0));
    // Assigned only when the key is present; otherwise the field is left as it was, which keeps a
    // missing mode apart from an explicit 0.
    if (Json::Has(e, "currentConfigurationMode")) {
        enclosure.currentConfigurationMode =
            static_cast<std::uint8_t>(Json::GetUInt(e, p, "currentConfigurationMode", 0, 255, 0));
    }
    enclosure.zoning = Json::GetBool(e, p, "zoning", false);
    ReadSepRecords(e, p, enclosure.records);
    return enclosure;
}

} // namespace Sim
