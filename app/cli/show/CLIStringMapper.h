#pragma once
// The command line's display-string table: one process-wide map from string
// identifier ("ATTR_NAME_...", "ATTR_VALUE_...", "STR_...", "GUI_...") to
// English text. Every mapper object reads the same table, so printers may
// make one on the stack whenever they need FormatString.
#include "app/client/StringMapper.h"
#include "common/SharedPtr.h"

#include <string>

namespace VWDCML_PRIVATE {

class CLIStringMapper : public VWDCOMMON::StringMapper {
public:
    // Fills the table the first time; later objects find it filled.
    CLIStringMapper();

    std::string GetString(const std::string& identifier) const override;
    // One left-to-right pass: "<" followed by a digit d and, further on, a
    // ">" is replaced by argument d through that ">". Inserted arguments are
    // copied as they stand and never searched again, so an argument that
    // holds placeholder text prints verbatim.
    std::string FormatString(const std::string& identifier, const std::string& a0 = {}, const std::string& a1 = {},
                             const std::string& a2 = {}, const std::string& a3 = {}, const std::string& a4 = {},
                             const std::string& a5 = {}, const std::string& a6 = {}, const std::string& a7 = {},
                             const std::string& a8 = {}, const std::string& a9 = {}) const override;
    const_iterator begin() const override;
    const_iterator end() const override;
};

// The mapper the command line's lookups use. Made on first use: a static
// initialiser in a static library may never be linked in, so the executor
// asks for it when it starts.
Common::shared_ptr<CLIStringMapper> GlobalCLIStringMapper();

// The sentence that closes the firmware 2.04 upgrade state: the models it
// concerns, by marketing name.
std::string Firmware204UpgradeModelsSentence();

} // namespace VWDCML_PRIVATE
