#include "common/SepFlashProducts.h"

#include <cstring>

namespace Common::ProductData {

namespace {

constexpr std::uint8_t k07 = 0x07;
constexpr std::uint8_t k0E = 0x0E;
constexpr std::uint8_t kEF = 0xEF;
constexpr std::uint8_t kSorted = 0xFF;
constexpr std::uint8_t kFound = 0x01;
constexpr std::int32_t kWait = 135000;

// key, mode, chunk, wait, reset after flash error, sort, has minimum,
// minimum, binary, long reset, address changing, address shift,
// device-number ordered.
constexpr SepFlashProduct kRows[] = {
    // Activate by themselves, or keep the image for a later activation.
    {"SXB8 ENCL       ", k07, 0, 0, 0, kFound, true, 1.0f, false, false, false, false, false},
    {"SXB16 ENCL      ", k0E, 4096, 0, 0, kFound, true, 0.02f, false, false, false, false, false},
    {"SXB16 G2 ENCL   ", k0E, 256, 0, 0, kSorted, true, 0.02f, false, false, false, false, false},
    {"OR-BP-SAS 12G   ", k0E, 4096, 0, 0, kSorted, true, 0.02f, true, false, false, false, true},
    {"OR-BP-NVME 8    ", k0E, 4096, 0, 0, kSorted, true, 0.02f, false, false, false, false, true},
    // Deferred, reset even after a refused download, kept in found order.
    {"SXB70 FAMILY    ", kEF, 0, kWait, 1, kFound, true, 0.02f, true, false, true, false, false},
    {"SXB70 G2 ENCL   ", kEF, 0, kWait, 1, kFound, true, 0.02f, true, false, true, false, false},
    {"SXB36 ENCL      ", kEF, 0, 255000, 1, kFound, true, 1.2f, false, false, false, false, false},
    {"SXB60 ENCL      ", kEF, 0, kWait, 1, kFound, true, 0.02f, false, false, false, false, false},
    {"SXB84 ENCL      ", kEF, 0, kWait, 1, kFound, true, 0.02f, false, false, false, false, false},
    // Deferred, reset even after a refused download, sorted, binary.
    {"SXB24 FAMILY    ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB12 FAMILY    ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB48 ENCL", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB24 G4 ENCL   ", kEF, 0, kWait, 1, kSorted, true, 0.01f, true, false, false, false, false},
    {"SXB12 G2 ENCL   ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB48 G2 ENCL   ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB25 ENCL      ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    {"SXB100 ENCL     ", kEF, 0, kWait, 1, kSorted, true, 0.02f, true, false, false, false, false},
    // Deferred, reset only after a good download, sorted.
    {kGenericSepProductKey, kEF, 0, kWait, 0, kSorted, false, 0.0f, true, false, false, false, false},
    {"OR-STOR-SRV 1U  ", kEF, 0, kWait, 0, kSorted, true, 0.01f, true, true, false, false, false},
    {"OR-STOR-SRV 2U  ", kEF, 0, kWait, 0, kSorted, true, 0.01f, true, true, false, false, false},
    {"OR-STOR-SRV 4U  ", kEF, 0, kWait, 0, kSorted, true, 0.01f, true, true, false, false, false},
    {"OR-STOR-SRV 5U  ", kEF, 0, kWait, 0, kSorted, true, 0.01f, true, true, false, false, false},
    {"OR INTERNAL BP  ", kEF, 0, kWait, 0, kSorted, true, 0.0f, true, false, false, false, false},
    {"OR EXTERNAL BOX ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, false},
    {"OR EXPANDER BP  ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, true},
    {"OR-SAS-EXPCARD  ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, false},
    {"OR-JBOD-12      ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, false},
    {"OR-JBOD-60      ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, false},
    {"OR-ENCL-BLADE   ", kEF, 0, kWait, 0, kSorted, true, 0.02f, true, false, false, false, false},
    {"OR-BP-EXP 8SFF  ", kEF, 0, 375000, 0, kSorted, true, 0.02f, false, false, false, true, false},
    {"OR-BP-2SFF      ", kEF, 0, kWait, 0, kSorted, true, 1.2f, false, false, false, false, false},
    {"OR-BP-4LFF      ", kEF, 0, kWait, 0, kSorted, true, 1.2f, false, false, false, false, false},
    {"OR-SAS-SW 10    ", kEF, 0, kWait, 0, kSorted, true, 0.02f, false, false, false, false, false},
};

} // namespace

std::span<const SepFlashProduct> SepFlashProducts()
{
    return kRows;
}

const SepFlashProduct* FindSepFlashProduct(const char* key)
{
    for (const SepFlashProduct& row : kRows)
        if (std::strcmp(row.key, key) == 0)
            return &row;
    return nullptr;
}

} // namespace Common::ProductData
