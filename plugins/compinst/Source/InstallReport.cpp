// The package's verdict on its own installation, "report.file".
#include "plugins/compinst/Source/BaseMSIComponent.h"

#include "common/RegularFile.h"
#include "platform/Utf16.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kLongestLine = 16383;
constexpr const char* kReportFile = "report.file";

} // namespace

int CBaseMSIComponent::IsTrue(const win::WCHAR* text)
{
    return text != nullptr && CompInst::WideView(text) == u"TRUE" ? 1 : 0;
}

int CBaseMSIComponent::ReadInstallStatus(win::WCHAR* message)
{
    if (skip_) {
        return 1;
    }
    const auto copyFailure = [&] {
        if (message != nullptr) {
            CompInst::CopyBounded(message, kHostMessageLength, installResult_->failureText);
        }
    };
    if (!ReadReportFile()) {
        copyFailure();
        return 0;
    }
    // A report that asks for a reboot without reporting success is still a
    // failure: the package must be removed again.
    if (!installResult_->success) {
        copyFailure();
        return 0;
    }
    return installResult_->reboot ? 2 : 1;
}

int CBaseMSIComponent::ReadReportFile()
{
    if (!installResult_) {
        installResult_ = std::make_unique<InstallResult>();
    }
    // A FIFO in the report's place would hold the host: only a regular
    // file is read.
    std::string bytes;
    if (!Common::ReadRegularFile(kReportFile, bytes)) {
        return 1;
    }
    std::istringstream file(bytes);
    int result = 1;
    std::string line;
    while (std::getline(file, line)) {
        // Text mode: a carriage return before the line feed is dropped.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > kLongestLine) {
            line.resize(kLongestLine);
        }
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::size_t valueEnd = equals == std::string::npos ? equals : line.find('=', equals + 1);
        const std::u16string value = win::Utf8ToUtf16(
            equals == std::string::npos
                ? std::string()
                : line.substr(equals + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - equals - 1));
        if (equals != std::string::npos && key == "SUCCESS") {
            installResult_->success = IsTrue(value.c_str());
        } else if (equals != std::string::npos && key == "REBOOT") {
            installResult_->reboot = IsTrue(value.c_str());
        } else if (equals != std::string::npos && key == "FAILDTL") {
            CompInst::CopyBounded(installResult_->failureText, 16384, value);
        } else {
            CompInst::CopyBounded(installResult_->failureText, 16384, u"Invalid report file format.");
            result = 0;
            break;
        }
    }
    std::remove(kReportFile);
    return result;
}
