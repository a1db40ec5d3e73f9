#pragma once
// Requests carried by IOCTL_SCSI_MINIPORT: the miniport header that every
// such buffer starts with, the controller pass-through of the array drivers
// ("BRDCISS"), and the signatures, control codes and sizes of the CSMI, AAC
// and NVMe miniport requests. Wire layouts, little-endian.
#include "platform/WinTypes.h"

#include <cstddef>

namespace win {

struct SRB_IO_CONTROL {
    ULONG HeaderLength;
    UCHAR Signature[8];
    ULONG Timeout;
    ULONG ControlCode;
    ULONG ReturnCode;
    ULONG Length;
};
static_assert(sizeof(SRB_IO_CONTROL) == 28);
static_assert(offsetof(SRB_IO_CONTROL, Signature) == 4);
static_assert(offsetof(SRB_IO_CONTROL, Timeout) == 12);
static_assert(offsetof(SRB_IO_CONTROL, ControlCode) == 16);
static_assert(offsetof(SRB_IO_CONTROL, ReturnCode) == 20);
static_assert(offsetof(SRB_IO_CONTROL, Length) == 24);

// --- Controller pass-through ("BRDCISS") -------------------------------------

inline constexpr char CISS_SIGNATURE[8] = {'B', 'R', 'D', 'C', 'I', 'S', 'S', 0};
inline constexpr ULONG CISS_CONTROL_CODE_DATA = 2;
inline constexpr ULONG CISS_CONTROL_CODE_NO_DATA = 4;
inline constexpr ULONG CISS_TIMEOUT_SECONDS = 180;

// Transfer direction of a data request.
inline constexpr ULONG CISS_DIRECTION_NONE_GIVEN = 0;
inline constexpr ULONG CISS_DIRECTION_FROM_DEVICE = 1;
inline constexpr ULONG CISS_DIRECTION_TO_DEVICE = 2;
inline constexpr ULONG CISS_DIRECTION_NO_DATA = 4;

inline constexpr std::size_t CISS_SENSE_LENGTH = 40;

// A data request: this fixed part, then the data area (data length bytes).
struct CISS_REQUEST {
    SRB_IO_CONTROL Header;
    UCHAR LunAddress[8];
    USHORT Timeout;
    UCHAR CdbLength;
    UCHAR Reserved1;
    UCHAR Cdb[16];
    ULONG Direction;
    UCHAR Reserved2[16];
    UCHAR ScsiStatus;
    UCHAR Reserved3;
    USHORT CommandStatus;
    UCHAR Reserved4[12];
    UCHAR SenseData[CISS_SENSE_LENGTH];
    UCHAR Reserved5[16];
};
static_assert(sizeof(CISS_REQUEST) == 148);
static_assert(offsetof(CISS_REQUEST, LunAddress) == 28);
static_assert(offsetof(CISS_REQUEST, Timeout) == 36);
static_assert(offsetof(CISS_REQUEST, CdbLength) == 38);
static_assert(offsetof(CISS_REQUEST, Cdb) == 40);
static_assert(offsetof(CISS_REQUEST, Direction) == 56);
static_assert(offsetof(CISS_REQUEST, ScsiStatus) == 76);
static_assert(offsetof(CISS_REQUEST, CommandStatus) == 78);
static_assert(offsetof(CISS_REQUEST, SenseData) == 92);

// A request without data, 68 bytes in all.
struct CISS_NO_DATA_REQUEST {
    SRB_IO_CONTROL Header;
    UCHAR LunAddress[8];
    UCHAR Cdb[16];
    USHORT CommandStatus;
    UCHAR Reserved[14];
};
static_assert(sizeof(CISS_NO_DATA_REQUEST) == 68);
static_assert(offsetof(CISS_NO_DATA_REQUEST, LunAddress) == 28);
static_assert(offsetof(CISS_NO_DATA_REQUEST, Cdb) == 36);
static_assert(offsetof(CISS_NO_DATA_REQUEST, CommandStatus) == 52);

// --- CSMI ----------------------------------------------------------------------

inline constexpr char CSMI_SIGNATURE_SAS[8] = {'C', 'S', 'M', 'I', 'S', 'A', 'S', 0};
inline constexpr char CSMI_SIGNATURE_ALL[8] = {'C', 'S', 'M', 'I', 'A', 'L', 'L', 0};
inline constexpr char CSMI_SIGNATURE_LEGACY[8] = {'B', 'R', 'D', 'C', 'S', 'M', 'I', 0};
inline constexpr ULONG CSMI_TIMEOUT_SECONDS = 60;

// CSMI opcodes (the header's control code).
inline constexpr ULONG CSMI_GET_DRIVER_INFO = 1;
inline constexpr ULONG CSMI_GET_CONTROLLER_CONFIG = 2;
inline constexpr ULONG CSMI_GET_CONTROLLER_STATUS = 3;
inline constexpr ULONG CSMI_GET_PHY_INFO = 20;
inline constexpr ULONG CSMI_SMP_PASS_THROUGH = 23;
inline constexpr ULONG CSMI_SSP_PASS_THROUGH = 24;
inline constexpr ULONG CSMI_PAUSE_BACKGROUND = 37;
inline constexpr ULONG CSMI_RESUME_BACKGROUND = 38;

// Buffer sizes of the information requests (header included).
inline constexpr std::size_t CSMI_DRIVER_INFO_SIZE = 204;
inline constexpr ULONG CSMI_DRIVER_INFO_LENGTH_LEGACY = 172;
inline constexpr ULONG CSMI_DRIVER_INFO_LENGTH = 176;
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SIZE_LEGACY = 196;
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SIZE = 208;
inline constexpr std::size_t CSMI_CONTROLLER_STATUS_SIZE = 64;
inline constexpr std::size_t CSMI_PHY_INFO_SIZE = 2080;
inline constexpr std::size_t CSMI_SMP_PASS_THROUGH_SIZE = 2092;
inline constexpr std::size_t CSMI_SSP_PASS_THROUGH_FIXED_SIZE = 368;
inline constexpr std::size_t CSMI_PAUSE_RESUME_SIZE = 100;

// Answer fields that the system reads, as offsets after the 28-byte header.
inline constexpr std::size_t CSMI_DRIVER_INFO_NAME = 0;  // 81 characters
inline constexpr std::size_t CSMI_DRIVER_INFO_NAME_LENGTH = 81;
inline constexpr std::size_t CSMI_DRIVER_INFO_VERSION = 162;  // major, minor, build, release (16-bit each)
inline constexpr std::size_t CSMI_CONTROLLER_STATUS_STATUS = 0;        // 32-bit
inline constexpr std::size_t CSMI_CONTROLLER_STATUS_FAILURE_CODE = 8;  // 16-bit
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SLOT = 16;         // 16-bit
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_PCI_BUS = 20;      // bus, device, function (8-bit each)
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SEGMENT_VALID = 24;  // legacy form, 16-bit
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SEGMENT = 26;        // legacy form, 16-bit
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SERIAL = 52;         // 81 characters
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_SERIAL_LENGTH = 81;
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_FIRMWARE = 134;  // "CSMIALL" form, 4 x 16-bit
inline constexpr std::size_t CSMI_CONTROLLER_CONFIG_OPTION_ROM = 142;  // "CSMIALL" form, 4 x 16-bit

inline constexpr ULONG CSMI_CONTROLLER_STATUS_OK = 1;
inline constexpr ULONG CSMI_CONTROLLER_STATUS_FAILED = 2;
inline constexpr ULONG CSMI_CONTROLLER_STATUS_OFFLINE = 3;
inline constexpr ULONG CSMI_CONTROLLER_STATUS_POWEROFF = 4;

// --- AAC management interface and NVMe miniport ---------------------------------

inline constexpr char AAC_SIGNATURE[8] = {'A', 'A', 'C', 'A', 'P', 'I', 0, 0};
inline constexpr ULONG AAC_ADAPTER_REQUEST_1 = 0x4203B;
inline constexpr ULONG AAC_ADAPTER_REQUEST_2 = 0x42033;
inline constexpr ULONG AAC_ADAPTER_COMMAND = 0x42260;
inline constexpr ULONG AAC_RAW_SRB = 0x42264;

inline constexpr char NVME_SIGNATURE[8] = {'N', 'v', 'm', 'e', 'M', 'i', 'n', 'i'};
inline constexpr ULONG NVME_PASS_THROUGH_CONTROL_CODE = 0xE0002000u;

} // namespace win
