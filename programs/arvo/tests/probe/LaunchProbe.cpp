// Started by the launcher tests: writes what it was started with (working
// folder, open descriptors, each argument with its length) to the file that
// $LAUNCH_PROBE_OUT names, completely or not at all.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* out = std::getenv("LAUNCH_PROBE_OUT");
    if (out == nullptr)
        return 2;
    std::string text;
    char cwd[4096];
    text += std::string("cwd ") + (::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") + "\n";
    text += "fds";
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                text += std::string(" ") + entry->d_name;
        }
        ::closedir(folder);
    }
    text += "\n";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        text += std::to_string(argument.size()) + ":" + argument + "\n";
    }
    const std::string partial = std::string(out) + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr)
        return 3;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return std::rename(partial.c_str(), out) == 0 ? 0 : 4;
}
