#pragma once
// The component's refusal and failure messages in the host's languages, and
// the column a language code selects.
#include "platform/WinTypes.h"

namespace CompInst {

inline constexpr int kMessageRows = 9;
inline constexpr int kMessageLanguages = 6; // English, French, Italian, German, Spanish, Japanese

enum MessageRow {
    kUnknownInfType = 0,
    kOsNotSupported = 1,
    kNotEnoughDiskSpace = 2,
    kMarkedForRemoval = 3,
    kNoSupportedDevices = 4,
    kInstallationError = 5,
    kNoDevicesFound = 6,
    kFailedOnADevice = 7,
    kShellExecuteFailed = 8,
};

// "fr" 1, "it" 2, "de" 3, "es" 4, "ja" 5 ignoring case; anything else
// (null included) 0, English.
int LanguageIndex(const win::WCHAR* language);

// The row's text in that column; null outside the table.
const win::WCHAR* MessageText(int row, int column);

// The Japanese text for "ja" when the row has one, else the English text:
// the only choice the generic installation paths make.
const win::WCHAR* SelectLocalizedText(int row, const win::WCHAR* language);

} // namespace CompInst
