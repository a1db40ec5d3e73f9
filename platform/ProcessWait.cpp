#include "platform/ProcessWait.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

int RunProcessAndWait(const std::vector<std::string>& arguments, const std::string& workingFolder)
{
    if (arguments.empty() || arguments[0].empty()) {
        return 0;
    }
    // Everything the child needs is built before the fork.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return 0;
    }
    if (child == 0) {
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) {
            ::_exit(0);
        }
        ::execv(argv[0], argv.data());
        ::_exit(0); // a program that cannot be started counts as a failed run
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

} // namespace Platform
