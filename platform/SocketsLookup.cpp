#include "platform/SocketsLookup.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

struct LookupAnswer {
    std::string name;
    std::vector<in_addr> addresses;
    std::vector<char*> list;
    char* noAliases = nullptr;
    hostent entry{};
};

} // namespace

const hostent* gethostbyname(const char* name)
{
    thread_local LookupAnswer answer;
    if (name == nullptr)
        return nullptr;
    ::addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = ::SOCK_STREAM;
    ::addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return nullptr;
    answer.name = name;
    answer.addresses.clear();
    for (const ::addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (at->ai_family != AF_INET || at->ai_addrlen < sizeof(::sockaddr_in))
            continue;
        in_addr address{};
        address.s_addr = reinterpret_cast<const ::sockaddr_in*>(at->ai_addr)->sin_addr.s_addr;
        answer.addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    if (answer.addresses.empty())
        return nullptr;
    answer.list.clear();
    for (in_addr& address : answer.addresses)
        answer.list.push_back(reinterpret_cast<char*>(&address));
    answer.list.push_back(nullptr);
    answer.entry = hostent{answer.name.c_str(), &answer.noAliases, AF_INET, sizeof(in_addr), answer.list.data()};
    return &answer.entry;
}

} // namespace win
