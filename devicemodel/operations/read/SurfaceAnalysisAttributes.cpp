// The controller's background-activity delays: surface analysis (with the
// parallel scan limits) and MNP.
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"

namespace Operations {

namespace {

constexpr const char* kSurface = "SURFACE_STATUS";
// A controller with this bit counts its delay differently and publishes none.
constexpr unsigned kAlternateSurfaceDelayBit = 11;
// The MNP delay of a controller without logical drives.
constexpr unsigned kIdleMnpDelay = 60;

// The number goes out as decimal text, so a zero becomes "0" and does not count as empty.
void SetDelay(Schema::ArrayController& controller, const char* name, std::uint64_t value)
{
    controller.SetAttributeUnlessEmpty(Core::NamedAttribute(name, std::to_string(value)));
}

} // namespace

void PublishSurfaceAnalysis(Schema::ArrayController& controller, const Answers::Identify& identify,
                            const Answers::SurfaceStatus& surface)
{
    // Removed before anything is decided, so that the early returns below leave no value of an
    // earlier read under these names.
    for (const char* name : {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED",
                             "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"})
        controller.RemoveAttribute(name);
    if (BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), kAlternateSurfaceDelayBit))
        return;
    const std::uint64_t delay = AnswerField(kSurface, surface, "wSurfaceDelay");
    SetDelay(controller, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", delay);
    // The field counts in tenths of the published delay and the division drops the rest: 35 gives
    // 3 here and stays 35 in the extended attribute.
    SetDelay(controller, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", delay / 10);
    // A raw delay of 1 would show as 0 in the divided value, so the test uses the raw one.
    controller.SetAttributeUnlessEmpty(YesNo("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", delay == 1));
    const std::uint64_t maxScans = AnswerField(kSurface, surface, "bMaxParallelScanLimit");
    // Both conditions must hold: a length of at least 1448 and a limit of at least 2. A limit of 1
    // is no parallel scan, and the two counts then stay removed.
    const bool parallel = AnswerField(kSurface, surface, "dwFixedStructureLength") > 1447 && maxScans > 1;
    controller.SetAttributeUnlessEmpty(YesNo("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", parallel));
    if (!parallel)
        return;
    SetDelay(controller, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT",
        AnswerField(kSurface, surface, "bCurrentParallelScanLimit"));
    SetDelay(controller, "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT", maxScans);
}

void PublishMNPDelay(Schema::ArrayController& controller, const Answers::Identify& identify,
                     const Answers::MnpStatus& mnp)
{
    controller.RemoveAttribute("ATTR_NAME_MNP_DELAY");
    // Relies on the support attribute already being on the controller; without it the delay stays
    // removed.
    if (!controller.HasAttributeWithValue("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE"))
        return;
    // The field is used only if the controller has at least one logical drive.
    const std::uint64_t delay =
        IdentifyLogicalDriveCount(identify) != 0 ? AnswerField("MNP_STATUS", mnp, "wMNPDelay") : kIdleMnpDelay;
    SetDelay(controller, "ATTR_NAME_MNP_DELAY", delay);
}

} // namespace Operations
