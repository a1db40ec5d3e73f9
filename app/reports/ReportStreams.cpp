#include "app/reports/ReportStreams.h"

#include <algorithm>
#include <cstring>

namespace VWDRPL_PRIVATE {

ReplacingStream::ReplacingStream(Common::OutputStream& next, std::string searched, std::string replacement)
    : next_(next), searched_(std::move(searched)), replacement_(std::move(replacement))
{
}

void ReplacingStream::Write(const void* data, std::size_t length)
{
    if (searched_.empty()) {
        next_.Write(data, length);
        return;
    }
    if (length == 0)
        return;
    pending_.append(static_cast<const char*>(data), length);
    std::size_t from = 0;
    for (std::size_t at = pending_.find(searched_); at != std::string::npos; at = pending_.find(searched_, from)) {
        next_.Write(pending_.data() + from, at - from);
        next_.Write(replacement_.data(), replacement_.size());
        from = at + searched_.size();
    }
    // An occurrence that the next write completes starts within the last
    // searched-length-less-one bytes; those wait.
    const std::size_t waiting = std::min(pending_.size() - from, searched_.size() - 1);
    const std::size_t passed = pending_.size() - waiting;
    next_.Write(pending_.data() + from, passed - from);
    pending_.erase(0, passed);
}

void ReplacingStream::Finish()
{
    next_.Write(pending_.data(), pending_.size());
    pending_.clear();
}

void TextUntilZero::Write(const void* data, std::size_t length)
{
    if (ended_ || length == 0)
        return;
    const void* zero = std::memchr(data, 0, length);
    if (zero != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(zero) - static_cast<const char*>(data));
        ended_ = true;
    }
    next_.Write(data, length);
}

GatheringStream::GatheringStream(Common::OutputStream& next, std::size_t size) : next_(next), size_(size)
{
    gathered_.reserve(size);
}

void GatheringStream::Write(const void* data, std::size_t length)
{
    // A piece already large enough (a writer that gathers its own) is not
    // copied again.
    if (gathered_.empty() && length >= size_) {
        next_.Write(data, length);
        return;
    }
    gathered_.append(static_cast<const char*>(data), length);
    if (gathered_.size() >= size_)
        Flush();
}

void GatheringStream::Flush()
{
    if (gathered_.empty())
        return;
    next_.Write(gathered_.data(), gathered_.size());
    gathered_.clear();
}

} // namespace VWDRPL_PRIVATE
