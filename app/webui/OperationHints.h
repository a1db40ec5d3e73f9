#pragma once
// The hint of each operation the browser may offer: a display-string key
// shown beside the operation's name. A fixed table, not a naming rule: an id
// outside it has no hint, whatever its name.
#include <cstddef>
#include <string>

namespace VWDOPL {

struct OperationHintRow {
    const char* operation;
    const char* hint;
};

// The table's rows, in table order.
const OperationHintRow* OperationHintRows(std::size_t& count);

// Fills the hint registry of the layer's global state; called once at
// registration.
void BuildOperationHintRegistry();
// The registered hint of the id; empty when it has none or before
// registration.
std::string LookupOperationHint(std::string id);

} // namespace VWDOPL
