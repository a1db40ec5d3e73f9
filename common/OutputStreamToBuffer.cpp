/*
 * Collects written bytes in heap chunks and joins them into one string on demand. Write fills the
 * last chunk, Collect appends the chunks to the text and frees them, and the getters call Collect
 * first. The object owns the chunks, and fill_ counts for the last one alone.
 */
#include "common/OutputStreamToBuffer.h"

#include <cstring>

namespace Common {

OutputStreamToBuffer::~OutputStreamToBuffer()
{
    ClearChunks();
}

void OutputStreamToBuffer::Write(const void* data, std::size_t length)
{
    if (chunks_.IsEmpty()) {
        chunks_.PushBack(new char[ChunkSize]);
        fill_ = 0;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (length != 0) {
        std::size_t n = ChunkSize - fill_;
        if (n > length)
            n = length;
        // End() is one past the last chunk, hence the step back.
        char* last = *--chunks_.End();
        std::memcpy(last + fill_, bytes, n);
        fill_ += n;
        bytes += n;
        length -= n;
        // Keep room in the last chunk.
        if (fill_ == ChunkSize) {
            // A full chunk gets a successor at once, so the next pass has room to copy into.
            chunks_.PushBack(new char[ChunkSize]);
            fill_ = 0;
        }
    }
}

void OutputStreamToBuffer::Collect()
{
    if (chunks_.IsEmpty())
        return;
    std::size_t count = chunks_.Size();
    std::string whole;
    whole.reserve(text_.size() + ChunkSize * (count - 1) + fill_);
    whole = text_;
    std::size_t index = 0;
    for (auto it = chunks_.Begin(); it != chunks_.End(); ++index) {
        // Chunks before the last are full by construction.
        whole.append(*it, index + 1 == count ? fill_ : ChunkSize);
        delete[] *it;
        it = chunks_.Erase(it);
    }
    fill_ = 0;
    text_.swap(whole);
}

const std::string& OutputStreamToBuffer::GetText()
{
    Collect();
    return text_;
}

std::string OutputStreamToBuffer::TakeText()
{
    Collect();
    std::string text;
    text.swap(text_);
    return text;
}

const char* OutputStreamToBuffer::GetData()
{
    Collect();
    return text_.data();
}

std::size_t OutputStreamToBuffer::GetLength() const
{
    if (chunks_.IsEmpty())
        return text_.size();
    // After exactly 8192 bytes there are two chunks and fill_ is 0: 0 + 8192 * 1.
    return text_.size() + fill_ + ChunkSize * (chunks_.Size() - 1);
}

void OutputStreamToBuffer::ClearChunks()
{
    for (char* chunk : chunks_)
        delete[] chunk;
    chunks_.Clear();
    fill_ = 0;
    text_.clear();
}

} // namespace Common
