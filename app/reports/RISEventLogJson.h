#pragma once
// The controllers' decoded event logs as the "RISData" JSON text.
#include "app/reports/RISEventLogReader.h"

#include <string>

namespace Common {
class OutputStream;
}

namespace VWDRPL_PRIVATE {

// Writes the reader's header pairs, controllers and areas. Line ends are a
// single line feed; every value is a JSON string.
void WriteRISDataJson(const RISEventLogReader& reader, Common::OutputStream& stream);

// The event-log JSON of a plain-text report; nothing for an empty text or
// one whose header cannot be read.
void WriteEventLogsOfReportText(const std::string& text, Common::OutputStream& stream);

// A text as the body of a JSON string, up to its first NUL: quotes,
// backslashes, control bytes and bytes that are not UTF-8 escaped as
// \u00XX (a stray byte stands for the character of that code).
std::string JsonStringBody(const std::string& text);

} // namespace VWDRPL_PRIVATE
