#pragma once
// The orders of the device lists the browser shows: drives by location or
// serial number, arrays by number, logical drives by data offset, the members
// of an array view by kind. Both sorts are the same exchange sort; the order
// it leaves for ties and for devices without the compared attribute is what
// the user sees, so it must not be replaced by a library sort: the
// predicates answer true both ways for a missing attribute.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VWDOPL_PRIVATE {

using IdList = std::vector<std::string>;
using IndexVector = std::vector<std::uint64_t>;

// Every pass compares each neighbour pair and exchanges it unless the
// predicate holds for (left, right); all n - 1 passes run.
template <class Iterator, class Predicate>
void ExchangeSort(Iterator first, Iterator last, Predicate predicate)
{
    std::size_t count = 0;
    for (Iterator it = first; it != last; ++it)
        ++count;
    if (count < 2)
        return;
    for (std::size_t pass = count - 1; pass >= 1; --pass) {
        Iterator left = first;
        for (std::size_t step = 0; step < pass; ++step) {
            Iterator right = left;
            ++right;
            if (!predicate(*left, *right)) {
                using std::swap;
                swap(*left, *right);
            }
            left = right;
        }
    }
}

// Positions into an id list, with the predicate's position form.
template <class Iterator, class Predicate>
void SortIndexes(Iterator first, Iterator last, Predicate predicate)
{
    ExchangeSort(first, last,
                 [&predicate](std::uint64_t i, std::uint64_t j) { return predicate.ComparePositions(i, j); });
}

// Shared device pointers (the list nodes stay, their values move).
template <class Iterator, class Predicate>
void SortDeviceList(Iterator first, Iterator last, Predicate predicate)
{
    ExchangeSort(first, last,
                 [&predicate](const Core::DevicePtr& a, const Core::DevicePtr& b) { return predicate(a, b); });
}

// The position form resolves ids through the device manager (direct entry or
// alias); an id without a device compares like a device without the
// attribute.
class PositionPredicate {
public:
    explicit PositionPredicate(IdList ids) : ids_(std::move(ids)) {}
    virtual ~PositionPredicate() = default;

protected:
    Core::DevicePtr DeviceAt(std::uint64_t position) const;
    // The id text at the position; empty past the end.
    std::string IdAt(std::uint64_t position) const;

private:
    IdList ids_;
};

// Port, then box, then bay: every port whose letter is not "E" before the
// "E" ports, and within a port by box and bay number.
class _DriveLocationPredicate : public PositionPredicate {
public:
    explicit _DriveLocationPredicate(IdList ids = {}) : PositionPredicate(std::move(ids)) {}
    bool operator()(Core::DevicePtr a, Core::DevicePtr b) const;
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const { return (*this)(DeviceAt(i), DeviceAt(j)); }
};

class _SerialNumberPredicate {
public:
    bool operator()(Core::DevicePtr a, Core::DevicePtr b) const;
};

// The array number as text ("10" before "9").
class _ArrayNumberPredicate : public PositionPredicate {
public:
    explicit _ArrayNumberPredicate(IdList ids = {}) : PositionPredicate(std::move(ids)) {}
    bool operator()(Core::DevicePtr a, Core::DevicePtr b) const;
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const { return (*this)(DeviceAt(i), DeviceAt(j)); }
};

// The data offset as an unsigned 64-bit number ("-1" after "4096").
class _DataOffsetPredicate : public PositionPredicate {
public:
    explicit _DataOffsetPredicate(IdList ids = {}) : PositionPredicate(std::move(ids)) {}
    bool operator()(Core::DevicePtr a, Core::DevicePtr b) const;
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const { return (*this)(DeviceAt(i), DeviceAt(j)); }
};

// Logical drives (by array number, then data offset), then data drives, then
// every other drive, each group of drives by location.
class _ArrayMemberPredicate : public PositionPredicate {
public:
    explicit _ArrayMemberPredicate(IdList ids) : PositionPredicate(std::move(ids)) {}
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const;
};

// Drive size (blocks times block size, unsigned, wrapping), equal sizes by
// location. Position form only; a drive without both attributes (or an id
// without a device) is ordered by the id texts.
class _DriveSizePredicate : public PositionPredicate {
public:
    explicit _DriveSizePredicate(IdList ids) : PositionPredicate(std::move(ids)) {}
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const;
};

// Bay number as unsigned ("9" before "10"); without bays, by the id texts.
class _DriveBayPredicate : public PositionPredicate {
public:
    explicit _DriveBayPredicate(IdList ids) : PositionPredicate(std::move(ids)) {}
    bool ComparePositions(std::uint64_t i, std::uint64_t j) const;
};

// A copy of the positions in the order of the predicate's position form over
// a copy of the id list.
template <class Predicate>
IndexVector SortedPositions(const IdList& ids, IndexVector positions)
{
    SortIndexes(positions.begin(), positions.end(), Predicate(ids));
    return positions;
}

} // namespace VWDOPL_PRIVATE
