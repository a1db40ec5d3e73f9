// Writes a firmware image that the simulated devices take:
//   vw-firmware-image [--segments N] FILE KIND MODEL REVISION [PAYLOAD-BYTES]
// KIND is controller, cache-module, pic, carrier, drive, tape or
// enclosure-processor. With --segments the file is a segmented image file:
// the image cut into N pieces behind a segment table (FirmwareImage.h).
#include "platform/sim/FirmwareImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct KindName {
    const char* name;
    Sim::FirmwareTarget target;
};

constexpr KindName kKinds[] = {
    {"controller", Sim::FirmwareTarget::Controller},
    {"cache-module", Sim::FirmwareTarget::CacheModule},
    {"pic", Sim::FirmwareTarget::Pic},
    {"carrier", Sim::FirmwareTarget::Carrier},
    {"drive", Sim::FirmwareTarget::Drive},
    {"tape", Sim::FirmwareTarget::Tape},
    {"enclosure-processor", Sim::FirmwareTarget::EnclosureProcessor},
};

int Usage()
{
    std::fprintf(stderr, "usage: vw-firmware-image [--segments N] FILE KIND MODEL REVISION [PAYLOAD-BYTES]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long segments = 0;
    if (argc > 2 && std::strcmp(argv[1], "--segments") == 0) {
        char* end = nullptr;
        segments = std::strtoul(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || segments == 0 || segments > 4096)
            return Usage();
        argc -= 2;
        argv += 2;
    }
    if (argc != 5 && argc != 6)
        return Usage();
    Sim::FirmwareImageHeader header;
    bool known = false;
    for (const KindName& kind : kKinds) {
        if (std::strcmp(argv[2], kind.name) == 0) {
            header.target = kind.target;
            known = true;
        }
    }
    if (!known)
        return Usage();
    header.model = argv[3];
    header.revision = argv[4];
    char* end = nullptr;
    const unsigned long payload = argc == 6 ? std::strtoul(argv[5], &end, 10) : 1024;
    if (argc == 6 && (end == argv[5] || *end != '\0' || payload > (64ul << 20)))
        return Usage();
    auto image = Sim::MakeFirmwareImage(header, payload);
    if (segments != 0)
        image = Sim::MakeSegmentedFirmwareFile(image, segments);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "vw-firmware-image: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
