#include "app/client/HttpMessages.h"

namespace VWDCLIENT_PRIVATE {

void HTTPOutputAcceptor::Reset()
{
    text_.clear();
    buffer_.ClearChunks();
}

void HTTPOutputAcceptor::Flush()
{
    if (buffer_.GetLength() != 0)
        text_ += buffer_.GetText();
    buffer_.ClearChunks();
}

} // namespace VWDCLIENT_PRIVATE
