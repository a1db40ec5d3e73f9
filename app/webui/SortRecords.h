#pragma once
// The filter and sort-list records the browser receives: a filter has values,
// each value groups, each group value sort lists; a sort list holds 0-based
// positions into the id list enumerated for the same type name.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VWDOPL {

struct SortList {
    explicit SortList(std::string name = {}, std::vector<std::uint64_t> values = {})
        : Name(std::move(name)), Values(std::move(values))
    {}
    std::string Name;
    std::vector<std::uint64_t> Values;
};

struct Group {
    explicit Group(std::string name = {}) : Name(std::move(name)) {}
    std::string Name;
    std::vector<std::pair<std::string, std::vector<SortList>>> GroupValues;
};

struct FilterInfo {
    std::string Name;
    std::vector<std::pair<std::string, std::vector<Group>>> FilterValues;
};

} // namespace VWDOPL
