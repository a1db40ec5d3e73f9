#pragma once
// Host bus adapters and NVMe devices of a machine description. A CSMI host
// bus adapter describes its SAS topology as nested links: each link names
// the phys of the adapter (or of the expander it is listed in) and the
// device wired to them, and an expander lists its own links:
//
//   "hba": {"phyCount": 8, "links": [
//     {"phys": [0, 1, 2, 3], "expander": {"id": "front", "phyCount": 25, "links": [
//        {"phy": 0, "drive": {"id": "d0", "interface": "SAS", "sizeGiB": 600}},
//        {"phy": 24, "virtual": true, "enclosure": {"productId": "SXB24 ENCL G2"}}]}},
//     {"phy": 4, "drive": {"id": "boot", "interface": "SATA", "ssd": true, "sizeGiB": 240}}]}
//
// Any other host bus adapter lists its drives: "hba": {"drives": [...]}.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <string>

namespace Sim {

HostBusAdapter ReadHostBusAdapterDescription(const nlohmann::json& value, const std::string& path,
                                             const Adapter& adapter, std::size_t adapterIndex);
NvmeDrive ReadNvmeDescription(const nlohmann::json& value, const std::string& path, const Adapter& adapter,
                              std::size_t adapterIndex);
AacInterface ReadAacDescription(const nlohmann::json& value, const std::string& path);

} // namespace Sim
