#pragma once
// Why the device refused the last change asked of it on this thread, in
// words a person reads. A controller's answer carries only a sense code;
// the simulated machine also knows its reason (a state it cannot save,
// another process changing it) and notes it here, and the operation that
// failed on that refusal hands it to its result (Core::Device::PerformOperation).
#include <string>

namespace Common {

void NoteRefusal(std::string reason);
// The reason noted on this thread since the last take, then forgotten;
// empty when none.
std::string TakeRefusal();

} // namespace Common
