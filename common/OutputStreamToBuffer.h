#pragma once
// A growing memory buffer. Written bytes go into fixed 8192-byte chunks, so
// appending never moves what was written; one copy joins the chunks when the
// text is asked for.
#include "common/DataBuffer.h"
#include "common/List.h"
#include "common/OutputStream.h"

#include <cstddef>
#include <string>

namespace Common {

class OutputStreamToBuffer : public virtual DataBuffer, public virtual OutputStream {
public:
    static constexpr std::size_t ChunkSize = 8192;

    OutputStreamToBuffer() = default;
    ~OutputStreamToBuffer() override;
    OutputStreamToBuffer(const OutputStreamToBuffer&) = delete;
    OutputStreamToBuffer& operator=(const OutputStreamToBuffer&) = delete;

    void Write(const void* data, std::size_t length) override;
    // Moves the pending chunks into the text.
    void Collect() override;

    // Everything written so far.
    const std::string& GetText();
    // The same, moved out: the buffer is left empty.
    std::string TakeText();
    // The same bytes; valid until ClearChunks or the next write.
    const char* GetData();
    // Bytes written so far, without collecting.
    std::size_t GetLength() const;
    // Empties the buffer.
    void ClearChunks();

private:
    list<char*> chunks_;
    std::size_t fill_ = 0; // bytes used in the last chunk
};

} // namespace Common
