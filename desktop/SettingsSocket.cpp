/*
 * Carries one request and one answer over a Unix stream socket, on both the server's and the
 * client's side. SettingsSocketPath gives both sides the same path, and an empty path when the
 * folder fails its check, which FillAddress then refuses. Listen probes that path, clears a dead
 * socket and binds a new one; the owner polls the descriptor and calls Serve for a waiting client.
 * Messages carry no length: the sender's end of stream marks where one stops, so
 * SendSettingsRequest shuts down its sending side before it reads.
 */
#include "desktop/SettingsSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace desktop {

namespace {

// How long either side waits for the other's bytes. The keyboard answers
// a `set` after reloading its panel, which a loaded machine may take a
// while to do.
constexpr int kClientWaitMs = 10000;
// Serve blocks its caller while it reads, so a silent client holds the keyboard up for this long.
constexpr int kServerWaitMs = 2000;

// Owns one file descriptor and closes it at the end of the scope, which covers the early returns
// below. A negative value means none; release() hands the descriptor on and leaves -1 behind.
class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

  private:
    int descriptor_;
};

// A folder of ours that nobody else may enter, made when missing.
bool IsPrivateFolder(const std::filesystem::path& folder) {
    // EEXIST says only that something has this name, perhaps a file or another user's folder, so
    // the checks below run in both cases.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    // lstat does not follow a symbolic link, so a link fails S_ISDIR even when it leads to a good
    // folder. Mode 0755 leaves 055 after the mask and is refused; 0700 leaves 0.
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 0077) == 0;
}

std::string DisplayName() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        display = std::getenv("WAYLAND_DISPLAY");
    }
    std::string name = display && *display ? display : "default";
    // The name becomes part of a file name, where a slash would start a subfolder: a
    // WAYLAND_DISPLAY of /run/wl gives _run_wl, while :0 stays as it is.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // sun_path is a fixed array and the copy below includes the closing null, so a text that just
    // fills the array is already too long.
    if (text.empty() || text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool WaitFor(int descriptor, short events, int milliseconds) {
    pollfd entry{descriptor, events, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // Also true when poll reports just an error or a hang-up; the send or recv that follows then
    // finds out which.
    return ready > 0;
}

// `milliseconds` bounds each wait for room, not the whole message.
bool SendAll(int descriptor, std::string_view bytes, int milliseconds) {
    while (!bytes.empty()) {
        if (!WaitFor(descriptor, POLLOUT, milliseconds)) {
            return false;
        }
        // MSG_NOSIGNAL turns a vanished reader into an error; without it SIGPIPE could end the
        // process. A send may take part of the bytes, and the rest goes in the next round.
        const ssize_t sent = send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// Everything up to the other side's end; nullopt when that takes longer
// than `milliseconds` in all, on an error, or for a message longer than
// kMaxSettingsMessage.
std::optional<std::string> ReceiveAll(int descriptor, int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::string bytes;
    char buffer[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The wait shrinks with each round, so bytes that trickle in do not move the deadline.
        if (left <= 0 || !WaitFor(descriptor, POLLIN, static_cast<int>(left))) {
            return std::nullopt;
        }
        const ssize_t got = recv(descriptor, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        // The other side has closed its sending half, so the message is complete; it may be empty.
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        if (bytes.size() > kMaxSettingsMessage) {
            return std::nullopt;
        }
    }
}

// Returns a connected descriptor that the caller has to close, or -1.
int Connect(const std::filesystem::path& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        return -1;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 ||
        connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return -1;
    }
    return socket.release();
}

} // namespace

std::filesystem::path SettingsSocketPath(std::string_view channel) {
    std::filesystem::path folder;
    // A relative value is passed over, as it would name different folders for processes started in
    // different places.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        folder = std::filesystem::path(runtime) / "quillet-desktop";
    } else {
        folder = std::filesystem::path("/tmp") / ("quillet-desktop-" + std::to_string(geteuid()));
    }
    if (!IsPrivateFolder(folder)) {
        return {};
    }
    return folder / (std::string(channel) + "-" + DisplayName());
}

std::optional<SettingsServer> SettingsServer::Listen(std::string& error, std::string_view channel) {
    const std::filesystem::path path = SettingsSocketPath(channel);
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        error = "no private folder for the " + std::string(channel) + " socket";
        return std::nullopt;
    }
    // A connection succeeds only while some process listens; the file a dead one left behind
    // refuses it. This has to come before the unlink, which would cut a running keyboard off from
    // its clients.
    if (const int other = Connect(path); other >= 0) {
        close(other);
        error = "another keyboard answers at " + path.string();
        return std::nullopt;
    }
    // Left by a keyboard that ended without removing it.
    unlink(path.c_str());
    // Non-blocking, so that Serve returns at once when no client is waiting.
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        error = "no " + std::string(channel) + " socket: " + std::strerror(errno);
        return std::nullopt;
    }
    // bind creates the socket file with the mask applied, here leaving at most 0600. The mask
    // belongs to the whole process, so it is put back straight away.
    const mode_t mask = umask(0177);
    const bool bound = bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(mask);
    if (!bound || listen(socket.get(), 8) != 0) {
        error = "the socket " + path.string() + " cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    return SettingsServer(socket.release(), path);
}

SettingsServer::SettingsServer(int descriptor, std::filesystem::path path)
    : descriptor_(descriptor), path_(std::move(path)) {}

// The -1 left in `other` keeps its destructor from closing the descriptor and removing the socket
// file that now belong to this object.
SettingsServer::SettingsServer(SettingsServer&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

SettingsServer::~SettingsServer() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        unlink(path_.c_str());
    }
}

void SettingsServer::Serve(const std::function<std::string(std::string_view request)>& answer) {
    Descriptor client(accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) {
        return;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies the peer's user id, so it does not rest on anything the client sends.
    if (getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
        return;
    }
    // A client that closes without sending, as the probe in Listen does, gives an empty request,
    // and `answer` is called with it.
    if (const std::optional<std::string> request = ReceiveAll(client.get(), kServerWaitMs)) {
        SendAll(client.get(), answer(*request), kServerWaitMs);
    }
}

std::optional<std::string> SendSettingsRequest(std::string_view request, std::string_view channel) {
    Descriptor socket(Connect(SettingsSocketPath(channel)));
    if (socket.get() < 0) {
        return std::nullopt;
    }
    // The shutdown ends the server's ReceiveAll while this side can still read; without it the
    // server would wait out its time and close unanswered.
    if (!SendAll(socket.get(), request, kClientWaitMs) || shutdown(socket.get(), SHUT_WR) != 0) {
        // An empty string means a keyboard was reached but the exchange failed; nullopt means
        // there was none to reach.
        return std::string();
    }
    return ReceiveAll(socket.get(), kClientWaitMs).value_or(std::string());
}

} // namespace desktop
