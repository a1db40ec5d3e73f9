/*
 * Turns the path fields of a controller answer into bit maps and a list of attribute maps. Fields
 * are looked up by name in the layout that the caller names, so one piece of code serves different
 * answers that share these field names. The list builder takes both maps first, then walks the
 * bits and reads port and box only for reported paths.
 */
#include "devicemodel/operations/discovery/MultiDomainPaths.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"

namespace Operations {

namespace {

constexpr unsigned kPathCount = 8;

} // namespace

std::uint8_t ReportedPathMap(const char* structure, std::span<const std::uint8_t> answer)
{
    // A path flagged only as failed still counts as reported: present 0x05 and failure 0x02 give
    // 0x07, so the list has three entries and the second has the failure status.
    return static_cast<std::uint8_t>(FieldValue(structure, "bRedundantPathPresentMap", answer) |
                                     FieldValue(structure, "bRedundantPathFailureMap", answer));
}

std::uint8_t FailedPathMap(const char* structure, std::span<const std::uint8_t> answer)
{
    return static_cast<std::uint8_t>(FieldValue(structure, "bRedundantPathFailureMap", answer));
}

Core::AttributeValueList MultiDomainPathList(const char* structure, std::span<const std::uint8_t> answer,
                                             const std::string& bay)
{
    const std::uint8_t reported = ReportedPathMap(structure, answer);
    const std::uint8_t failed = FailedPathMap(structure, answer);
    const std::uint64_t active = FieldValue(structure, "bActivePathNumber", answer);
    Core::AttributeValueList paths;
    for (unsigned i = 0; i < kPathCount; ++i) {
        if (((reported >> i) & 1) == 0)
            continue;
        // Bits and the active path number count from 0 but the field names from 1: bit 2 reads
        // sMultiPathPort3 and bMultiPathBox3.
        const std::string number = std::to_string(i + 1);
        Core::AttributeMap path;
        path.Insert({"ATTR_NAME_PORT", FieldText(structure, "sMultiPathPort" + number, answer)});
        path.Insert({"ATTR_NAME_BOX", Common::UInt64ToString(FieldValue(structure, "bMultiPathBox" + number, answer))});
        if (!bay.empty())
            path.Insert({"ATTR_NAME_BAY", bay});
        path.Insert({"ATTR_NAME_MULTI_DOMAIN_STATUS", ((failed >> i) & 1) != 0
                                                          ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                                                          : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"});
        path.Insert({"ATTR_NAME_IS_PATH_ACTIVE",
                     active == i ? "ATTR_VALUE_IS_PATH_ACTIVE_TRUE" : "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"});
        paths.PushBack(Core::AttributeValue(path));
    }
    return paths;
}

} // namespace Operations
