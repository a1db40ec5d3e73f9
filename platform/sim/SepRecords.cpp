/*
 * Builds the 256-byte memory image of an enclosure subcomponent from its record, and converts the
 * records from and to the JSON description. The image is a chain of tagged items written at a
 * running offset, in two parts: one from the start and one from offset 0x80. The limits that
 * reading puts on the texts are what keeps both parts inside their space, so the reading and the
 * image code must change together.
 */
#include "platform/sim/SepRecords.h"

#include "platform/sim/ByteFields.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::size_t kMemorySize = 256;
constexpr std::size_t kContinuation = 0x80;
constexpr std::uint8_t kEndItem = 0x78;
constexpr std::uint8_t kContinuationItem = 0x22; // name 4, two bytes of data

// Writes a three-byte header (0x80 plus the name, then the length, low byte first) and the data,
// and moves the offset past both. Ten bytes under name 0x0E start with 8E 0A 00 and move it by 13.
// The memory does not grow: the caller must have room.
void LargeItem(std::vector<std::uint8_t>& memory, std::size_t& at, std::uint8_t name,
               const std::vector<std::uint8_t>& data)
{
    memory[at] = static_cast<std::uint8_t>(0x80 | name);
    Bytes::PutLittle(memory, at + 1, 2, data.size());
    std::copy(data.begin(), data.end(), memory.begin() + static_cast<std::ptrdiff_t>(at + 3));
    at += 3 + data.size();
}

// A text item keeps two NUL bytes after its text, as the memories do.
std::vector<std::uint8_t> Text(const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(bytes.size() + 2, 0);
    return bytes;
}

// Always fills the whole 32-byte layout first: service, post, runtime in bytes 2-5, failure code
// in 6-11, description in 12-31. The cut to the log's length comes last, so a short record may end
// inside a field.
std::vector<std::uint8_t> LogRecord(const SubcomponentLog& log)
{
    std::vector<std::uint8_t> record(32, 0);
    record[0] = log.service;
    record[1] = log.post;
    Bytes::PutLittle(record, 2, 4, log.runtime);
    // Two digits make one byte, "01A0..." giving 01 A0. The bound asks for a complete pair, so an
    // empty failure code leaves zeros.
    for (std::size_t i = 0; i < 6 && 2 * i + 1 < log.failureCode.size(); ++i)
        record[6 + i] = static_cast<std::uint8_t>(std::stoul(log.failureCode.substr(2 * i, 2), nullptr, 16));
    Bytes::PutText(record, 12, 20, log.description, 0);
    record.resize(log.length);
    return record;
}

SubcomponentRecord ReadRecord(const nlohmann::json& r, const std::string& p)
{
    Json::ExpectObject(r, p,
                       {"serialNumber", "partNumber", "systemSku", "sparePartNumber", "boardSerialNumber", "log"});
    SubcomponentRecord record;
    record.serialNumber = Json::GetString(r, p, "serialNumber", "");
    record.partNumber = Json::GetString(r, p, "partNumber", "");
    record.systemSku = Json::GetString(r, p, "systemSku", "");
    record.sparePartNumber = Json::GetString(r, p, "sparePartNumber", "");
    record.boardSerialNumber = Json::GetString(r, p, "boardSerialNumber", "");
    // With 16 characters a text item takes 3 + 18 = 21 bytes. The first part then needs 3 * 21 +
    // 32 for the board item + 3 for the continuation = 98 bytes and an end item, which stays below
    // offset 0x80.
    for (const std::string* text : {&record.serialNumber, &record.partNumber, &record.systemSku,
                                    &record.sparePartNumber, &record.boardSerialNumber})
        if (text->size() > 16)
            Json::Fail(p, "the memory's texts have at most 16 characters");
    if (Json::Has(r, "log")) {
        const nlohmann::json& l = r.at("log");
        const std::string lp = Json::Join(p, "log");
        Json::ExpectObject(l, lp, {"service", "post", "runtime", "failureCode", "description", "length"});
        SubcomponentLog log;
        log.service = static_cast<std::uint8_t>(Json::GetUInt(l, lp, "service", 0, 255, 0));
        log.post = static_cast<std::uint8_t>(Json::GetUInt(l, lp, "post", 0, 255, 0));
        log.runtime = static_cast<std::uint32_t>(Json::GetUInt(l, lp, "runtime", 0, 0xFFFFFFFF, 0));
        log.failureCode = Json::GetString(l, lp, "failureCode", "000000000000");
        // LogRecord passes these digits to std::stoul, which throws when a pair does not start
        // with a number.
        if (log.failureCode.size() != 12 ||
            log.failureCode.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            Json::Fail(Json::Join(lp, "failureCode"), "expected twelve hexadecimal digits");
        log.description = Json::GetString(l, lp, "description", "");
        if (log.description.size() > 20)
            Json::Fail(Json::Join(lp, "description"), "at most 20 characters");
        log.length = static_cast<std::uint8_t>(Json::GetUInt(l, lp, "length", 1, 32, 32));
        record.log = log;
    }
    return record;
}

// The counterpart of ReadRecord, with the same keys. The texts are written even when empty; the
// log appears only when there is one.
nlohmann::json WriteRecord(const SubcomponentRecord& record)
{
    nlohmann::json r = {{"serialNumber", record.serialNumber},
                        {"partNumber", record.partNumber},
                        {"systemSku", record.systemSku},
                        {"sparePartNumber", record.sparePartNumber},
                        {"boardSerialNumber", record.boardSerialNumber}};
    if (record.log)
        r["log"] = {{"service", record.log->service},         {"post", record.log->post},
                    {"runtime", record.log->runtime},         {"failureCode", record.log->failureCode},
                    {"description", record.log->description}, {"length", record.log->length}};
    return r;
}

} // namespace

// With a log, the second part reaches at most 128 + 21 + 35 = 184, well inside the 256 bytes.
std::vector<std::uint8_t> SubcomponentMemory(const std::optional<SubcomponentRecord>& record)
{
    std::vector<std::uint8_t> memory(kMemorySize, 0);
    std::size_t at = 0;
    if (record) {
        LargeItem(memory, at, 0x0E, Text(record->serialNumber));
        LargeItem(memory, at, 0x0F, Text(record->partNumber));
        LargeItem(memory, at, 0x10, Text(record->systemSku));
        // The board item: a manufacturer sub-item, then the serial number's.
        std::vector<std::uint8_t> board = {0x01, 0x05, 0x00, 'O', 'R', 'R', 'I', 'N', 0x3D};
        const std::vector<std::uint8_t> serial = Text(record->boardSerialNumber);
        // The sub-item's length counts the two NUL bytes as well: a serial number of 10 characters
        // gives 12.
        board.push_back(static_cast<std::uint8_t>(serial.size()));
        board.push_back(0x00);
        board.insert(board.end(), serial.begin(), serial.end());
        LargeItem(memory, at, 0x0D, board);
        memory[at++] = kContinuationItem;
        Bytes::PutLittle(memory, at, 2, kContinuation);
        at += 2;
        // Closes the first part. The offset then jumps to where the continuation item points, and
        // the bytes between stay zero.
        memory[at] = kEndItem;
        at = kContinuation;
        LargeItem(memory, at, 0x11, Text(record->sparePartNumber));
        if (record->log)
            LargeItem(memory, at, 0x04, LogRecord(*record->log));
    }
    // Ends the second part, or stands at offset 0 when there is no record.
    memory[at] = kEndItem;
    return memory;
}

// Without a "records" object the caller's records stay as they are. With one, the descriptor id is
// always set, to 0x11 when it is not given.
void ReadSepRecords(const nlohmann::json& e, const std::string& p, SepRecords& records)
{
    if (!Json::Has(e, "records"))
        return;
    const nlohmann::json& r = e.at("records");
    const std::string rp = Json::Join(p, "records");
    Json::ExpectObject(r, rp, {"ioModule", "backplane", "asicDescriptorId", "asicRevision"});
    if (Json::Has(r, "ioModule"))
        records.ioModule = ReadRecord(r.at("ioModule"), Json::Join(rp, "ioModule"));
    if (Json::Has(r, "backplane"))
        records.backplane = ReadRecord(r.at("backplane"), Json::Join(rp, "backplane"));
    records.asicDescriptorId = static_cast<std::uint8_t>(Json::GetUInt(r, rp, "asicDescriptorId", 0, 255, 0x11));
    if (Json::Has(r, "asicRevision"))
        records.asicRevision = static_cast<std::uint32_t>(Json::GetUInt(r, rp, "asicRevision", 0, 0xFFFFFFFF, 0));
}

void WriteSepRecords(const SepRecords& records, nlohmann::json& e)
{
    // Records that hold nothing but defaults are left out, so a description without "records" is
    // written back without it.
    if (!records.ioModule && !records.backplane && !records.asicRevision &&
        records.asicDescriptorId == SepRecords().asicDescriptorId)
        return;
    nlohmann::json r = {{"asicDescriptorId", records.asicDescriptorId}};
    // Optional, so that a revision of 0 given in the description is kept apart from none given.
    if (records.asicRevision)
        r["asicRevision"] = *records.asicRevision;
    if (records.ioModule)
        r["ioModule"] = WriteRecord(*records.ioModule);
    if (records.backplane)
        r["backplane"] = WriteRecord(*records.backplane);
    e["records"] = r;
}

} // namespace Sim
