#pragma once
// The enclosure-processor products that may be flashed, keyed by the name
// the enclosure name table gives (16 characters, or a group key), with the
// download method, timing and special handling of each. The SEP flash rules
// and the simulated enclosure processors read this same table.
#include <cstdint>
#include <span>

namespace Common::ProductData {

// The row that any SEP without a row of its own uses while the any-SEP-flash
// capability is on.
inline constexpr const char* kGenericSepProductKey = "GENERIC SEP     ";

struct SepFlashProduct {
    const char* key;
    std::uint8_t mode;          // 07h, 0Eh, or EFh (download 0Eh, then activate 0Fh)
    std::int32_t chunkSize;     // bytes per WRITE BUFFER of the 0Eh rows; 0 otherwise
    std::int32_t waitMilliseconds;  // after the reset, before looking for the SEP again (EFh rows)
    std::uint8_t resetAfterFlashError;  // 1: a refused download still gets the reset
    std::uint8_t sortFlag;      // FFh: order the SEPs before flashing
    bool hasMinimum;            // every maker row has one; the generic row none
    float minimumRevision;      // 0 means any revision
    bool binaryImage;           // EFh rows: binary image, else S-record text
    bool longReset;             // no reset choice offered, 8 at a time, 2 s before the reset
    bool addressChanging;       // comes back from a reset with a new SAS address
    bool addressShift;          // last address byte moves by 8 across revision 1.42
    bool deviceNumberOrdered;   // sorted by device number rather than by box
};

// 34 rows: 33 of the maker's products and the generic row.
std::span<const SepFlashProduct> SepFlashProducts();

// The row of a key, compared as a whole text; nullptr when there is none.
const SepFlashProduct* FindSepFlashProduct(const char* key);

} // namespace Common::ProductData
