#include "platform/sim/SRecordImage.h"

#include "common/TextConversion.h"

#include <algorithm>
#include <cstdio>

namespace Sim {

namespace {

constexpr std::size_t kDataPerRecord = 32;

// The byte of the two hex digits at `at`; -1 when they are not hex digits.
int HexByte(std::span<const std::uint8_t> text, std::size_t at)
{
    const int high = Common::HexDigitValue(static_cast<char>(text[at]));
    const int low = Common::HexDigitValue(static_cast<char>(text[at + 1]));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendRecord(std::vector<std::uint8_t>& text, char type, std::uint32_t address, std::size_t addressBytes,
                  std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(addressBytes + data.size() + 1));
    for (std::size_t i = addressBytes; i-- > 0;)
        bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    bytes.push_back(static_cast<std::uint8_t>(~sum));
    text.push_back('S');
    text.push_back(static_cast<std::uint8_t>(type));
    for (std::uint8_t b : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", b);
        text.push_back(static_cast<std::uint8_t>(digits[0]));
        text.push_back(static_cast<std::uint8_t>(digits[1]));
    }
    text.push_back('\r');
    text.push_back('\n');
}

std::size_t AddressBytes(std::uint8_t type)
{
    switch (type) {
    case '0':
    case '1':
    case '5':
    case '9':
        return 2;
    case '2':
    case '6':
    case '8':
        return 3;
    case '3':
    case '7':
        return 4;
    default:
        return 0;
    }
}

} // namespace

std::vector<std::uint8_t> EncodeSRecords(std::span<const std::uint8_t> binary)
{
    std::vector<std::uint8_t> text;
    const std::uint8_t header[] = {'I', 'M', 'G'};
    AppendRecord(text, '0', 0, 2, header);
    for (std::size_t at = 0; at < binary.size(); at += kDataPerRecord) {
        const std::size_t length = std::min(kDataPerRecord, binary.size() - at);
        AppendRecord(text, '3', static_cast<std::uint32_t>(at), 4, binary.subspan(at, length));
    }
    AppendRecord(text, '7', 0, 4, {});
    return text;
}

SRecordScan ScanSRecords(std::span<const std::uint8_t> text, std::size_t largest)
{
    SRecordScan scan;
    std::size_t at = 0;
    auto bad = [&scan](std::size_t offset) {
        scan.state = SRecordScan::State::Bad;
        scan.badOffset = offset;
        scan.binary.clear();
        return scan;
    };
    while (at < text.size()) {
        if (text[at] == '\r' || text[at] == '\n') {
            ++at;
            continue;
        }
        if (text.size() - at < 4)
            return scan;  // the rest of the record has not arrived
        const std::size_t addressBytes = AddressBytes(text[at + 1]);
        const int count = HexByte(text, at + 2);
        if (text[at] != 'S' || addressBytes == 0 || count < 0 || static_cast<std::size_t>(count) < addressBytes + 1)
            return bad(at);
        const std::size_t length = 4 + 2 * static_cast<std::size_t>(count);
        if (text.size() - at < length)
            return scan;
        unsigned sum = 0;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = at + 4; i < at + length; i += 2) {
            const int b = HexByte(text, i);
            if (b < 0)
                return bad(at);
            bytes.push_back(static_cast<std::uint8_t>(b));
            sum += static_cast<unsigned>(b);
        }
        if (((sum + static_cast<unsigned>(count)) & 0xFF) != 0xFF)
            return bad(at);
        const std::uint8_t type = text[at + 1];
        if (type == '1' || type == '2' || type == '3') {
            std::size_t address = 0;
            for (std::size_t i = 0; i < addressBytes; ++i)
                address = (address << 8) | bytes[i];
            const std::size_t dataLength = bytes.size() - addressBytes - 1;
            if (address > largest || dataLength > largest - address)
                return bad(at);
            if (scan.binary.size() < address + dataLength)
                scan.binary.resize(address + dataLength, 0);
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(addressBytes), bytes.end() - 1,
                      scan.binary.begin() + static_cast<std::ptrdiff_t>(address));
        } else if (type == '7' || type == '8' || type == '9') {
            scan.state = SRecordScan::State::Complete;
            return scan;
        }
        at += length;
    }
    return scan;
}

} // namespace Sim
