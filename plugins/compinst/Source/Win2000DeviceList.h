#pragma once
// A snapshot of the machine's present Plug and Play devices: one record per
// device with its identity and the data of its installed driver, and the
// hardware identifiers of each device on request.
#include "plugins/compinst/Source/CStr.h"

#include "platform/SetupDriverInfo.h"

#include <vector>

// One present device. The three driver parts hold the device's installed
// driver and stay zero when it cannot be read; the detail has no room past
// its fixed part (at most the first character of its identifier list).
// The set handle is usable only while the device list that made the record
// exists.
class W2KDEVINST {
public:
    virtual ~W2KDEVINST() = default;

    // False when the record has no set, or as the setup call answers.
    bool GetRegistryProperty(win::DWORD property, win::DWORD* type, win::BYTE* buffer, win::DWORD bufferSize,
                             win::DWORD* requiredSize) const;
    // The driver's install flags ANDed with the mask; 0 without a set.
    win::DWORD HasDriverFlag(win::DWORD mask) const;
    // "a.b.c.d" of the driver version; empty without a set.
    CStr GetDriverVersionText() const;

    win::HDEVINFO set = nullptr;
    win::SP_DEVINFO_DATA device{};
    win::SP_DRVINFO_DATA_V2_W driver{};
    win::SP_DRVINFO_DETAIL_DATA_W driverDetail{};
    win::SP_DRVINSTALL_PARAMS driverInstallParams{};
};

class CWin2000DeviceList {
public:
    CWin2000DeviceList() = default;
    virtual ~CWin2000DeviceList();
    CWin2000DeviceList(const CWin2000DeviceList&) = delete;
    CWin2000DeviceList& operator=(const CWin2000DeviceList&) = delete;

    // Adds the present devices of all setup classes, or (false) of the 17
    // standard classes one after the other.
    void Enumerate(bool allClasses);
    std::size_t GetDeviceCount() const { return devices_.size(); }
    // Null when the index is not below the count.
    const W2KDEVINST* GetDevice(std::size_t index) const;
    // Reads the device's hardware identifiers (texts ended by NULs, the list
    // by an empty one) when `buffer` holds `*size` bytes enough; otherwise
    // stores the bytes needed in `*size` and answers false.
    bool GetHardwareIds(std::size_t index, win::BYTE* buffer, win::DWORD* size) const;
    // Per device, its first hardware identifier that contains the pattern
    // (ignoring case) and neither "&REV" nor "&CC", replaced by a later one
    // exactly the pattern's length that contains it. A null-terminated array
    // of new texts (free it with FreeStringArray); null when no device matches.
    win::WCHAR** FindMatchingHardwareIds(const win::WCHAR* pattern) const;
    // Releases the sets (and the driver lists on them) and drops the records.
    void Clear();

private:
    void EnumerateClass(const win::GUID* setupClass);

    std::vector<win::HDEVINFO> sets_;
    std::vector<W2KDEVINST> devices_;
};

void FreeStringArray(win::WCHAR** strings);
