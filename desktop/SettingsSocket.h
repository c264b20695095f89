// The running keyboard's settings socket: a Unix socket in a folder only
// its user can enter ($XDG_RUNTIME_DIR/quillet-desktop, else
// /tmp/quillet-desktop-UID), one for each display, through which
// `quillet-desktop --set/--get` and the settings window reach the keyboard
// that runs there. A client sends one request and closes its side; the
// keyboard answers and closes. Connections from another user are closed
// unanswered.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// Requests and answers are small; anything longer is cut off unanswered.
constexpr size_t kMaxSettingsMessage = size_t{1} << 20;

// The sockets of the keyboard's channels: "settings", and "control" (the
// Wayland keyboard's own: whether it runs, show or hide, quit, where its
// panel is).
constexpr std::string_view kSettingsChannel = "settings";
constexpr std::string_view kControlChannel = "control";

// The socket's path of `channel` for the display named by DISPLAY (or
// WAYLAND_DISPLAY); empty when its folder cannot be made safe (not ours, or
// open to others).
std::filesystem::path SettingsSocketPath(std::string_view channel = kSettingsChannel);

class SettingsServer {
  public:
    // Listens at SettingsSocketPath(), taking the place of a socket that no
    // keyboard answers any more; nullopt, with `error`, when another
    // keyboard listens there or the socket cannot be made.
    static std::optional<SettingsServer> Listen(std::string& error,
                                                std::string_view channel = kSettingsChannel);
    SettingsServer(const SettingsServer&) = delete;
    SettingsServer& operator=(const SettingsServer&) = delete;
    SettingsServer(SettingsServer&& other) noexcept;
    SettingsServer& operator=(SettingsServer&&) = delete;
    ~SettingsServer();

    // For poll: readable when a client waits.
    int descriptor() const { return descriptor_; }
    // Takes one waiting client, reads its request and sends it the answer
    // that `answer` gives. Does nothing when no client waits.
    void Serve(const std::function<std::string(std::string_view request)>& answer);

  private:
    SettingsServer(int descriptor, std::filesystem::path path);
    int descriptor_;
    std::filesystem::path path_;
};

// Sends the request to the keyboard running on this display and returns
// its answer; nullopt when none listens.
std::optional<std::string> SendSettingsRequest(std::string_view request,
                                               std::string_view channel = kSettingsChannel);

} // namespace desktop
