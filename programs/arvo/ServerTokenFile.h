#pragma once
// Where a running arvo leaves its token for another run of the same user
// that forwards to it with -server: a file only that user (or root) can
// read, in the user's runtime folder, named after the server's port.
#include <string>

namespace ArvoHost {

// "<runtime folder>/arvo-<port>.token".
std::string ServerTokenFilePath(const std::string& port);

// Writes the token with mode 0600 into a new file (one left by an ended run
// is replaced); false when it cannot be written.
bool WriteServerTokenFile(const std::string& port, const std::string& token);
void RemoveServerTokenFile(const std::string& port);

// The text a file holds, without surrounding blanks and line ends; empty
// when the file is not a readable regular file. At most the longest token
// is read.
std::string ReadServerToken(const std::string& path);

} // namespace ArvoHost
