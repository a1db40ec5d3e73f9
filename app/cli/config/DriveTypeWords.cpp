#include "app/cli/config/DriveTypeWords.h"

namespace VWDCML_PRIVATE {

namespace {

struct DriveTypeWordRow {
    const char* word;
    const char* interfaceValue;
    bool accepted;
};

const DriveTypeWordRow kDriveTypeWordRows[] = {
    {"parallelscsi", "ATTR_VALUE_INTERFACE_PARALLEL", true},
    {"sas", "ATTR_VALUE_INTERFACE_SAS", true},
    {"saslogical", "ATTR_VALUE_INTERFACE_SAS_LOGICAL", true},
    {"sata", "ATTR_VALUE_INTERFACE_SATA", true},
    {"satalogical", "ATTR_VALUE_INTERFACE_SATA_LOGICAL", true},
    {"ss_sas", "ATTR_VALUE_INTERFACE_SAS_SSD", true},
    {"ss_sata", "ATTR_VALUE_INTERFACE_SATA_SSD", true},
    {"sata_smr_dm", "ATTR_VALUE_INTERFACE_SATA_SMR_DM", false},
    {"sas_smr_dm", "ATTR_VALUE_INTERFACE_SAS_SMR_DM", false},
};

} // namespace

bool IsAcceptedDriveTypeWord(const std::string& word)
{
    for (const DriveTypeWordRow& row : kDriveTypeWordRows) {
        if (word == row.word)
            return row.accepted;
    }
    return false;
}

std::string DriveTypeWordOf(const std::string& interfaceValue)
{
    for (const DriveTypeWordRow& row : kDriveTypeWordRows) {
        if (interfaceValue == row.interfaceValue)
            return row.word;
    }
    return "";
}

} // namespace VWDCML_PRIVATE
