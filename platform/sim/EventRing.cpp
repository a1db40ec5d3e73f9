/*
 * Carries a controller's event log between the JSON description, the in-memory ring and the byte
 * image of a drive's configuration area. ReadEventRing fills the controller's ring from the
 * description; WriteEventRing and PutEventRing render that same ring as JSON or as bytes. In
 * memory and in JSON the records stand oldest first, and PutEventRing alone turns a position into
 * a ring slot. The limit of 128 records checked on reading keeps two records from landing on one
 * slot there.
 */
#include "platform/sim/EventRing.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/JsonFields.h"

namespace Sim {

namespace {

constexpr std::size_t kCountOffset = 0x2020;
constexpr std::size_t kOldestOffset = 0x2022;
constexpr std::size_t kRingOffset = 0x2024;
constexpr std::size_t kRecordSize = 44;
constexpr std::size_t kRingLength = 128;

using nlohmann::json;

EventRingRecord ReadRecord(const json& r, const std::string& p)
{
    Json::ExpectObject(r, p, {"class", "subClass", "detail", "parameters", "year", "month", "day", "seconds"});
    EventRingRecord record;
    record.classCode = static_cast<std::uint16_t>(Json::GetUInt(r, p, "class", 0, 0xFFFF, 0));
    record.subClassCode = static_cast<std::uint16_t>(Json::GetUInt(r, p, "subClass", 0, 0xFFFF, 0));
    record.detailCode = static_cast<std::uint16_t>(Json::GetUInt(r, p, "detail", 0, 0xFFFF, 0));
    const json& parameters = Json::GetArray(r, p, "parameters");
    // This comes before the loop because the loop writes into a fixed array of five by index; it
    // relies on Fail not returning. Parameters that are not given stay 0.
    if (parameters.size() > record.parameters.size())
        Json::Fail(Json::Join(p, "parameters"), "at most 5 parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // The type is asked first, so get never converts a string, a fraction or a negative
        // number.
        if (!parameters[i].is_number_unsigned() || parameters[i].get<std::uint64_t>() > 0xFFFFFFFFu)
            Json::Fail(Json::Join(p, "parameters"), "parameters are 32-bit unsigned numbers");
        record.parameters[i] = parameters[i].get<std::uint32_t>();
    }
    record.year = static_cast<std::uint16_t>(Json::GetUInt(r, p, "year", 0, 0xFFFF, 0));
    record.month = static_cast<std::uint8_t>(Json::GetUInt(r, p, "month", 0, 0xFF, 0));
    record.day = static_cast<std::uint8_t>(Json::GetUInt(r, p, "day", 0, 0xFF, 0));
    record.seconds = static_cast<std::uint32_t>(Json::GetUInt(r, p, "seconds", 0, 0xFFFFFFFFu, 0));
    return record;
}

} // namespace

void ReadEventRing(const json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "eventRing"))
        return;
    const json& ring = c.at("eventRing");
    const std::string p = Json::Join(path, "eventRing");
    Json::ExpectObject(ring, p, {"oldest", "records"});
    // The ring is built apart and assigned whole at the end, so it replaces the controller's
    // former records instead of adding to them.
    EventRing result;
    result.oldest = static_cast<std::uint16_t>(Json::GetUInt(ring, p, "oldest", 0, kRingLength - 1, 0));
    const json& records = Json::GetArray(ring, p, "records");
    if (records.size() > kRingLength)
        Json::Fail(Json::Join(p, "records"), "the ring holds at most 128 records");
    for (std::size_t i = 0; i < records.size(); ++i)
        result.records.push_back(ReadRecord(records[i], Json::Index(Json::Join(p, "records"), i)));
    controller.eventRing = std::move(result);
}

void WriteEventRing(const ArrayController& controller, json& c)
{
    const EventRing& ring = controller.eventRing;
    // An empty ring whose oldest index has moved is still written; without the entry the index
    // would read back as 0.
    if (ring.records.empty() && ring.oldest == 0)
        return;
    json records = json::array();
    for (const EventRingRecord& r : ring.records) {
        records.push_back({{"class", r.classCode},
                           {"subClass", r.subClassCode},
                           {"detail", r.detailCode},
                           {"parameters", r.parameters},
                           {"year", r.year},
                           {"month", r.month},
                           {"day", r.day},
                           {"seconds", r.seconds}});
    }
    c["eventRing"] = {{"oldest", ring.oldest}, {"records", records}};
}

void PutEventRing(const EventRing& ring, std::span<std::uint8_t> image)
{
    // The whole ring must fit, used or not: 0x2024 + 44 * 128 = 0x3624 bytes. A shorter image
    // stays untouched, count and index included.
    if (image.size() < kRingOffset + kRecordSize * kRingLength)
        return;
    Bytes::PutBig(image, kCountOffset, 2, ring.records.size());
    Bytes::PutBig(image, kOldestOffset, 2, ring.oldest);
    for (std::size_t i = 0; i < ring.records.size(); ++i) {
        const EventRingRecord& r = ring.records[i];
        // Slots wrap at the ring's end: with oldest 126, record 3 goes to slot 129 % 128 = 1, at
        // 0x2024 + 44 = 0x2050.
        const std::size_t at = kRingOffset + kRecordSize * ((ring.oldest + i) % kRingLength);
        Bytes::PutBig(image, at, 2, r.classCode);
        Bytes::PutBig(image, at + 2, 2, r.subClassCode);
        Bytes::PutBig(image, at + 4, 2, r.detailCode);
        // Bytes 6 and 7 are skipped as spare. The fifth parameter starts at 24 and ends just
        // before the year at 28. Spare bytes and slots without a record keep what the image held.
        for (std::size_t k = 0; k < r.parameters.size(); ++k)
            Bytes::PutBig(image, at + 8 + 4 * k, 4, r.parameters[k]);
        Bytes::PutBig(image, at + 28, 2, r.year);
        image[at + 30] = r.month;
        image[at + 31] = r.day;
        Bytes::PutBig(image, at + 32, 4, r.seconds);
    }
}

} // namespace Sim
