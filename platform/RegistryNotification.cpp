#include "platform/RegistryNotification.h"

#include "platform/Directories.h"
#include "platform/Machine.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <sys/inotify.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

// Without an inotify event the store is still looked at this often, in case
// its folder was replaced.
constexpr int kFallbackCheckMilliseconds = 1000;

struct Watch {
    std::uint64_t id;
    HKEY owner;
    HKEY root;
    std::string path;
    bool subtree;
    DWORD filter;
    std::string storePath;
    std::string signature;
    std::shared_ptr<EventObject> event;
};

// What of a key the filter covers: subkey names and values, of the key and,
// when asked, of its subtree. Empty for a key that does not exist.
void AppendSignature(const RegistryTree& tree, HKEY root, const std::string& path, bool subtree, DWORD filter,
                     std::string& out)
{
    const std::optional<RegistryKey> key = tree.Find(root, path);
    if (!key) {
        out += "\x01";
        return;
    }
    out += "{";
    if ((filter & REG_NOTIFY_CHANGE_NAME) != 0) {
        for (const std::string& name : key->subKeys)
            out += "k" + name + '\0';
    }
    if ((filter & REG_NOTIFY_CHANGE_LAST_SET) != 0) {
        for (const auto& [name, value] : key->values) {
            const std::vector<std::uint8_t> bytes = value.Encode(false);
            out +=
                "v" + name + '\0' + std::to_string(value.type) + ':' + std::string(bytes.begin(), bytes.end()) + '\0';
        }
    }
    if (subtree) {
        for (const std::string& name : key->subKeys)
            AppendSignature(tree, root, path.empty() ? name : path + "\\" + name, true, filter, out);
    }
    out += "}";
}

std::string SignatureOf(const Watch& watch)
{
    std::string signature;
    AppendSignature(ReadRegistryStore(watch.storePath), watch.root, watch.path, watch.subtree, watch.filter, signature);
    return signature;
}

// The one watcher of the process. It lives for the whole process (never
// freed), and its thread runs only while there are watches.
class StoreWatcher {
public:
    void Add(Watch watch)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A renewed request of the same key and event is another watch: an
        // answer to the old one must not end it.
        watch.id = ++lastId_;
        watches_.push_back(std::move(watch));
        if (!running_) {
            running_ = true;
            std::thread([this] { Run(); }).detach();
        }
    }

    void Cancel(HKEY owner)
    {
        std::vector<std::shared_ptr<EventObject>> signalled;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = watches_.begin(); it != watches_.end();) {
                if (it->owner == owner) {
                    signalled.push_back(it->event);
                    it = watches_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& event : signalled)
            event->Set();
    }

private:
    void Run()
    {
        const int inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        std::vector<std::string> watchedFolders;
        for (;;) {
            std::vector<std::string> folders;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (watches_.empty()) {
                    running_ = false;
                    break;
                }
                for (const Watch& watch : watches_)
                    folders.push_back(watch.storePath.substr(0, watch.storePath.rfind('/')));
            }
            for (const std::string& folder : folders) {
                if (inotify >= 0 &&
                    std::find(watchedFolders.begin(), watchedFolders.end(), folder) == watchedFolders.end()) {
                    if (::inotify_add_watch(inotify, folder.c_str(),
                                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE) >= 0)
                        watchedFolders.push_back(folder);
                }
            }
            if (inotify >= 0) {
                // select, not poll: poll.h's names clash with the socket layer's.
                fd_set ready;
                FD_ZERO(&ready);
                FD_SET(inotify, &ready);
                timeval timeout{kFallbackCheckMilliseconds / 1000, (kFallbackCheckMilliseconds % 1000) * 1000};
                if (::select(inotify + 1, &ready, nullptr, nullptr, &timeout) > 0) {
                    char events[4096];
                    while (::read(inotify, events, sizeof events) > 0) {
                    }
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(kFallbackCheckMilliseconds));
            }
            CheckWatches();
        }
        if (inotify >= 0)
            ::close(inotify);
    }

    // Signals and ends each watch whose key has changed.
    void CheckWatches()
    {
        std::vector<Watch> current;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current = watches_;
        }
        for (const Watch& watch : current) {
            if (SignatureOf(watch) == watch.signature)
                continue;
            bool stillWatched = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (auto it = watches_.begin(); it != watches_.end(); ++it) {
                    if (it->id == watch.id) {
                        watches_.erase(it);
                        stillWatched = true;
                        break;
                    }
                }
            }
            if (stillWatched)
                watch.event->Set();
        }
    }

    std::mutex mutex_;
    std::vector<Watch> watches_;
    bool running_ = false;
    std::uint64_t lastId_ = 0;
};

StoreWatcher& Watcher()
{
    static StoreWatcher* watcher = new StoreWatcher;
    return *watcher;
}

} // namespace

void WatchRegistryKey(HKEY owner, HKEY root, const std::string& path, bool subtree, DWORD filter,
                      std::shared_ptr<EventObject> event)
{
    Watch watch{0, owner, root, path, subtree, filter, RegistryStorePath(), std::string(), std::move(event)};
    // The folder must exist for inotify to follow it.
    Platform::CreateDirectoryTree(watch.storePath.substr(0, watch.storePath.rfind('/')), 0700);
    watch.signature = SignatureOf(watch);
    Watcher().Add(std::move(watch));
}

void CancelRegistryWatches(HKEY owner)
{
    Watcher().Cancel(owner);
}

} // namespace win
