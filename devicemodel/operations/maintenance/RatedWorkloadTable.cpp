#include "devicemodel/operations/maintenance/ReadPhysicalDriveExtInfo.h"

namespace Operations {

namespace {

struct RatedWorkload {
    const char* modelPart; // found anywhere in the model text
    std::uint32_t terabytesPerYear;
};

// Drives that report no rated workload of their own; searched in order.
constexpr RatedWorkload kRatedWorkloads[] = {
    {"ST3000NC002", 180},
    {"ST3000DM001", 55},
};

} // namespace

std::uint32_t GetRatedWorkloadForModel(const std::string& model)
{
    for (const RatedWorkload& row : kRatedWorkloads)
        if (model.find(row.modelPart) != std::string::npos)
            return row.terabytesPerYear;
    return 0;
}

} // namespace Operations
