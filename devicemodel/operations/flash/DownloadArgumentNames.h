#pragma once
// Names of the arguments and answers the firmware download operations share.

namespace Operations::DownloadArgument {

inline constexpr const char* kAddress = "ATTR_NAME_BUFFER_ADDRESS";
inline constexpr const char* kSize = "ATTR_NAME_BUFFER_SIZE";
inline constexpr const char* kMode = "ATTR_NAME_SCSI_WRITE_BUFFER_MODE";
inline constexpr const char* kBufferId = "ATTR_NAME_SCSI_WRITE_BUFFER_ID";
inline constexpr const char* kTransferSize = "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE";
inline constexpr const char* kSubcommand = "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND";
inline constexpr const char* kInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";
inline constexpr const char* kMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";

} // namespace Operations::DownloadArgument
