#pragma once
// Product data of the system: the controller boards it knows (PCI
// identifiers, code names, firmware families), their marketing names and the
// list of supported controllers. Controller discovery, the controller
// information read and the simulated machine read these same tables.
//
// Code names and families are the attribute-value texts themselves
// ("ATTR_VALUE_CONTROLLER_NAME_...", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_...").
#include <cstdint>
#include <span>
#include <string>

namespace Common::ProductData {

inline constexpr std::uint16_t kMakerVendorId = 0x1F3A;
inline constexpr const char* kGenericControllerName = "ATTR_VALUE_CONTROLLER_NAME_GENERIC";
inline constexpr const char* kUnknownFirmwareFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN";

// A board known by all four PCI identifiers.
struct ControllerFullId {
    std::uint16_t subsystemVendorId;  // 0 only in the terminating row
    std::uint16_t pciVendorId;
    std::uint16_t pciDeviceId;
    std::uint16_t subsystemDeviceId;
    const char* controllerName;
    const char* firmwareFamily;
};

// 28 rows followed by one terminating row of zeros and empty texts.
std::span<const ControllerFullId> ControllerFullIdRows();
inline constexpr std::size_t kControllerFullIdRowCount = 28;

// A board known by its subsystem identifier: (subsystem vendor id << 16 |
// subsystem device id) as unsigned decimal text.
struct ControllerBoard {
    const char* subsystemId;
    const char* controllerName;
    const char* firmwareFamily;
};

// The entries in their fixed order (128 entries, 120 distinct identifiers,
// 110 distinct names); a later entry for an identifier replaces an earlier one.
std::span<const ControllerBoard> ControllerBoards();

// The code name of a board from its PCI identifiers: a full-identifier row
// first, then the subsystem identifier alone (a later entry wins); empty when
// the product data does not know the board.
std::string FindControllerName(std::uint16_t subsystemVendorId, std::uint16_t subsystemDeviceId,
                               std::uint16_t pciVendorId, std::uint16_t pciDeviceId);

struct ControllerMarketingName {
    const char* controllerName;
    const char* marketingName;
};

// One row per code name that the identity tables can give (113 rows,
// the generic name included).
std::span<const ControllerMarketingName> ControllerMarketingNames();

// Code names that no identity table gives (five rows): boards a controller
// read may still name, shown by the command line like the others. Kept apart
// so that the marketing table keeps its count.
std::span<const ControllerMarketingName> AdditionalControllerMarketingNames();

struct StorageSystemMarketingName {
    const char* storageSystemName; // "ATTR_VALUE_STORAGE_SYSTEM_NAME_..."
    const char* marketingName;
};

// The storage-system models (nine rows) and their marketing names.
std::span<const StorageSystemMarketingName> StorageSystemMarketingNames();

// The 54 controller names the product supports.
std::span<const char* const> SupportedControllerNames();

// The 20 code names of the Varrow family that are host bus adapters.
std::span<const char* const> HostBusAdapterControllerNames();

// The three code names whose firmware "2.04" must be upgraded.
std::span<const char* const> Firmware204UpgradeControllerNames();

// The one model whose encryption configuration can be locked out.
const char* EncryptionLockoutControllerName();

// A controller model whose surface analysis needs a firmware version of at
// least `minimumVersion` (compared in single precision, strictly below).
struct SurfaceAnalysisFirmwareRow {
    const char* controllerName;
    float minimumVersion;
};

// Seven rows: two models at 1.74, the cache-cap exemption model at 2.02 and
// four at 5.18 (the three "2.04" models among them).
std::span<const SurfaceAnalysisFirmwareRow> SurfaceAnalysisFirmwareRows();

// The model whose transformation cache may exceed 65535 only from firmware
// 1.22 on: the second designated model of the capability model.
const char* SecondStripeDefaultsControllerName();
inline const char* CacheCapExemptionControllerName() { return SecondStripeDefaultsControllerName(); }
inline constexpr float kCacheCapExemptionMinimumVersion = 1.22f;

// The two Feldspar models whose read/write cache ratio cannot be configured.
std::span<const char* const> FixedCacheRatioControllerNames();
// Whether a code name ("ATTR_VALUE_CONTROLLER_NAME_...") is one of them.
bool HasFixedCacheRatio(const std::string& codeName);
// The one model that always offers volumes on demand (VOD), whatever its
// feature bits say.
const char* VodControllerName();

// The two models with a default stripe-size row of their own in the
// controller capability model: the first wins over the firmware family, the
// second applies only when the family has no row.
const char* FirstStripeDefaultsControllerName();
const char* SecondStripeDefaultsControllerName();

// PCI subsystem identifier text (as in an adapter's address, 8 hexadecimal
// digits) of the one model that reports its external logical-device
// identifiers with reversed 4-byte groups.
const char* ReversedLogicalIdentifierSubsystemId();

// The boards whose controller-local NVRAM has the older 1024-byte layout,
// in the board table's subsystem-identifier form (subsystem vendor id << 16
// | subsystem device id): ten identifiers.
std::span<const std::uint32_t> TamberBoardIds();
inline constexpr std::size_t kTamberBoardIdCount = 10;

// A controller's dwBoardID holds the subsystem device id in its upper half
// and the vendor id in its lower one: exchanging the halves gives the board
// table's form.
constexpr std::uint32_t SwapWordHalves(std::uint32_t value)
{
    return (value << 16) | (value >> 16);
}

// PCI vendor and device identifier of each family's controller chip, for the
// boards that the full-identifier rows do not list.
struct ControllerChip {
    const char* firmwareFamily;
    std::uint16_t pciVendorId;
    std::uint16_t pciDeviceId;
};
std::span<const ControllerChip> ControllerChips();


// --- Enclosures --------------------------------------------------------------
// Enclosures and their processors report 16-character SCSI product ids,
// padded with blanks; ids and keys are compared as whole texts.

// A product id that belongs to a model group.
struct EnclosureGroupRow {
    const char* productId;
    const char* groupKey;
};

// The 20 source product ids of the 7 model groups.
std::span<const EnclosureGroupRow> EnclosureGroupRows();

// Product ids that begin with these three characters belong to the internal
// or external variant group when the controller above is of the TVX_KESTLE
// firmware family.
const char* InternalEnclosurePrefix();
const char* ExternalEnclosurePrefix();
const char* InternalVariantGroupKey();
const char* ExternalVariantGroupKey();

struct EnclosureName {
    const char* key;  // a product id or a group key
    const char* marketingName;
};

// 19 rows: the keys of groups 3, 4 and 5 and 16 product ids.
std::span<const EnclosureName> EnclosureMarketingNames();
inline constexpr const char* kDefaultEnclosureMarketingName = "Storage Enclosure";

// 10 rows of processor product ids (two share one name).
std::span<const EnclosureName> SepMarketingNames();
inline constexpr const char* kDefaultSepMarketingName = "SEP";

// Model sets that decide how the processor's component versions are read,
// compared with the trimmed group key: three older models read the 7-slot
// version buffer, the one group of the 22-slot model set the element
// descriptors.
std::span<const char* const> SevenSlotEnclosureModels();
const char* TwentyTwoSlotEnclosureModel();

// Processor product ids that offer the configuration mode (two models) and
// zoning (three ids of one family).
std::span<const char* const> ConfigurationModeEnclosureProducts();
std::span<const char* const> ZoningEnclosureProducts();

// Processors whose manufacturing records can be read: the expander card's
// product id (its expander chip's revision) and eight enclosure names (the
// I/O module's and first backplane's records), compared with the name the
// enclosure name table gives, all 16 characters.
const char* ExpanderCardName();
std::span<const char* const> RecordEnclosureNames();


// --- Host bus adapters ---------------------------------------------------------
// The maker's own plain host bus adapters: subsystem identifier ((subsystem
// vendor id << 16) + subsystem device id as unsigned decimal text), marketing
// name and code-name value ("ATTR_VALUE_HBA_NAME_...").
struct HostBusAdapterModel {
    const char* subsystemId;
    const char* marketingName;
    const char* hbaName;
};

// Five models.
std::span<const HostBusAdapterModel> HostBusAdapterModels();



// --- Physical drives -------------------------------------------------------------

// The maker's drive model numbers (11 characters each) whose sanitize erase
// is known to work even when the drive does not report its sanitize page:
// 19 models followed by one empty entry that ends the list.
std::span<const char* const> SanitizeWhitelist();
inline constexpr std::size_t kSanitizeWhitelistModelCount = 19;

// A drive model that reports no minimum good firmware although three early
// revisions of it need an update: its 40-byte model field trimmed (the
// vendor field "ATA" padded to 8 characters, then the model number), the
// three revisions and the revision they need.
struct FirmwareQuirk {
    const char* model;
    const char* affectedRevisions[3];
    const char* minimumRevision;
};
const FirmwareQuirk& MinimumFirmwareQuirk();

// The one controller model whose internal bays 6 and 7 sit at different
// distances from its memory: bay 6 of box 0 farthest, bay 7 closest.
const char* LocationHintControllerName();

} // namespace Common::ProductData
