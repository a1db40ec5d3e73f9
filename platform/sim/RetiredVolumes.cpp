#include "platform/sim/RetiredVolumes.h"

#include <algorithm>

namespace Sim {

namespace {

bool SameLayout(const RetiredVolume& retired, const LogicalDrive& ld)
{
    return retired.dataDrives == ld.dataDrives && retired.dataOffset == ld.dataOffset &&
           retired.faultToleranceMode == ld.faultToleranceMode && retired.parityGroups == ld.parityGroups &&
           retired.stripBlocks == ld.stripBlocks && retired.blocks == ld.blocks;
}

bool Covers(const RetiredVolume& retired, const LogicalDrive& ld)
{
    const bool sharesDrive = std::any_of(ld.dataDrives.begin(), ld.dataDrives.end(), [&](std::uint16_t d) {
        return std::find(retired.dataDrives.begin(), retired.dataDrives.end(), d) != retired.dataDrives.end();
    });
    return sharesDrive && ld.dataOffset < retired.dataOffset + retired.blocksPerDrive &&
           retired.dataOffset < ld.dataOffset + ld.blocksPerDrive;
}

bool IdentityInUse(const ArrayController& controller, const std::vector<std::uint8_t>& id)
{
    return std::any_of(controller.retiredVolumes.begin(), controller.retiredVolumes.end(),
                       [&](const RetiredVolume& r) { return r.uniqueId == id; }) ||
           std::any_of(controller.logicalDrives.begin(), controller.logicalDrives.end(),
                       [&](const LogicalDrive& ld) { return ld.uniqueId == id; });
}

} // namespace

void RetireLogicalDrive(ArrayController& controller, std::uint16_t number)
{
    const LogicalDrive* ld = controller.FindLogicalDrive(number);
    if (ld == nullptr)
        return;
    RetiredVolume retired;
    retired.dataDrives = ld->dataDrives;
    retired.dataOffset = ld->dataOffset;
    retired.faultToleranceMode = ld->faultToleranceMode;
    retired.parityGroups = ld->parityGroups;
    retired.stripBlocks = ld->stripBlocks;
    retired.blocks = ld->blocks;
    retired.blocksPerDrive = ld->blocksPerDrive;
    retired.uniqueId = ld->uniqueId;
    controller.retiredVolumes.push_back(std::move(retired));
}

void AdoptRetiredIdentity(ArrayController& controller, LogicalDrive& created)
{
    auto& retired = controller.retiredVolumes;
    auto same = std::find_if(retired.begin(), retired.end(), [&](const RetiredVolume& r) { return SameLayout(r, created); });
    if (same != retired.end()) {
        created.uniqueId = same->uniqueId;
        retired.erase(same);
        return;
    }
    retired.erase(std::remove_if(retired.begin(), retired.end(), [&](const RetiredVolume& r) { return Covers(r, created); }),
                  retired.end());
    // The stored blocks of a deleted volume are kept under its identity, so
    // a new volume must not come across one of them.
    for (std::uint32_t salt = 1; IdentityInUse(controller, created.uniqueId); ++salt)
        created.uniqueId = MakeLogicalDriveId(created.number, salt, 0x52455449u);
}

void ReadRetiredVolumes(const nlohmann::json& c, const std::string& path, ArrayController& controller)
{
    const nlohmann::json& list = Json::GetArray(c, path, "retiredVolumes");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = Json::Index(Json::Join(path, "retiredVolumes"), i);
        const nlohmann::json& r = list[i];
        Json::ExpectObject(r, p,
                           {"dataDrives", "dataOffset", "faultToleranceMode", "parityGroups", "stripBlocks", "blocks",
                            "blocksPerDrive", "uniqueId"});
        RetiredVolume volume;
        const nlohmann::json& drives = Json::GetArray(r, p, "dataDrives");
        for (std::size_t d = 0; d < drives.size(); ++d) {
            if (!drives[d].is_number_unsigned() || drives[d].get<std::uint64_t>() > 0xFFFF)
                Json::Fail(Json::Index(Json::Join(p, "dataDrives"), d), "expected a drive index");
            volume.dataDrives.push_back(drives[d].get<std::uint16_t>());
        }
        volume.dataOffset = Json::GetUInt(r, p, "dataOffset", 0, ~0ull, 0);
        volume.faultToleranceMode = static_cast<std::uint16_t>(Json::GetUInt(r, p, "faultToleranceMode", 0, 0xFFFF, 0));
        volume.parityGroups = static_cast<std::uint8_t>(Json::GetUInt(r, p, "parityGroups", 0, 0xFF, 0));
        volume.stripBlocks = static_cast<std::uint16_t>(Json::GetUInt(r, p, "stripBlocks", 0, 0xFFFF, 0));
        volume.blocks = Json::GetUInt(r, p, "blocks", 0, ~0ull, 0);
        volume.blocksPerDrive = Json::GetUInt(r, p, "blocksPerDrive", 0, ~0ull, 0);
        auto id = Json::FindHexBytes(r, p, "uniqueId");
        if (!id || id->size() != 16)
            Json::Fail(Json::Join(p, "uniqueId"), "expected 16 bytes");
        volume.uniqueId = *id;
        controller.retiredVolumes.push_back(std::move(volume));
    }
}

void WriteRetiredVolumes(const ArrayController& controller, nlohmann::json& c)
{
    if (controller.retiredVolumes.empty())
        return;
    nlohmann::json list = nlohmann::json::array();
    for (const RetiredVolume& r : controller.retiredVolumes)
        list.push_back({{"dataDrives", r.dataDrives},
                        {"dataOffset", r.dataOffset},
                        {"faultToleranceMode", r.faultToleranceMode},
                        {"parityGroups", r.parityGroups},
                        {"stripBlocks", r.stripBlocks},
                        {"blocks", r.blocks},
                        {"blocksPerDrive", r.blocksPerDrive},
                        {"uniqueId", Json::ToHex(r.uniqueId)}});
    c["retiredVolumes"] = list;
}

} // namespace Sim
